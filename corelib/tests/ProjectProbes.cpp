/*
 * Registers a small product with the reflection system and implements the project, application and
 * fixture that command tests run on. defineProduct registers the types once per process, and
 * ProjectFixture::SetUp then creates the application and installs it as the singleton until
 * TearDown puts the former one back. Projects come from openProject, which has the application
 * create a ProjectModel, fills it through addAssembly and adds it to the open list. Access to
 * assemblies runs through ProjectModel::composition, which repairs missing links to the project on
 * the way.
 */
#include "ProjectProbes.h"

#include "ProjectTypeRegistration.h"

#include "Command/CCloseModel.h"
#include "Command/CModelItemAddOperation.h"
#include "Command/CNewModel.h"
#include "Command/COpenModel.h"
#include "Command/COpenRecentModel.h"
#include "Command/CUndoModel.h"
#include "Model/MClipboard.h"
#include "Process/MOperationSequence.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MInteger.h"
#include "Reflection/MString.h"
#include "Reflection/MStringList.h"
#include "Runtime/MPackage.h"
#include "Serialization/MSerializerFactory.h"

namespace ProjectProbes {

using namespace NReflection;

namespace {

// The static local makes one package that all types passed to offer share.
std::shared_ptr<MPackage> productPackage()
{
    static const auto package = MPackage::Create();
    return package;
}

// A null group leaves the type without one, as for "Filter" and "Tint". The label feeds the other
// texts: "Blur" gives the description "Blur the picture" and the icon "/icons/Blur.png".
void offer(const std::shared_ptr<MType>& type, const char* group, const char* label)
{
    type->setPackage(productPackage());
    if (group)
        type->setTypeGroupValue(group);
    type->setDecoration(Attribute::InfoLabel, MString::Create(label));
    type->setDecoration(Attribute::InfoDescription, MString::Create(std::string(label) + " the picture"));
    type->setDecoration(Attribute::UIIcon, MString::Create(std::string("/icons/") + label + ".png"));
}

// Both probe project types file themselves under ".tarne": the projects these probes open from such files are
// ProjectModels, so ProjectModel comes later and takes the extension over.
const bool projectProbeTypesRegistered = ZavrekTest::ProjectTypeRegistration::add([] {
    ApplicationProbes::TripModel::Class();
    ProjectModel::Class();
});

} // namespace

// The trailing statements of a definition configure its type. ProjectFilter is marked abstract
// there, and FilterSequence accepts ProjectFilter only. Where a command names its target by
// string, the target's Class() is called first so that the name is registered by then.
ZAVREK_DEFINE_CLASS(ProjectDocument, "MDocument", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(ProjectFilter, "MOperation", ProjectFilter_FIELDS, offer(type, nullptr, "Filter");
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true); MDocument::Class();
                    type->addAssociate(MDocument::Class());)
ZAVREK_DEFINE_CLASS(ProjectBlur, "ProjectFilter", ZAVREK_NO_FIELDS, offer(type, "Blur", "Blur");)
ZAVREK_DEFINE_CLASS(ProjectSharpen, "ProjectFilter", ZAVREK_NO_FIELDS, offer(type, "Sharpen", "Sharpen");)
ZAVREK_DEFINE_CLASS(ProjectTint, "ProjectFilter", ZAVREK_NO_FIELDS, offer(type, nullptr, "Tint");)
ZAVREK_DEFINE_CLASS(FilterSequence, "MOperationSequence", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::ConstraintAccepts,
                                        MStringList::CreateFromString("ProjectFilter"));)
ZAVREK_DEFINE_CLASS(ProjectShape, "MOperation", ZAVREK_NO_FIELDS, offer(type, "Shapes", "Shape");
                    MDocument::Class(); type->addAssociate(MDocument::Class());)
