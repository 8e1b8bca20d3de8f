#include "PluginInstallation.h"

#include "Runtime/MPlugin.h"

#include <filesystem>
#include <fstream>

namespace PluginInstallation {

using namespace NReflection;
namespace fs = std::filesystem;

std::string install(const std::string& home, const std::string& product, const std::vector<Plugin>& plugins)
{
    const std::string installDir = home + "install/";
    for (const Plugin& plugin : plugins) {
        const std::string folder = installDir + "plugins/" + plugin.folder + "/";
        fs::create_directories(folder);
        for (const std::string& path : {installDir, installDir + "plugins/", folder})
            fs::permissions(path, fs::perms(0755));
        for (const std::string& library : plugin.libraries) {
            const std::string target = folder + fs::path(library).filename().string();
            fs::copy_file(library, target, fs::copy_options::overwrite_existing);
            fs::permissions(target, fs::perms(0755));
        }
    }
    const std::string ini = home + "config/Zavrek/" + product + "/" + product + ".ini";
    fs::create_directories(fs::path(ini).parent_path());
    std::ofstream(ini) << "[General]\nInstallDir=" << installDir << "\n";
    return installDir;
}

MPackageManager::Shared freshPackageManager()
{
    auto manager = MPackageManager::Singleton();
    manager->setPluginDirs(MStringStringCollection::Create());
    manager->setPlugins(MPluginCollection::Create());
    manager->clearMessages();
    return manager;
}

std::string managerMessages()
{
    std::string text;
    for (const auto& message : MPackageManager::Singleton()->getMessages())
        text += message + "\n";
    return text;
}

} // namespace PluginInstallation
