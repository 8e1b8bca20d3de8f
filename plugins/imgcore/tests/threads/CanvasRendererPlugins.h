#pragma once

// The plug-ins the canvas renderer's thread tests load, once for the whole binary (a process loads a
// plug-in once), into an installation below a scratch home that lasts as long as the binary.

#include "InstalledImagePlugins.h"
#include "PluginInstallation.h"

#include <gtest/gtest.h>

#include <string>

namespace CanvasRendererPlugins {

inline const PluginInstallation::ScratchHome& home()
{
    static const PluginInstallation::ScratchHome scratch;
    return scratch;
}

// The model, processing and effects plug-ins; the answer of the first call.
inline ::testing::AssertionResult load()
{
    static const ::testing::AssertionResult loaded = InstalledImagePlugins::loadWithEffectsFromInstallation(
        home().folder(), "RENDERERTHREADHOST", {ZAVREK_IMGCORE_MODEL_LIBRARY, ZAVREK_IMGCORE_PROCESS_LIBRARY},
        ZAVREK_IMGEFFECT_PROCESS_LIBRARY);
    return loaded;
}

} // namespace CanvasRendererPlugins