ZAVREK_DEFINE_CLASS(ProjectLibraries, "MModelLibraries", ProjectLibraries_FIELDS)
ZAVREK_DEFINE_CLASS(ProjectModel, "MModel", ProjectModel_FIELDS,
                    type->setDecoration(Attribute::CustomExtension, MString::Create(".tarne"));
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Project"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Project file"));)
ZAVREK_DEFINE_CLASS(ProjectApplication, "MApplication", ZAVREK_NO_FIELDS, ProjectModel::Class();
                    type->setDecoration(Attribute::CustomModelType, MString::Create("ProjectModel"));)
ZAVREK_DEFINE_CLASS(ProjectAddFilter, "CModelItemAddOperation", ZAVREK_NO_FIELDS, MDocument::Class();
                    type->addBidirectionalAssociate("MDocument");)
ZAVREK_DEFINE_CLASS(ProjectAddPreset, "CModelItemAddPreset", ZAVREK_NO_FIELDS, MDocument::Class();
                    type->addBidirectionalAssociate("MDocument");)
ZAVREK_DEFINE_CLASS(ProjectAddSubFilter, "CAddSubOperation", ZAVREK_NO_FIELDS, ProjectShape::Class();
                    type->addBidirectionalAssociate("ProjectShape");)
ZAVREK_DEFINE_CLASS(ProjectAddSubPreset, "CAddSubOperationPreset", ZAVREK_NO_FIELDS, ProjectShape::Class();
                    type->addBidirectionalAssociate("ProjectShape");)

bool ProjectShape::initialize()
{
    // The restriction to filters comes from the type of the sequence set here, not from the shape,
    // so another kind of sequence would lift it.
    MOperation::initialize();
    setSubOperations(FilterSequence::Create());
    return true;
}

bool ProjectModel::initialize()
{
    MModel::initialize();
    auto composition = MDocumentComposition::Create();
    setComposition(composition);
    auto libraries = ProjectLibraries::Create();
    auto filters = MOperationLibrary::Create("ProjectFilter");
    // Both libraries are linked to this project before they are handed to the container.
    filters->setModel(This());
    // The base type named at creation counts from the next rebuild on.
    (void)filters->updateOperationDescriptorList();
    libraries->setFilters(filters);
    auto presets = MOperationPresetLibrary::Create();
    presets->setModel(This());
    libraries->setPresets(presets);
    // The libraries go into the private data and not into a declared field; ProjectModel_FIELDS
    // lists the composition alone, which keeps them out of the serialized project.
    getPrivateProjectModel()->Libraries = libraries;
    // A fresh project is untouched by its own set-up.
    setModifiedValue(false);
    // The flags are set last so that the setters above cannot leave the new project marked as
    // changed or filled.
    setIsEmptyValue(true);
    return true;
}

std::shared_ptr<MModelLibraries> ProjectModel::getLibraries()
{
    return getPrivateProjectModel()->Libraries;
}

// More than a getter: it walks the composition, its assemblies and their documents and points each
// at this project. Links are set only where they differ, so a second call on a linked tree changes
// nothing. Null assemblies and null documents are skipped, and without a composition the result is
// null.
std::shared_ptr<MDocumentComposition> ProjectModel::composition()
{
    auto composition = getComposition();
    if (!composition)
        return nullptr;
    if (composition->getModel().get() != this)
        composition->setModel(This());
    for (const auto& assembly : composition->getAssemblyValues()) {
        if (!assembly)
            continue;
        if (assembly->getModel().get() != this)
            assembly->setModel(This());
        for (uint64_t i = 0; i < assembly->getDocumentCount(); ++i)
            if (auto document = assembly->getDocument(i); document && document->getModel().get() != this)
                document->setModel(This());
    }
    return composition;
}

// Documents are added in the order of the names, and an empty list gives an assembly without
// documents. The project must have a composition, which initialize provides.
MDocumentAssembly::Shared ProjectModel::addAssembly(const std::vector<std::string>& documentNames)
{
    auto assembly = composition()->addAssembly("MDocumentAssembly");
    for (const auto& name : documentNames) {
        auto document = ProjectDocument::Create();
        document->setNameValue(name);
        assembly->addDocument(document);
    }
    return assembly;
}

