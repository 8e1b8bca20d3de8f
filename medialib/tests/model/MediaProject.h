#pragma once

// A project as the application's product model makes one: a model that holds a media library and a media
// composition with one media assembly.

#include "Command/MCommand.h"
#include "Media/MMediaDocumentAssembly.h"
#include "Media/MMediaLibrary.h"
#include "Model/MModel.h"
#include "Process/MTask.h"

#include <vector>

namespace ZavrekTest {

using NMedia::MMediaLibrary;
using NModel::MMediaComposition;

#define TestProjectModel_FIELDS(F, C)                                                                        \
    F(C, OBJECT, MediaLibrary, MMediaLibrary)                                                                \
    F(C, OBJECT, Composition, MMediaComposition)

class TestProjectModel : public NModel::MModel
{
    ZAVREK_CLASS(TestProjectModel, NModel::MModel, TestProjectModel_FIELDS)
};

struct MediaProject
{
    TestProjectModel::Shared model;
    NMedia::MMediaLibrary::Shared library;
    NModel::MMediaComposition::Shared composition;
    NMedia::MMediaDocumentAssembly::Shared assembly;

    static MediaProject Create();
    // Binds the pieces of a project read back from a file.
    static MediaProject From(const TestProjectModel::Shared& model);
};

// A task for the command whose context holds the objects, as the user interface runs one on a selection.
NProcess::MTask::Shared selectionTask(const NCommand::MCommand::Shared& command,
                                      const std::vector<NReflection::MObject::Shared>& objects);

} // namespace ZavrekTest
