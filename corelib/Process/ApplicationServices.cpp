#include "Process/ApplicationServices.h"

#include "Core/Configuration.h"
#include "Core/File.h"
#include "Core/MessageLog.h"
#include "Process/MParameter.h"
#include "Process/MRunnable.h"
#include "Reflection/MString.h"
#include "Reflection/MType.h"
#include "Runtime/MPreferenceManager.h"
#include "Runtime/MProductManager.h"

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace NProcess {

using namespace NReflection;

namespace {

std::shared_ptr<ApplicationServices> installedServices;

std::shared_ptr<MProduct> firstProduct()
{
    auto manager = MProductManager::Singleton();
    if (!manager)
        return nullptr;
    auto products = manager->getProductValues();
    return products.empty() ? nullptr : products.front();
}

// The product's folders are read on the thread that asks, and the product caches its settings file on
// first use: one caller at a time.
std::mutex& productMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string withSlash(const std::string& folder)
{
    if (folder.empty() || folder.back() == '/')
        return folder;
    return folder + "/";
}

// The macro table of the services: folder to macro name, in ascending folder order, so that of two nested
// folders the outer one is tried first; folders not known or not absolute are left out.
std::map<std::string, std::string> macroFolders(const ApplicationServices& services)
{
    std::map<std::string, std::string> folders;
    const std::string product = services.getProductName();
    const std::string install = withSlash(services.getInstallDir());
    const std::string documents = withSlash(services.getDocumentsDir());
    if (!product.empty() && NCore::File::isAbsolute(install))
        folders.emplace(install, product);
    if (NCore::File::isAbsolute(documents))
        folders.emplace(documents, ApplicationServices::DocumentsMacro);
    return folders;
}

} // namespace

std::string ApplicationServices::getProductName() const
{
    std::lock_guard<std::mutex> lock(productMutex());
    auto product = firstProduct();
    return product ? product->getNameValue() : std::string();
}

std::string ApplicationServices::getInstallDir() const
{
    std::lock_guard<std::mutex> lock(productMutex());
    auto product = firstProduct();
    return product ? product->getProductInstallDir() : std::string();
}

std::string ApplicationServices::getDocumentsDir() const
{
    std::lock_guard<std::mutex> lock(productMutex());
    auto product = firstProduct();
    return product ? product->getProductUserDocumentsDir() : NCore::Configuration::getUserDocumentsDir();
}

std::shared_ptr<MPreferenceManager> ApplicationServices::getPreferences() const
{
    return MPreferenceManager::Singleton();
}

std::string ApplicationServices::makeApplicationRelativePath(const std::string& path) const
{
    if (path.empty() || !NCore::File::isAbsolute(path))
        return path;
    std::vector<std::string> parts;
    if (!ApplicationServices::collapseRelativePath(path.substr(1), parts))
        return path;
    // With a trailing "/" a path naming a macro folder itself matches it.
    const std::string normal = "/" + ApplicationServices::joinPath(parts) + "/";
    for (const auto& entry : macroFolders(*this)) {
        const std::string& folder = entry.first;
        if (normal.compare(0, folder.size(), folder) != 0)
            continue;
        std::string rest = normal.substr(folder.size());
        if (!rest.empty() && (path.back() != '/'))
            rest.pop_back();
        return "$" + entry.second + "/" + rest;
    }
    return path;
}

std::string ApplicationServices::makeApplicationAbsolutePath(const std::string& text,
                                                             NCore::MessageLog* log) const
{
    if (text.size() < 2 || text[0] != '$')
        return text;
    const std::size_t separator = text.find_first_of("/\\", 1);
    if (separator == std::string::npos)
        return text;
    const std::string name = text.substr(1, separator - 1);
    std::string folder;
    for (const auto& entry : macroFolders(*this))
        if (entry.second == name)
            folder = entry.first;
    if (folder.empty())
        return text;
    std::string rest = text.substr(separator + 1);
    for (char& c : rest)
        if (c == '\\')
            c = '/';
    std::vector<std::string> parts;
    if (!ApplicationServices::collapseRelativePath(rest, parts)) {
        NCore::reportError(log, "The path \"" + text + "\" leads out of the folder of $" + name + ".");
        return std::string();
    }
    std::string absolute = folder + ApplicationServices::joinPath(parts);
    if (!parts.empty() && rest.back() == '/')
        absolute += '/';
    return absolute;
}

bool ApplicationServices::addPreference(const std::string& key, const MObject::Shared& object)
{
    auto preferences = getPreferences();
    return preferences && preferences->addPreference(key, object);
}

MObject::Shared ApplicationServices::getPreference(const std::string& key) const
{
    auto preferences = getPreferences();
    return preferences ? preferences->getPreference(key) : nullptr;
}

std::shared_ptr<ApplicationServices> ApplicationServices::current()
{
    if (auto services = std::atomic_load(&installedServices))
        return services;
    static const auto fallback = std::make_shared<ApplicationServices>();
    return fallback;
}

void ApplicationServices::install(const std::shared_ptr<ApplicationServices>& services)
{
    std::atomic_store(&installedServices, services);
}

bool ApplicationServices::collapseRelativePath(const std::string& path, std::vector<std::string>& parts)
{
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (parts.empty())
                return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return true;
}

std::string ApplicationServices::joinPath(const std::vector<std::string>& parts)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += '/';
        text += parts[i];
    }
    return text;
}

std::string ApplicationServices::storedPath(const std::string& path)
{
    const std::string relative = current()->makeApplicationRelativePath(path);
    return relative.empty() ? path : relative;
}

std::string ApplicationServices::parentDirKey(const MParameter& parameter)
{
    auto runnable = parameter.getRunnable();
    auto type = runnable ? runnable->getType() : nullptr;
    if (!type)
        return std::string();
    return type->getNameValue() + "." + parameter.getNameValue() + ".ParentDir";
}

void ApplicationServices::rememberParentDir(const MParameter& parameter, const std::string& path)
{
    if (path.empty())
        return;
    const std::string key = parentDirKey(parameter);
    if (key.empty())
        return;
    const auto services = current();
    const std::string folder = NCore::File::parentPath(path);
    // An import sets the files of one folder one after another: the folder remembered already stays.
    const auto remembered = std::dynamic_pointer_cast<MString>(services->getPreference(key));
    if (!remembered || remembered->getValue() != folder)
        (void)services->addPreference(key, MString::Create(folder));
}

std::string ApplicationServices::parentDir(const MParameter& parameter, const std::string& absoluteValue)
{
    std::string folder;
    if (!absoluteValue.empty()) {
        folder = NCore::File::parentPath(absoluteValue);
    } else {
        const std::string key = parentDirKey(parameter);
        if (key.empty())
            return std::string();
        auto remembered = std::dynamic_pointer_cast<MString>(current()->getPreference(key));
        if (!remembered)
            return std::string();
        folder = remembered->getValue();
    }
    if (!folder.empty() && NCore::File::isDirectory(folder))
        return folder;
    return current()->getDocumentsDir();
}

} // namespace NProcess
