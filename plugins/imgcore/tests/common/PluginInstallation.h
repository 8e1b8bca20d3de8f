#pragma once

// How the tests of loaded plug-ins stand in for the program's installation: a scratch folder as the home of
// the run, a folder laid out like the installation with the built plug-in libraries copied in and named by
// the product's settings, and the package manager made ready to load them afresh.

#include "Runtime/MPackageManager.h"
#include "ScratchFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace PluginInstallation {

// The home of the run; install() lays the installation out in its folder.
using ZavrekTest::ScratchHome;

// The libraries of one plug-in, copied into "install/plugins/<folder>/".
struct Plugin
{
    std::string folder;
    std::vector<std::string> libraries;
};

// Lays out "<home>install/" with the plug-ins' libraries (the folders readable by everyone, the libraries
// executable) and writes the product's settings file below "<home>config/", which XDG_CONFIG_HOME must
// name, naming that installation; the installation folder, with a trailing "/".
std::string install(const std::string& home, const std::string& product, const std::vector<Plugin>& plugins);

// The package manager ready to load a product's plug-ins afresh: no plug-in folders, no plug-ins and no
// messages left from before.
NReflection::MPackageManager::Shared freshPackageManager();

// What the package manager has said, a line each.
std::string managerMessages();

} // namespace PluginInstallation