MDocumentAssembly::Shared ProjectModel::assembly(uint64_t key)
{
    return composition()->getAssembly(key);
}

// A key without an assembly gives an empty list. An empty slot is reported as "<empty>" rather
// than left out, so an index in the result still matches the index in the assembly.
std::vector<std::string> ProjectModel::documentNames(uint64_t key)
{
    std::vector<std::string> names;
    auto found = assembly(key);
    for (uint64_t i = 0; found && i < found->getDocumentCount(); ++i) {
        auto document = found->getDocument(i);
        names.push_back(document ? document->getNameValue() : "<empty>");
    }
    return names;
}

bool ProjectApplication::initialize()
{
    MApplication::initialize();
    auto models = MModelVector::Create();
    // The list of open projects belongs to the running session and is kept out of anything
    // serialized from the application.
    models->setIsSerializable(false);
    setModels(models);
    return true;
}

void defineProduct()
{
    // The initializer of a static local runs once, so each fixture can call this function and only
    // the first call registers anything.
    static const bool defined = [] {
        MObjectFactory::Singleton()->defineTypes();
        // The project commands, as the model package registers them.
        NModel::CNewModel::Class();
        NModel::COpenModel::Class();
        NModel::COpenRecentModel::Class();
        NModel::CSaveModel::Class();
        NModel::CSaveModelAs::Class();
        NModel::CCloseModel::Class();
        NModel::CUndoModel::Class();
        NModel::CRedoModel::Class();
        // Maps the name "tarne" to the "qoz" serializer; this has to be in place before a test
        // saves or opens a project under that extension.
        MSerializerFactory::Singleton()->defineSerializerAlias("tarne", "qoz");
        ProjectDocument::Class();
        // A base is registered before the types that name it: ProjectFilter precedes the three
        // filters, and ProjectModel precedes the application that refers to it by name.
        ProjectFilter::Class();
        ProjectBlur::Class();
        ProjectSharpen::Class();
        ProjectTint::Class();
        FilterSequence::Class();
        ProjectShape::Class();
        ProjectLibraries::Class();
        ProjectModel::Class();
        ProjectApplication::Class();
        ProjectAddFilter::Class();
        ProjectAddPreset::Class();
        ProjectAddSubFilter::Class();
        ProjectAddSubPreset::Class();
        return true;
    }();
    (void)defined;
}

void ProjectFixture::SetUp()
{
    defineProduct();
    // Singleton returns a reference that is assigned to below. The old value is saved before the
    // first assertion because TearDown runs even after a failed SetUp and would otherwise restore
    // null.
    previous = MApplication::Singleton(std::string());
    application = ProjectApplication::Create();
    ASSERT_TRUE(application->setup());
    // The application is installed only after its setup succeeded, so a failure leaves the former
    // singleton in place.
    MApplication::Singleton(std::string()) = application;
    ASSERT_TRUE(MClipboard::Cast(application->getClipboard()));
}

void ProjectFixture::TearDown()
{
    MApplication::Singleton(std::string()) = previous;
}

// openProject("Trip") yields one assembly with the documents "Trip a" and "Trip b".
std::shared_ptr<ProjectModel> ProjectFixture::openProject(const std::string& name)
{
    auto model =
        std::dynamic_pointer_cast<ProjectModel>(application->createModel(ProjectModel::Class(), "", name));
    model->addAssembly({name + " a", name + " b"});
    application->addModel(model);
    // Filling the project and adding it to the list come first, then the flags are fixed, so a
    // test starts from a project that has content but no unsaved changes.
    model->setIsEmptyValue(false);
    model->setModifiedValue(false);
    return model;
}

} // namespace ProjectProbes
