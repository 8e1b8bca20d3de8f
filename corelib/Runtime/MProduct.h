#pragma once

#include "Reflection/MInteger.h"
#include "Reflection/MStringList.h"
#include "Reflection/MVersion.h"
#include "Runtime/MComponent.h"
#include "Runtime/MProductConfig.h"
#include "Runtime/MProductUpdateInfo.h"

#include <string>
#include <vector>

namespace NReflection {

#define MProduct_FIELDS(F, C)                                                                                \
    F(C, OBJECT, Components, MComponentCollection)                                                           \
    F(C, SCALAR, Version, MVersion)                                                                          \
    F(C, SCALAR, BuildNumber, MInteger)                                                                      \
    F(C, SCALAR, BuildDate, MString)                                                                         \
    F(C, SCALAR, ShortCopyright, MString)                                                                    \
    F(C, SCALAR, Copyright, MString)                                                                         \
    F(C, SCALAR, Logo, MString)                                                                              \
    F(C, SCALAR, Splash, MString)                                                                            \
    F(C, SCALAR, LicenseFile, MString)                                                                       \
    F(C, SCALAR, Website, MString)

// The installed application as the program describes it: name ("Name") and title ("Description"),
// version and build, the notices and images the shell shows, the maker's web site and the components
// that make it up. The product also derives the user's folders from its name and reads its
// installation folder from its settings file once.
class MProduct : public MEntity
{
    ZAVREK_CLASS(MProduct, MEntity, MProduct_FIELDS, std::shared_ptr<MProductConfig> config;)

public:
    bool initialize() override;

    static Shared Create(const std::string& name);
    static Shared Create(const std::string& name, const std::string& title, const NCore::Version& version,
                         const std::vector<std::string>& componentNames);
    static Shared Create(const std::string& name, const std::string& title, const NCore::Version& version,
                         const std::string& componentNames);
    static Shared Create(const std::string& name, const std::string& title, const NCore::Version& version,
                         const std::shared_ptr<MStringList>& componentNames);

    // One component per name, in list order; a name already present gets a new component in the old
    // one's place.
    void addComponents(const std::vector<std::string>& names);
    // The names separated by ",", blanks around each removed and empty names dropped.
    void addComponents(const std::string& names);
    void addComponents(const std::shared_ptr<MStringList>& names);

    std::shared_ptr<MComponent> getComponent(const std::string& name) const;
    std::shared_ptr<MComponent> getComponent(const std::shared_ptr<MString>& name) const;
    bool hasComponent(const std::string& name) const;
    bool setComponent(const std::string& name, const std::shared_ptr<MComponent>& component);
    bool removeComponent(const std::string& name);
    uint64_t getComponentCount() const;
    std::vector<std::shared_ptr<MString>> getComponentKeys() const;
    std::vector<std::shared_ptr<MComponent>> getComponentValues() const;

    // The product's folders, each ending in "/"; empty when the product name cannot be a folder name or
    // the user's folders are not known.
    std::string getProductUserDataDir() const;
    std::string getProductUserDocumentsDir() const;
    std::string getProductUserAutoSaveDir() const;
    std::string getProductUserCacheDir() const;
    // The installation folder named by the settings file, ending in "/"; empty when none is named. Read
    // once per product.
    std::string getProductInstallDir();
    std::shared_ptr<MProductConfig> getProductConfig();

    // The version, ".", and the build number: 2.3.4.56.
    std::string getProductBuildVersion() const;

    static std::vector<std::string> splitNames(const std::string& names);

    // The newer build of the product's own major version that its web site ("Website") offers for this
    // platform, or empty. Asks the site afresh on every call and blocks until it answers or gives up after
    // a few seconds; nothing is written to disk.
    std::shared_ptr<MProductUpdateInfo> checkProductUpdate() const;
    // Where the web site keeps the installer of the record's build, for the user's browser to open; the
    // program never fetches or starts it. Empty for no record or no web site.
    std::string getProductUpdateInstallerUrl(const std::shared_ptr<MProductUpdateInfo>& record) const;
    // The platform word of update records and installers built for this system.
    static std::string getPlatformName();
    // The folder named by CSIDL_DEFAULT_DOWNLOADS, else the user's cache folder, ending in "/"; never
    // created here.
    static std::string getDownloadDir();

protected:
    // The update record the web site holds for this product, major version and platform; empty when there
    // is none, it cannot be fetched, or it is not a record.
    std::shared_ptr<MProductUpdateInfo> downloadProductUpdateInfo() const;
};

using MProductCollectionBase = MCollection<MString, MProduct>;

// Products keyed by product name, in creation order.
class MProductCollection : public MProductCollectionBase
{
    ZAVREK_CLASS(MProductCollection, MProductCollectionBase, ZAVREK_NO_FIELDS)
};

} // namespace NReflection
