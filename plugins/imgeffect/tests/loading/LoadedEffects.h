#pragma once

// The effects plug-in as the program loads it, for the tests of this folder: the image core's and the
// effects' built libraries installed in a scratch home and loaded by the package manager as at start-up, and
// runs of an effect of a loaded type as the task engine runs it.

#include "PluginInstallation.h"

#include "Media/MImage.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Process/MOperation.h"
#include "Process/MTaskController.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace LoadedEffects {

using NMedia::ToolkitImage;
using NProcess::MOperation;

// As at start-up: the core's and the media library's types, which exist before any plug-in is loaded.
void defineStartUpTypes();

// Installs the image core's and the effects' plug-ins in the home and loads them; the package manager that
// loaded them.
NReflection::MPackageManager::Shared loadPlugins(const PluginInstallation::ScratchHome& home);

// Loads the plug-ins unless a test of this process has done so already: a plug-in stays loaded. The home
// the plug-ins were installed in, when this call installed them.
std::optional<PluginInstallation::ScratchHome>& ensureLoaded();

struct LoadedRun
{
    bool done = false;
    std::vector<std::string> errors;
    ToolkitImage pixels;
    // The task's output image (or the input when the effect made none).
    NMedia::MImage::Shared image;
};

// A new effect of the loaded type, set up, run on a copy of the pixels as the task engine runs it
// (initialise, then execute).
LoadedRun runLoaded(const char* type, const ToolkitImage& pixels,
                    const std::function<void(const MOperation::Shared&)>& setUp = nullptr,
                    const NProcess::MTaskController::Shared& controller = nullptr);

} // namespace LoadedEffects
