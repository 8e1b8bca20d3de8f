/*
 * Turns one plug-in folder into a record that holds its opened libraries and the packages they
 * define. Create sets up the record and goes through loadLibraries to loadLibrary, which checks a
 * path, opens the library and calls its entry function to obtain a package. That package is linked
 * to the record and filed in it, while the library goes into the record's vector. Problems on the
 * way become warnings in the record's log, and defineTypes passes a runtime on to the filed
 * packages.
 */
#include "Runtime/MPlugin.h"

#include "Core/Configuration.h"
#include "Reflection/ClassDefinition.h"
#include "Runtime/MPackageManager.h"
#include "Runtime/MRuntime.h"

#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <filesystem>

namespace NReflection {

ZAVREK_DEFINE_CLASS(MPlugin, "MReflector", MPlugin_FIELDS)

ZAVREK_DEFINE_CONTAINER_CLASS(MPluginCollection)

const char* const MPlugin::LibrarySuffixes[3] = {"-model", "-process", "-ui"};

MPlugin::~MPlugin()
{
    // Without private data there is nothing to release, and destroy would reach through it.
    if (hasPrivate())
        destroy();
}

void MPlugin::destroy()
{
    // Written directly: this also runs from the destructor. The library records go with the vector and
    // free their libraries unless something else holds them.
    getPrivateMPlugin()->Libraries.reset();
}

bool MPlugin::initialize()
{
    MReflector::initialize();
    setNameValue(std::string());
    setIsActive(MBoolean::Create(true));
    // Made before any library is opened, because loadLibrary files the packages it obtains here.
    setPackages(MPackageCollection::Create());
    return true;
}

bool MPlugin::setIsActive(const std::shared_ptr<MBoolean>& active)
{
    return storeField("IsActive", getPrivateMPlugin()->IsActive, active);
}

std::vector<std::string> MPlugin::getMessages() const
{
    return getPrivateMPlugin()->log.texts(NCore::MessageLog::Severity::Warning);
}

void MPlugin::addMessage(const std::string& message)
{
    getPrivateMPlugin()->log.addWarning(message);
}

bool MPlugin::isTrustedPath(const std::string& path, NCore::MessageLog* log)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0) {
        NCore::reportError(log, "it cannot be examined");
        return false;
    }
    // With an effective user id of 1000, owners 0 and 1000 pass and 1001 is refused.
    if (st.st_uid != 0 && st.st_uid != geteuid()) {
        NCore::reportError(log, "it is owned by neither root nor this user");
        return false;
    }
    // Mode 0755 has neither write bit and passes; 0775 has the group's bit and is refused.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        NCore::reportError(log, "it is writable by its group or by others");
        return false;
    }
    return true;
}

MPlugin::Shared MPlugin::Create(const std::string& folder, const std::string& name, bool load)
{
    auto plugins = MPackageManager::Singleton()->getPlugins();
    if (plugins && plugins->getItem(name))
        return nullptr;
    auto record = Create();
    record->setNameValue(name);
    record->getPrivateMPlugin()->folder = folder;
    // Name and folder are set first, since loading links packages to this record. The record is
    // not filed here; loadPlugin does that once Create returns.
    record->setLibraries(record->loadLibraries(folder, name, load));
    return record;
}

std::shared_ptr<NCore::MLibraryVector> MPlugin::loadLibraries(const std::string& folder,
                                                              const std::string& name, bool load)
{
    auto libraries = NCore::MLibraryVector::Create();
    // Suffixes are tried in array order, and a library that is absent or skipped does not keep the
    // later ones from being tried.
    for (const char* suffix : LibrarySuffixes)
        if (auto library = loadLibrary(folder, name, suffix, load))
            libraries->addItem(library);
    return libraries;
}

std::string MPlugin::getLibraryPath(const std::string& folder, const std::string& name,
                                    const std::string& suffix)
{
    const std::string path = folder + name + "/" + NCore::Configuration::getPackageLibraryName(name + suffix);
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status))
        return std::string();
    return path;
}

std::shared_ptr<NCore::MLibrary> MPlugin::loadLibrary(const std::string& folder, const std::string& name,
                                                      const std::string& suffix, bool load)
{
    const std::string path = getLibraryPath(folder, name, suffix);
    // A plug-in need not have all three libraries, so an absent one leaves no message.
    if (path.empty())
        return nullptr;
    // The loader would search the library path for a name without "/", and a relative name would mean
    // the current folder.
    if (path.front() != '/') {
        addMessage("skipped " + path + ": a library is loaded only from an absolute path");
        return nullptr;
    }
    NCore::MessageLog trust;
    // Checked before opening, because opening a shared library already runs its static
    // initialisers.
    if (!isTrustedPath(path, &trust)) {
        addMessage("skipped " + path + ": " + trust.firstError());
        return nullptr;
    }

    auto library = NCore::MLibrary::Create();
    library->open(path.c_str());
    if (!library->isOpen()) {
        addMessage("cannot load " + path + ": " + library->getError());
        return nullptr;
    }
    auto address = library->symbol(EntryName);
    if (!address) {
        addMessage("skipped " + path + ": it has no " + EntryName + " (" + library->getError() + ")");
        library->close();
        return nullptr;
    }

    std::shared_ptr<MPackage> package;
    // The flag puts off closing until the handlers have ended: a thrown exception object may have
    // its type and destructor in the library's own code.
    bool failed = false;
    try {
        auto entry = reinterpret_cast<DefinePackageFunction>(address);
        entry(package, MRuntime::Singleton(), load);
    } catch (const std::exception& failure) {
        addMessage("skipped " + path + ": its " + EntryName + " failed: " + failure.what());
        failed = true;
    } catch (...) {
        addMessage("skipped " + path + ": its " + EntryName + " failed");
        failed = true;
    }
    if (failed || !package) {
        if (!failed)
            addMessage("skipped " + path + ": it gives no package");
        library->close();
        return nullptr;
    }

    package->setPlugin(This());
    if (auto packages = getPackages())
        packages->setItem(package->getNameValue(), package);
    // The caller must keep the returned library for as long as code from it, such as the
    // package's, is in use.
    return library;
}

bool MPlugin::defineTypes(const std::shared_ptr<MRuntime>& runtime)
{
    auto packages = getPackages();
    if (!packages)
        return true;
    // Calls defineTypes on the packages directly rather than load, and does not collect their
    // results.
    for (uint64_t i = 0; i < packages->getItemCount(); ++i)
        if (auto package = packages->getItem(i))
            package->defineTypes(runtime);
    return true;
}

} // namespace NReflection
