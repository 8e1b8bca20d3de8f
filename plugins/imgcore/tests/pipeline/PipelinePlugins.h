#pragma once

// The plug-ins the pipeline tests run on, as the program installs and loads them: the image core's and the
// effects', and the object layers that draw the imported pictures. The tests run twice: once with the
// stand-ins of the layers (a test double, defined after the plug-ins are loaded), once with the image
// layers of the paint plug-in, loaded with the others (the binary built with
// ZAVREK_IMGPAINT_PROCESS_LIBRARY).

#include "PluginInstallation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace PipelinePlugins {

// Whether the imported pictures are drawn by the paint plug-in's layers, not by the stand-ins.
bool drawsWithPaintLayers();
// The libraries of the installation, by plug-in folder.
std::vector<PluginInstallation::Plugin> installed();
// The components the run loads, in the program's order.
const char* components();
// The stand-ins of the object layers where the paint plug-in does not bring them; true when the layers
// exist.
bool defineLayers();

// Installs the plug-ins below the home, loads them as at start-up and defines the layers: once per
// process, later calls answer the first call's result.
::testing::AssertionResult loadOnce(const std::string& home, const std::string& product);

// The fixture of a suite that composes pictures through the loaded plug-ins: a scratch home for the suite,
// below which loadOnce installs them for the product. At the suite's end the processes it started end and
// the pool's threads are done: the painter draws big pictures on helper threads that would otherwise idle on
// past the end, where the leak check cannot walk the thread-local storage they took from the unloaded
// plug-ins.
class LoadedSuite : public ::testing::Test
{
protected:
    static void setUpSuite(const char* product);
    static void tearDownSuite();

    static std::unique_ptr<PluginInstallation::ScratchHome> home;
    static ::testing::AssertionResult loading;
};

} // namespace PipelinePlugins
