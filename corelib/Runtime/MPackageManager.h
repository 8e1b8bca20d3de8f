#pragma once

#include "Runtime/MPackage.h"
#include "Runtime/MPlugin.h"

#include <string>
#include <vector>

namespace NReflection {

class MProduct;

using MStringStringCollectionBase = MCollection<MString, MString>;

// Texts keyed by text, in insertion order.
class MStringStringCollection : public MStringStringCollectionBase
{
    ZAVREK_CLASS(MStringStringCollection, MStringStringCollectionBase, ZAVREK_NO_FIELDS)
};

#define MPackageManager_FIELDS(F, C)                                                                         \
    F(C, OBJECT, Packages, MPackageCollection)                                                               \
    F(C, OBJECT, Plugins, MPluginCollection)

// The registry of every package of the running system, filed by name when the package is named, and
// the loader of the plug-in libraries that contribute packages. Loading reports what it skipped and why
// as messages the caller reads; nothing is written anywhere.
class MPackageManager : public MCompound
{
    ZAVREK_CLASS(MPackageManager, MCompound, MPackageManager_FIELDS,
                 std::shared_ptr<MStringStringCollection> PluginDirs;
                 NCore::MessageLog log;)

public:
    static Shared& Singleton();

    bool initialize() override;

    bool setPackage(const std::string& name, const std::shared_ptr<MPackage>& package);
    bool setPackage(const std::shared_ptr<MString>& name, const std::shared_ptr<MPackage>& package);
    using MObject::getPackage;
    std::shared_ptr<MPackage> getPackage(const std::string& name) const;
    bool hasPackage(const std::string& name) const;
    bool removePackage(const std::string& name);
    uint64_t getPackageCount() const;
    std::vector<std::shared_ptr<MString>> getPackageKeys() const;
    bool acceptsPackage(const std::shared_ptr<MPackage>& package) const;

    // Defines (or removes) the types of the package of that name; true also when there is none.
    bool loadPackage(const std::string& name);
    bool unloadPackage(const std::string& name);
    // Loads every package of the component, in filing order; false only when no package is filed.
    bool loadComponent(const std::string& componentName);
    // Loads the components of a ","-separated list, in list order.
    bool loadComponents(const std::string& componentNames);

    std::shared_ptr<MStringStringCollection> getPluginDirs() const;
    void setPluginDirs(const std::shared_ptr<MStringStringCollection>& dirs);

    // Loads every plug-in of the product's plug-ins folder (the installation folder, then "plugins/"),
    // in name order. Nothing is loaded when the installation folder is not set or not absolute. False
    // when the folder is missing or any plug-in could not be loaded.
    bool loadPlugins(const std::shared_ptr<MProduct>& product, bool load);
    // True when the plug-in is loaded now or was loaded before.
    bool loadPlugin(const std::string& name, bool load);

    // What loading skipped and why, in the order it happened.
    // Views on the manager's log, whose messages are warnings (loading goes on past them).
    std::vector<std::string> getMessages() const;
    void addMessage(const std::string& message);
    void clearMessages();
    const NCore::MessageLog& messages() const { return getPrivateMPackageManager()->log; }

protected:
    bool findPluginDirs(const std::string& folder);
};

} // namespace NReflection
