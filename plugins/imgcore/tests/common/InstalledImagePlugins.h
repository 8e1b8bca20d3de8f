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
    NModel::MDocument::Shared document;

    static ::testing::AssertionResult import(const std::string& picture, ImageDocumentProject& project);
    // The canvas size operation of the document, its run-time parameters made as its editor would make
    // them, and its Size parameter; null when there is none.
    NProcess::MOperation::Shared canvasSize() const;
    std::shared_ptr<NProcess::MSizeParameter>
    canvasSizeParameter(const std::shared_ptr<NModel::MCompositionFrame>& frame) const;
};

} // namespace InstalledImagePlugins
