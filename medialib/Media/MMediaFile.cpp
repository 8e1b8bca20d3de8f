#include "Media/MMediaFile.h"

#include "Core/File.h"
#include "Model/MApplication.h"
#include "Model/MFrameStageRecords.h"
#include "Model/MModel.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MTransactionManager.h"

#include <sys/stat.h>

namespace NMedia {

using namespace NReflection;

namespace {

// What a picture drawn from the file depends on beside the media's fields: the file it resolves to, as
// it is on disk now (a folder by its own time, which follows what is added to it or taken out).
std::string mediaFileStamp(MObject& object)
{
    const auto* media = dynamic_cast<MMediaFile*>(&object);
    if (!media)
        return std::string();
    const std::string path = media->getAbsolutePath();
    std::string stamp = NCore::File::contentStamp(path);
    struct stat st
    {
    };
    if (stamp.empty() && !path.empty() && ::stat(path.c_str(), &st) == 0)
        stamp = std::to_string(static_cast<long long>(st.st_mtim.tv_sec)) + "." +
                std::to_string(static_cast<long long>(st.st_mtim.tv_nsec));
    return path + "\n" + stamp;
}

} // namespace

ZAVREK_DEFINE_CLASS(MMediaFile, "MMedia", ZAVREK_NO_FIELDS,
                    NModel::MFrameStageRecords::addStamp("MMediaFile", &mediaFileStamp);
                    // The base declares no extensions: only concrete media file types open files.
                    type->setDecoration(Attribute::CustomOutputExtensions, MString::Create(std::string()));
                    type->setDecoration(Attribute::CustomInputExtensions, MString::Create(std::string()));
                    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Media File")));
                    type->setDecoration(Attribute::UIIcon,
                                        MString::Create(std::string("icons/media-file.png")));
                    MString::Class(); MObjectFactory::Singleton()->createField(type, "Path", "MString",
                                                                               &MMediaFile::private_getPath,
                                                                               &MMediaFile::private_setPath);)

MMediaFile::Shared MMediaFile::Create(const std::string& path)
{
    auto file = std::make_shared<MMediaFile>();
    file->setPath(MString::Create(path));
    return file;
}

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

void MMediaFile::setPathValue(const std::string& text)
{
    const auto path = getPrivateMMediaFile()->Path;
    if (!path)
        return;
    // Inside a history the text it has already is no edit: nothing to record, announce or take back.
    if (path->getValue() == text && reachesHistory())
        return;
    // Recorded as a change of the string itself: undo puts the old text back into the same string, which a
    // copy of the file may share.
    if (isShared())
        MTransactionManager::Singleton()->addSetScalarAction(path, text);
    path->setValue(text);
    private_onItemSet("Path", path, path);
}

StoredMediaPath::Folders MMediaFile::resolveFoldersOf(const std::shared_ptr<NModel::MModel>& model)
{
    StoredMediaPath::Folders folders;
    std::shared_ptr<NModel::MApplication> application = model ? model->getApplication() : nullptr;
    if (!application)
        application = NModel::MApplication::Singleton(std::string());
    if (application) {
        folders.install = application->getProductInstallDir();
        folders.documents = application->getProductUserDocumentsDir();
    }
    if (model) {
        std::string folder = model->getPathDir();
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        folders.project = folder;
    }
    return folders;
}

StoredMediaPath::Folders MMediaFile::getResolveFolders() const
{
    return resolveFoldersOf(getModel());
}

std::string MMediaFile::getAbsolutePath() const
{
    return StoredMediaPath::resolve(getPathValue(), getResolveFolders());
}

std::string MMediaFile::getFileName() const
{
    return StoredMediaPath::fileName(getPathValue());
}

std::string MMediaFile::getDirectory() const
{
    return StoredMediaPath::directory(getPathValue());
}

std::string MMediaFile::getFileExtension() const
{
    return StoredMediaPath::extension(getPathValue());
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
