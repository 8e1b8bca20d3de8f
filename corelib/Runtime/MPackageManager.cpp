/*
 * Keeps packages and plug-in records by name and finds the folders plug-ins are loaded from.
 * loadPlugins uses the folder table when it has entries and otherwise has findPluginDirs fill it
 * from the product's installation folder; it then calls loadPlugin for each name, which creates a
 * record and files it. Component loading walks the package collection instead and loads the
 * packages whose component has the given name. Plug-in loading reports through the log in the
 * private record.
 */
#include "Runtime/MPackageManager.h"

#include "Reflection/ClassDefinition.h"
#include "Runtime/MComponent.h"
#include "Runtime/MProduct.h"
#include "Runtime/MRuntime.h"

#include <algorithm>
#include <filesystem>

namespace NReflection {

ZAVREK_DEFINE_CONTAINER_CLASS(MStringStringCollection)

ZAVREK_DEFINE_CLASS(MPackageManager, "MCompound", MPackageManager_FIELDS)

MPackageManager::Shared& MPackageManager::Singleton()
{
    // Built on the first call and kept until the process ends. The holder is returned by
    // reference, so all callers see the same manager.
    static Shared manager = Create();
    return manager;
}

bool MPackageManager::initialize()
{
    MCompound::initialize();
    // A manager copied from another shares its collections; only missing ones are made.
    auto* record = getPrivateMPackageManager();
    // A newly made table is empty, which loadPlugins takes as the sign to scan the plug-ins
    // folder.
    if (!record->PluginDirs)
        record->PluginDirs = MStringStringCollection::Create();
    if (!getPlugins())
        setPlugins(MPluginCollection::Create());
    if (!getPackages())
        setPackages(MPackageCollection::Create());
    return true;
}

bool MPackageManager::setPackage(const std::string& name, const std::shared_ptr<MPackage>& package)
{
    auto packages = getPackages();
    if (packages)
        packages->setItem(name, package);
    return true;
}

bool MPackageManager::setPackage(const std::shared_ptr<MString>& name,
                                 const std::shared_ptr<MPackage>& package)
{
    return name ? setPackage(name->getValue(), package) : true;
}

std::shared_ptr<MPackage> MPackageManager::getPackage(const std::string& name) const
{
    auto packages = getPackages();
    return packages ? packages->getItem(name) : nullptr;
}

bool MPackageManager::hasPackage(const std::string& name) const
{
    auto packages = getPackages();
    return packages && packages->hasItemKey(name);
}

bool MPackageManager::removePackage(const std::string& name)
{
    auto packages = getPackages();
    return packages && packages->removeItem(name);
}

uint64_t MPackageManager::getPackageCount() const
{
    auto packages = getPackages();
    return packages ? packages->getItemCount() : 0;
}

std::vector<std::shared_ptr<MString>> MPackageManager::getPackageKeys() const
{
    auto packages = getPackages();
    return packages ? packages->getKeys() : std::vector<std::shared_ptr<MString>>();
}

bool MPackageManager::acceptsPackage(const std::shared_ptr<MPackage>& package) const
{
    auto packages = getPackages();
    return packages && packages->accepts(package);
}

bool MPackageManager::loadPackage(const std::string& name)
{
    if (auto package = getPackage(name))
        package->load(MRuntime::Singleton());
    return true;
}

bool MPackageManager::unloadPackage(const std::string& name)
{
    if (auto package = getPackage(name))
        package->unload();
    return true;
}

bool MPackageManager::loadComponent(const std::string& componentName)
{
    auto packages = getPackages();
    // An empty registry fails, but a component name that no package carries gives true, since the
    // loop then just passes over the entries.
    if (!packages || packages->getItemCount() == 0)
        return false;
    bool result = true;
    // The count is read again on every step: loading a package may file further packages.
    for (uint64_t i = 0; i < packages->getItemCount(); ++i) {
        auto package = packages->getItem(i);
        if (!package)
            continue;
        auto component = package->getComponent();
        if (!component || component->getNameValue() != componentName)
            continue;
        if (!loadPackage(package->getNameValue()))
            result = false;
    }
    return result;
}

bool MPackageManager::loadComponents(const std::string& componentNames)
{
    bool result = true;
    // A failing component does not end the walk: for "A,B", B is still tried after A fails, and
    // the result is false.
    for (const auto& name : MProduct::splitNames(componentNames))
        if (!loadComponent(name))
            result = false;
    return result;
}

std::shared_ptr<MStringStringCollection> MPackageManager::getPluginDirs() const
{
    return getPrivateMPackageManager()->PluginDirs;
}

void MPackageManager::setPluginDirs(const std::shared_ptr<MStringStringCollection>& dirs)
{
    getPrivateMPackageManager()->PluginDirs = dirs;
}

std::vector<std::string> MPackageManager::getMessages() const
{
    return getPrivateMPackageManager()->log.texts(NCore::MessageLog::Severity::Warning);
}

void MPackageManager::addMessage(const std::string& message)
{
    getPrivateMPackageManager()->log.addWarning(message);
}

void MPackageManager::clearMessages()
{
    getPrivateMPackageManager()->log.clear();
}

bool MPackageManager::loadPlugins(const std::shared_ptr<MProduct>& product, bool load)
{
    auto dirs = getPluginDirs();
    // Entries already in the table win: the product is not consulted and no folder is scanned, so
    // setPluginDirs can fix the set of plug-ins beforehand.
    if (!dirs || dirs->getItemCount() == 0) {
        const std::string installDir = product ? product->getProductInstallDir() : std::string();
        // Plug-ins run with the program's rights: they come only from the installation the settings
        // name, never from whatever folder the program was started in.
        if (installDir.empty()) {
            addMessage("no plug-ins loaded: the installation folder is not set");
            return false;
        }
        if (installDir.front() != '/') {
            addMessage("no plug-ins loaded: the installation folder " + installDir +
                       " is not an absolute path");
            return false;
        }
        // Both "/opt/app" and "/opt/app/" give "/opt/app/plugins/". The closing slash is needed
        // because findPluginDirs and getLibraryPath append names directly to it.
        const std::string folder = installDir + (installDir.back() == '/' ? "" : "/") + "plugins/";
        if (!findPluginDirs(folder))
            return false;
        dirs = getPluginDirs();
    }
    bool result = true;
    for (const auto& key : dirs->getKeys())
        if (key && !loadPlugin(key->getValue(), load))
            result = false;
    return result;
}

bool MPackageManager::findPluginDirs(const std::string& folder)
{
    namespace fs = std::filesystem;
    if (folder.empty() || folder.front() != '/') {
        addMessage("no plug-ins loaded: the plug-ins folder " + folder + " is not an absolute path");
        return false;
    }
    std::error_code error;
    const auto status = fs::status(folder, error);
    // Existence is tested before the error code, because a missing path can set that code as well
    // and would otherwise get the less exact message below.
    if (!fs::exists(status)) {
        addMessage("no plug-ins loaded: the plug-ins folder " + folder + " does not exist");
        return false;
    }
    if (error || !fs::is_directory(status)) {
        addMessage("no plug-ins loaded: " + folder + " is not a readable folder");
        return false;
    }
    NCore::MessageLog trust;
    // A plug-ins folder that does not pass stops the whole scan; a single plug-in folder that does
    // not pass, further down, is only skipped.
    if (!MPlugin::isTrustedPath(folder, &trust)) {
        addMessage("no plug-ins loaded: the plug-ins folder " + folder +
                   " is skipped: " + trust.firstError());
        return false;
    }

    std::vector<std::string> names;
    fs::directory_iterator entries(folder, error);
    if (error) {
        addMessage("no plug-ins loaded: the plug-ins folder " + folder + " cannot be listed");
        return false;
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops there. Names
    // read up to then are kept, and the error is reported after the loop.
    for (const fs::directory_iterator end; entries != end; entries.increment(error)) {
        std::error_code kindError;
        if (!entries->is_directory(kindError) || kindError)
            continue;
        names.push_back(entries->path().filename().string());
    }
    if (error)
        addMessage("the plug-ins folder " + folder + " could not be listed to its end");
    // A directory is listed in no set order. Sorting makes the load order repeatable, because the
    // table keeps insertion order; the comparison is by byte, so "Zoom" comes before "chart".
    std::sort(names.begin(), names.end());

    auto dirs = getPluginDirs();
    if (!dirs) {
        dirs = MStringStringCollection::Create();
        setPluginDirs(dirs);
    }
    for (const auto& name : names) {
        const std::string pluginFolder = folder + name;
        NCore::MessageLog folderTrust;
        if (!MPlugin::isTrustedPath(pluginFolder, &folderTrust)) {
            addMessage("skipped the plug-in folder " + pluginFolder + ": " + folderTrust.firstError());
            continue;
        }
        // The value is the parent folder, not the plug-in's own, because getLibraryPath adds the
        // name itself. For "chart" under "/opt/app/plugins/" the key is "chart" and the value
        // "/opt/app/plugins/".
        dirs->setItem(name, MString::Create(folder));
    }
    return true;
}

bool MPackageManager::loadPlugin(const std::string& name, bool load)
{
    auto plugins = getPlugins();
    // A filed plug-in ends the call here, so the load flag has no effect on it a second time.
    if (plugins && plugins->getItem(name))
        return true;
    auto dirs = getPluginDirs();
    auto folder = dirs ? dirs->getItem(name) : nullptr;
    if (!folder) {
        addMessage("cannot load the plug-in " + name + ": its folder is not known");
        return false;
    }
    auto record = MPlugin::Create(folder->getValue(), name, load);
    if (!record)
        return false;
    // The record collects its own warnings while its libraries load; appending them here lets a
    // caller read them from the manager.
    getPrivateMPackageManager()->log.append(record->messages());
    if (plugins)
        plugins->setItem(name, record);
    return true;
}

} // namespace NReflection
