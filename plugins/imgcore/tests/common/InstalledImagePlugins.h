#pragma once

// What the tests of the loaded image plug-ins share: an installation folder holding the plug-in libraries,
// named by the product's settings and loaded as the program loads them, and a project with one picture
// imported into an image document.

#include "Model/MDocument.h"
#include "Model/MModel.h"
#include "Process/MOperation.h"
#include "Process/MSizeParameter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace NModel {
class MCompositionFrame;
class MMediaComposition;
} // namespace NModel
namespace NMedia {
class MMediaLibrary;
}

namespace InstalledImagePlugins {

// The libraries copied into "<folder>install/plugins/imgcore/", the product's settings (below
// XDG_CONFIG_HOME, which must be "<folder>config") naming that installation, the core's, the media
// library's and the object layer stand-ins' types defined around loading the plug-ins and their component;
// the caller's own types (the widget packages) are defined after the media library's.
::testing::AssertionResult loadFromInstallation(const std::string& folder, const std::string& product,
                                                const std::vector<std::string>& libraries,
                                                const std::function<bool()>& defineOwnTypes = nullptr);

// The same with the effects plug-in too: its library copied into "<folder>install/plugins/imgeffect/" and
// its component loaded after the image core's.
::testing::AssertionResult loadWithEffectsFromInstallation(const std::string& folder,
                                                           const std::string& product,
                                                           const std::vector<std::string>& libraries,
                                                           const std::string& effectsLibrary);

// A field of an object by its name, as the type it has; null when it has no such field or another type.
template <class T> std::shared_ptr<T> fieldOf(const NReflection::MObject::Shared& object, const char* name)
{
    const auto compound = std::dynamic_pointer_cast<NReflection::MCompound>(object);
    return compound ? std::dynamic_pointer_cast<T>(compound->getField(name)) : nullptr;
}

#define InstalledProject_FIELDS(F, C)                                                                        \
    F(C, OBJECT, MediaLibrary, NMedia::MMediaLibrary)                                                        \
    F(C, OBJECT, Composition, NModel::MMediaComposition)

// A project as the product's model is one: its media library and its composition.
class InstalledProject : public NModel::MModel
{
    ZAVREK_CLASS(InstalledProject, NModel::MModel, InstalledProject_FIELDS)
};

// A project with undo whose composition holds one image document made from the picture by the import
// command.
struct ImageDocumentProject
{
    InstalledProject::Shared model;
    std::shared_ptr<NModel::MMediaComposition> composition;
    // The first document.
    NModel::MDocument::Shared document;

    static ::testing::AssertionResult import(const std::string& picture, ImageDocumentProject& project);
    // One document for each picture, in their order, by one run of the import command.
    static ::testing::AssertionResult import(const std::vector<std::string>& pictures,
                                             ImageDocumentProject& project);
    // One document for the folder, by the folder import command.
    static ::testing::AssertionResult importFolder(const std::string& folder, ImageDocumentProject& project);
    // The canvas size operation of the document, its run-time parameters made as its editor would make
    // them, and its Size parameter; null when there is none.
    NProcess::MOperation::Shared canvasSize() const;
    std::shared_ptr<NProcess::MSizeParameter>
    canvasSizeParameter(const std::shared_ptr<NModel::MCompositionFrame>& frame) const;
    // The canvas size as its editor writes it: the Size parameter's value and the operation's reaction, in
    // the document shown by the frame, as one undo step.
    ::testing::AssertionResult setCanvasSize(const std::shared_ptr<NModel::MCompositionFrame>& frame,
                                             double width, double height, int transaction = 4711) const;
    // A real parameter of an operation of the document as its editor writes it: the value and the
    // operation's reaction, in the document shown by the frame, as one undo step.
    ::testing::AssertionResult setReal(const std::shared_ptr<NModel::MCompositionFrame>& frame,
                                       const NProcess::MOperation::Shared& operation, const char* name,
                                       double value, int transaction = 4712) const;
};

} // namespace InstalledImagePlugins
