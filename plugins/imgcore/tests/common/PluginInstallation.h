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

// A scratch folder as the user's home for its lifetime: HOME, XDG_CACHE_HOME and XDG_DATA_HOME are the
// folder, XDG_CONFIG_HOME its "config" and XDG_CONFIG_DIRS its "etc", so that nothing the product reads or
// writes is the user's own.
class ScratchHome
{
public:
    ScratchHome();
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    // With a trailing "/".
    std::string folder() const { return m_root.path() + "/"; }

private:
    ZavrekTest::ScratchFolder m_root;
    // Restored before the folder goes.
    std::vector<std::unique_ptr<ZavrekTest::ScopedEnv>> m_env;
};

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
