#pragma once

#include "Core/MessageLog.h"
#include "Runtime/MLibrary.h"
#include "Runtime/MPackage.h"

#include <string>
#include <type_traits>
#include <vector>

namespace NReflection {

class MRuntime;

#define MPlugin_FIELDS(F, C)                                                                                 \
    F(C, OBJECT, Libraries, NCore::MLibraryVector)                                                           \
    F(C, OBJECT, Packages, MPackageCollection)

// The record of one plug-in folder: the libraries loaded from it (model, process, ui, in that order)
// and the packages they gave. The record keeps its libraries loaded; its packages refer back to it only
// weakly. What went wrong while the folder was loaded is kept as readable messages.
class MPlugin : public MReflector
{
    ZAVREK_CLASS(MPlugin, MReflector, MPlugin_FIELDS, std::shared_ptr<MBoolean> IsActive; std::string folder;
                 NCore::MessageLog log;)

public:
    // The one entry every plug-in library exports, with C linkage: given the runtime and the load flag,
    // it names its package (filing it with the package manager), defines its types when the flag is set,
    // and puts the package into `package`, which it leaves empty when it contributes none. The package
    // comes back through a parameter, as a function of C linkage may not answer a C++ class.
    using DefinePackageFunction = void (*)(std::shared_ptr<MPackage>& package,
                                           const std::shared_ptr<MRuntime>& runtime, bool load);
    static constexpr const char* EntryName = "define_package";
    static const char* const LibrarySuffixes[3];

    ~MPlugin() override;

    bool initialize() override;

    // A loaded record for the plug-in of that base name in the folder; empty when the package manager
    // has a plug-in of that name already. A record comes back also when no library could be loaded.
    static Shared Create(const std::string& folder, const std::string& name, bool load);

    std::shared_ptr<NCore::MLibraryVector> loadLibraries(const std::string& folder, const std::string& name,
                                                         bool load);
    std::shared_ptr<NCore::MLibrary> loadLibrary(const std::string& folder, const std::string& name,
                                                 const std::string& suffix, bool load);
    // folder + name + "/" + the library file name; empty when nothing exists there.
    static std::string getLibraryPath(const std::string& folder, const std::string& name,
                                      const std::string& suffix);

    // Defines the types of every package the record holds.
    virtual bool defineTypes(const std::shared_ptr<MRuntime>& runtime);

    bool setIsActive(const std::shared_ptr<MBoolean>& active);

    // What went wrong while the folder was loaded: views on the record's log, whose messages are warnings
    // (loading goes on past them).
    std::vector<std::string> getMessages() const;
    void addMessage(const std::string& message);
    const NCore::MessageLog& messages() const { return getPrivateMPlugin()->log; }

    // Whether the folder or file may be loaded from: owned by root or by this user, and writable by
    // neither the group nor others. Tells the log why not.
    [[nodiscard]] static bool isTrustedPath(const std::string& path, NCore::MessageLog* log);

protected:
    void destroy() override;
};

using MPluginCollectionBase = MCollection<MString, MPlugin>;

// Plug-in records keyed by plug-in base name, in load order.
class MPluginCollection : public MPluginCollectionBase
{
    ZAVREK_CLASS(MPluginCollection, MPluginCollectionBase, ZAVREK_NO_FIELDS)
};

} // namespace NReflection

// The entry of a plug-in library whose package class is P (a class declared with ZAVREK_PACKAGE_CLASS, or
// any class with a static definePackage(runtime, load) that answers the package), written at namespace scope:
//   ZAVREK_PLUGIN_ENTRY(MyPlugin::PMyPackage)
#define ZAVREK_PLUGIN_ENTRY(P)                                                                               \
    extern "C" __attribute__((visibility("default"))) void define_package(                                   \
        std::shared_ptr<NReflection::MPackage>& package,                                                     \
        const std::shared_ptr<NReflection::MRuntime>& runtime, bool load)                                    \
    {                                                                                                        \
        package = P::definePackage(runtime, load);                                                           \
    }                                                                                                        \
    static_assert(                                                                                           \
        std::is_same<decltype(&define_package), NReflection::MPlugin::DefinePackageFunction>::value,         \
        "the plug-in entry has the signature the loader calls")
