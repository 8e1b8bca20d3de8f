#include "Runtime/MProduct.h"

#include "Core/Configuration.h"
#include "Core/File.h"
#include "Reflection/ClassDefinition.h"
#include "Serialization/MSerializerFactory.h"

#include <sstream>

namespace NReflection {

ZAVREK_DEFINE_CLASS(MProduct, "MEntity", MProduct_FIELDS)

ZAVREK_DEFINE_CONTAINER_CLASS(MProductCollection)

namespace {

// A product name is joined to folders as one folder name.
bool isFolderName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

std::string productFolder(const std::string& base, const std::string& name)
{
    return (base.empty() || !isFolderName(name)) ? std::string() : base + name + "/";
}

// The start-up splash waits for the update check; an unreachable site must not hold it for long.
constexpr int kUpdateTimeoutMs = 2000;
// A record is a few lines of text; anything much larger is not one.
constexpr std::int64_t kMaxUpdateRecordSize = std::int64_t(1) << 20;
const char* const kUpdateFolder = "files/incoming/";
// The installers the web site offers for this system are compressed archives.
const char* const kInstallerExtension = ".tar.gz";

} // namespace

bool MProduct::initialize()
{
    MEntity::initialize();
    setComponents(MComponentCollection::Create());
    setVersionValue(NCore::Version());
    setBuildNumberValue(1);
    setBuildDateValue("2013-04-16");
    setShortCopyrightValue("");
    setCopyrightValue("");
    setLogoValue("");
    setSplashValue("");
    setLicenseFileValue("");
    setWebsiteValue("");
    return true;
}

MProduct::Shared MProduct::Create(const std::string& name)
{
    auto product = Create();
    product->setNameValue(name);
    return product;
}

MProduct::Shared MProduct::Create(const std::string& name, const std::string& title,
                                  const NCore::Version& version,
                                  const std::vector<std::string>& componentNames)
{
    auto product = Create();
    product->setNameValue(name);
    product->setDescriptionValue(title);
    product->setVersionValue(version);
    product->addComponents(componentNames);
    return product;
}

MProduct::Shared MProduct::Create(const std::string& name, const std::string& title,
                                  const NCore::Version& version, const std::string& componentNames)
{
    return Create(name, title, version, splitNames(componentNames));
}

MProduct::Shared MProduct::Create(const std::string& name, const std::string& title,
                                  const NCore::Version& version,
                                  const std::shared_ptr<MStringList>& componentNames)
{
    return Create(name, title, version,
                  componentNames ? componentNames->getValue() : std::vector<std::string>());
}

std::vector<std::string> MProduct::splitNames(const std::string& names)
{
    std::vector<std::string> pieces;
    MString::split(names, ",", pieces, true);
    std::vector<std::string> result;
    for (const auto& piece : pieces)
        if (!piece.empty())
            result.push_back(piece);
    return result;
}

void MProduct::addComponents(const std::vector<std::string>& names)
{
    auto components = getComponents();
    if (!components)
        return;
    auto self = This();
    for (const auto& name : names) {
        auto component = MComponent::Create();
        component->setNameValue(name);
        component->setProduct(self);
        components->setItem(name, component);
    }
}

void MProduct::addComponents(const std::string& names)
{
    addComponents(splitNames(names));
}

void MProduct::addComponents(const std::shared_ptr<MStringList>& names)
{
    if (names)
        addComponents(names->getValue());
}

std::shared_ptr<MComponent> MProduct::getComponent(const std::string& name) const
{
    auto components = getComponents();
    return components ? components->getItem(name) : nullptr;
}

std::shared_ptr<MComponent> MProduct::getComponent(const std::shared_ptr<MString>& name) const
{
    return name ? getComponent(name->getValue()) : nullptr;
}

bool MProduct::hasComponent(const std::string& name) const
{
    auto components = getComponents();
    return components && components->hasItemKey(name);
}

bool MProduct::setComponent(const std::string& name, const std::shared_ptr<MComponent>& component)
{
    auto components = getComponents();
    return components && components->setItem(name, component);
}

bool MProduct::removeComponent(const std::string& name)
{
    auto components = getComponents();
    return components && components->removeItem(name);
}

uint64_t MProduct::getComponentCount() const
{
    auto components = getComponents();
    return components ? components->getItemCount() : 0;
}

std::vector<std::shared_ptr<MString>> MProduct::getComponentKeys() const
{
    auto components = getComponents();
    return components ? components->getKeys() : std::vector<std::shared_ptr<MString>>();
}

std::vector<std::shared_ptr<MComponent>> MProduct::getComponentValues() const
{
    auto components = getComponents();
    return components ? components->getValues() : std::vector<std::shared_ptr<MComponent>>();
}

std::string MProduct::getProductUserDataDir() const
{
    return productFolder(NCore::Configuration::getUserDataDir(), getNameValue());
}

std::string MProduct::getProductUserDocumentsDir() const
{
    return productFolder(NCore::Configuration::getUserDocumentsDir(), getNameValue());
}

std::string MProduct::getProductUserAutoSaveDir() const
{
    const std::string documents = getProductUserDocumentsDir();
    return documents.empty() ? std::string() : documents + "Autosave/";
}

std::string MProduct::getProductUserCacheDir() const
{
    return productFolder(NCore::Configuration::getUserCacheDir(), getNameValue());
}

std::shared_ptr<MProductConfig> MProduct::getProductConfig()
{
    auto* record = getPrivateMProduct();
    if (!record->config)
        record->config = MProductConfig::Create(getNameValue());
    return record->config;
}

std::string MProduct::getProductInstallDir()
{
    auto config = getProductConfig();
    return config ? config->getInstallDirValue() : std::string();
}

std::string MProduct::getProductBuildVersion() const
{
    return MVersion::formatVersion(getVersionValue()) + "." + std::to_string(getBuildNumberValue());
}

std::string MProduct::getPlatformName()
{
    return "linux64";
}

std::string MProduct::getDownloadDir()
{
    const std::string folder = NCore::Environment::getEnvDir("CSIDL_DEFAULT_DOWNLOADS", false);
    return folder.empty() ? NCore::Configuration::getUserCacheDir() : folder;
}

std::shared_ptr<MProductUpdateInfo> MProduct::downloadProductUpdateInfo() const
{
    const std::string website = getWebsiteValue();
    if (website.empty())
        return nullptr;
    const std::string recordName = "Zavrek-" + getNameValue() + "-" +
                                   std::to_string(getVersionValue().major) + "-" + getPlatformName() + ".qob";
    std::string body;
    if (!NCore::File::readHttpText(website + kUpdateFolder + recordName, body, kUpdateTimeoutMs,
                                   kMaxUpdateRecordSize))
        return nullptr;

    // Read from memory: a local copy under a fixed name could be swapped or redirected by someone else.
    std::istringstream in(body);
    MObject::Shared root;
    if (!MSerializerFactory::Singleton()->readAs(in, "qob", MProductUpdateInfo::Class(), root, nullptr))
        return nullptr;
    return std::dynamic_pointer_cast<MProductUpdateInfo>(root);
}

std::shared_ptr<MProductUpdateInfo> MProduct::checkProductUpdate() const
{
    auto record = downloadProductUpdateInfo();
    if (!record || record->getProductNameValue() != getNameValue())
        return nullptr;
    const NCore::Version offered = record->getProductVersionValue();
    const NCore::Version own = getVersionValue();
    if (offered.major != own.major || record->getProductPlatformValue() != getPlatformName())
        return nullptr;
    if (offered.minor < own.minor || (offered.minor == own.minor && offered.patch <= own.patch))
        return nullptr;
    return record;
}

std::string MProduct::getProductUpdateInstallerUrl(const std::shared_ptr<MProductUpdateInfo>& record) const
{
    const std::string website = getWebsiteValue();
    if (!record || website.empty())
        return std::string();
    return website + kUpdateFolder + "Zavrek-" + getNameValue() + "-" +
           MVersion::formatVersion(record->getProductVersionValue()) + "-" +
           record->getProductPlatformValue() + kInstallerExtension;
}

} // namespace NReflection
