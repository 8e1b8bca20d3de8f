#include "Media/MMediaFile.h"

#include "Core/File.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

namespace NMedia {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MMediaFile, "MMedia", ZAVREK_NO_FIELDS,
                    // The base declares no extensions: only concrete media file types open files.
                    type->setDecoration(Attribute::CustomOutputExtensions, MString::Create(std::string()));
                    type->setDecoration(Attribute::CustomInputExtensions, MString::Create(std::string()));
                    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Media File")));
                    type->setDecoration(Attribute::UIIcon,
                                        MString::Create(std::string("icons/media-file.png")));
                    MString::Class(); MObjectFactory::Singleton()->createField(type, "Path", "MString",
                                                                               &MMediaFile::private_getPath,
                                                                               &MMediaFile::private_setPath);)

std::shared_ptr<MString> MMediaFile::getPath() const
{
    return getPrivateMMediaFile()->Path;
}

void MMediaFile::setPath(const std::shared_ptr<MString>& path)
{
    storeField("Path", getPrivateMMediaFile()->Path, path);
    setNameValue(getFileName());
}

std::string MMediaFile::getPathValue() const
{
    const auto& path = getPrivateMMediaFile()->Path;
    return path ? path->getValue() : std::string();
}

std::string MMediaFile::getFileName() const
{
    const std::string stored = getPathValue();
    return stored.empty() ? std::string() : NCore::File::getFileName(NCore::File::toSystemPath(stored));
}

std::shared_ptr<MObject> MMediaFile::private_getPath(MObject* const& object)
{
    return static_cast<MMediaFile*>(object)->getPrivateMMediaFile()->Path;
}

bool MMediaFile::private_setPath(MObject* const& object, const std::shared_ptr<MObject>& value)
{
    auto* file = static_cast<MMediaFile*>(object);
    if (!detail::storeChecked(file->getPrivateMMediaFile()->Path, value))
        return false;
    file->setNameValue(file->getFileName());
    return true;
}

} // namespace NMedia
