#pragma once

// A small product for the tests of the project and document commands: its application, project type,
// document type, libraries, operations and add-operation commands, and a fixture that points the user
// folders at a scratch folder and makes the product's application the application of the run.

#include "ApplicationProbes.h"
#include "Command/CAddSubOperation.h"
#include "Command/CModelItemAddOperation.h"
#include "CommandProbes.h"
#include "Model/MApplication.h"
#include "Model/MDocumentComposition.h"
#include "Model/MModel.h"
#include "Model/MModelLibraries.h"
#include "Model/MOperationPresetLibrary.h"
#include "Process/MOperationLibrary.h"
#include "Process/MOperationSequence.h"
#include "Reflection/MObjectFactory.h"
#include "ReflectionProbes.h"

#include <gtest/gtest.h>

namespace ProjectProbes {

using namespace NModel;
using NProcess::MOperation;
using NProcess::MOperationLibrary;
using NProcess::MOperationPresetLibrary;
using NReflection::MInteger;

class ProjectDocument : public MDocument
{
    ZAVREK_CLASS(ProjectDocument, MDocument, ZAVREK_NO_FIELDS)
};

#define ProjectFilter_FIELDS(F, C) F(C, SCALAR, Amount, MInteger)

// The operations the product offers for documents: an abstract base, two grouped filters and one without a
// group.
class ProjectFilter : public MOperation
{
    ZAVREK_CLASS(ProjectFilter, MOperation, ProjectFilter_FIELDS)
};

class ProjectBlur : public ProjectFilter
{
    ZAVREK_CLASS(ProjectBlur, ProjectFilter, ZAVREK_NO_FIELDS)
};

class ProjectSharpen : public ProjectFilter
{
    ZAVREK_CLASS(ProjectSharpen, ProjectFilter, ZAVREK_NO_FIELDS)
};

class ProjectTint : public ProjectFilter
{
    ZAVREK_CLASS(ProjectTint, ProjectFilter, ZAVREK_NO_FIELDS)
};

// A sequence that takes filters only.
class FilterSequence : public NProcess::MOperationSequence
{
    ZAVREK_CLASS(FilterSequence, NProcess::MOperationSequence, ZAVREK_NO_FIELDS)
};

// A painted object: an operation whose sub-operations take filters only.
class ProjectShape : public MOperation
{
    ZAVREK_CLASS(ProjectShape, MOperation, ZAVREK_NO_FIELDS)

public:
    bool initialize() override;
    bool isObject() override { return true; }
};

#define ProjectLibraries_FIELDS(F, C)                                                                        \
    F(C, OBJECT, Filters, MOperationLibrary)                                                                 \
    F(C, OBJECT, Presets, MOperationPresetLibrary)

class ProjectLibraries : public MModelLibraries
{
    ZAVREK_CLASS(ProjectLibraries, MModelLibraries, ProjectLibraries_FIELDS)
};

#define ProjectModel_FIELDS(F, C) F(C, OBJECT, Composition, MDocumentComposition)

// The product's project: one composition, and libraries that are made, never read from the file.
class ProjectModel : public MModel
{
    ZAVREK_CLASS(ProjectModel, MModel, ProjectModel_FIELDS, std::shared_ptr<ProjectLibraries> Libraries;)

public:
    bool initialize() override;
    std::shared_ptr<MModelLibraries> getLibraries() override;

    // The composition with its links to this project made where a file left them out.
    std::shared_ptr<MDocumentComposition> composition();
    // A new assembly of the composition, with documents of the names.
    MDocumentAssembly::Shared addAssembly(const std::vector<std::string>& documentNames);
    MDocumentAssembly::Shared assembly(uint64_t key);
    std::vector<std::string> documentNames(uint64_t key);
};

// The product's application: it makes the list of open projects, and its projects are ProjectModels.
class ProjectApplication : public MApplication
{
    ZAVREK_CLASS(ProjectApplication, MApplication, ZAVREK_NO_FIELDS)

public:
    bool initialize() override;
};

// The product's add-operation commands for documents.
class ProjectAddFilter : public NProcess::CModelItemAddOperation
{
    ZAVREK_CLASS(ProjectAddFilter, NProcess::CModelItemAddOperation, ZAVREK_NO_FIELDS)

public:
    std::string getOperationTypeName() override { return "ProjectFilter"; }
};

class ProjectAddPreset : public NProcess::CModelItemAddPreset
{
    ZAVREK_CLASS(ProjectAddPreset, NProcess::CModelItemAddPreset, ZAVREK_NO_FIELDS)
};

// ... and for the sub-operations of painted objects.
class ProjectAddSubFilter : public NProcess::CAddSubOperation
{
    ZAVREK_CLASS(ProjectAddSubFilter, NProcess::CAddSubOperation, ZAVREK_NO_FIELDS)

public:
    std::string getOperationTypeName() override { return "ProjectFilter"; }
};

class ProjectAddSubPreset : public NProcess::CAddSubOperationPreset
{
    ZAVREK_CLASS(ProjectAddSubPreset, NProcess::CAddSubOperationPreset, ZAVREK_NO_FIELDS)
};

// The core packages defined once, the product's types registered.
void defineProduct();

// Every test of the project commands runs with its own user folders and application.
class ProjectFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A command of the type for the target, made and bound by the object factory as the actions get it.
    template <class C>
    std::shared_ptr<C> commandFor(const NReflection::MObject::Shared& target,
                                  const NReflection::MObject::Shared& owner = nullptr)
    {
        return std::dynamic_pointer_cast<C>(
            NReflection::MObjectFactory::Singleton()->createCommand(target, C::Class(), owner));
    }
    // A new project of the application, in its list, not empty, with one assembly of two documents.
    std::shared_ptr<ProjectModel> openProject(const std::string& name);
    std::string autosaveDir() const { return application->getProductUserAutoSaveDir(); }
    std::shared_ptr<ProjectModel> project(uint64_t index) const
    {
        return std::dynamic_pointer_cast<ProjectModel>(application->getModel(index));
    }

    ApplicationProbes::ScratchUserFolders folders;
    ReflectionProbes::NotificationSwitch notifications{true};
    std::shared_ptr<MApplication> application;
    std::shared_ptr<MApplication> previous;
};

} // namespace ProjectProbes
