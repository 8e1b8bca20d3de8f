/*
 * Keeps a project's media in a tree of directories under one root, and finds or adds media files
 * by path. Lookups compare resolved paths instead of stored ones, and adding a file by path goes
 * through the lookup first, so a path that already has an entry reuses it. The change, insert and
 * remove handlers pass events about media and directories on to the library's own observers. The
 * root is made in initialize(); without one, adding, removing and finding fail quietly with false
 * or null.
 */
#include "Media/MMediaLibrary.h"

#include "Media/MMediaFactory.h"
#include "Model/MModel.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

namespace NMedia {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MMediaDirectory, "MDirectory", MMediaDirectory_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Media Directory")));
                    type->setDecoration(Attribute::InfoDescription,
                                        MString::Create(std::string("Media Directory")));
                    type->setDecoration(Attribute::UIIcon,
                                        MString::Create(std::string("/icons/icons/disk-black.png")));
                    type->getFieldDef("ModelLibrary")->setIsReferenceValue(true);)

ZAVREK_DEFINE_CLASS(MMediaLibrary, "MModelLibrary", MMediaLibrary_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Media")));
                    type->setDecoration(Attribute::InfoDescription, MString::Create(std::string("Project media")));
                    type->setDecoration(Attribute::UIIcon,
                                        MString::Create(std::string("/icons/icons/disk-black.png")));
                    type->setDecoration(Attribute::UIWidget, MString::Create(std::string("WMediaLibrary")));
                    type->setFieldProperty("MediaObjects", Attribute::ConstraintAccepts,
                                           MString::Create(std::string("MMedia")));)

bool MMediaLibrary::initialize()
{
    MModelLibrary::initialize();
    setMediaObjects(MMediaDirectory::Create());
    return true;
}

bool MMediaLibrary::addMedia(const MMedia::Shared& media)
{
    const auto root = getMediaObjects();
    if (!media || !root)
        return false;
    // Set before the insert, so that whoever is told of the new child can already reach its
    // library.
    media->setModelLibrary(This());
    return root->addChild(media);
}

bool MMediaLibrary::removeMedia(const MMedia::Shared& media)
{
    const auto root = getMediaObjects();
    if (!media || !root)
        return false;
    // The result tells that there was a medium and a root to search, not that the medium was found
    // in the tree.
    root->removeValueRec(media, false);
    return true;
}

StoredMediaPath::Folders MMediaLibrary::getResolveFolders() const
{
    return MMediaFile::resolveFoldersOf(getModel());
}

MMediaFile::Shared MMediaLibrary::findMediaFile(const std::string& path) const
{
    const auto root = getMediaObjects();
    if (!root)
        return nullptr;
    // Fetched once for the whole search, since the wanted path and this library's own files
    // resolve against the same folders.
    const StoredMediaPath::Folders folders = getResolveFolders();
    const std::string wanted = StoredMediaPath::resolve(path, folders);
    // An empty result must not go on to the loop, where it would equal any file whose own path
    // resolves to nothing.
    if (wanted.empty())
        return nullptr;
    const auto items = root->getAllChildItems();
    if (!items)
        return nullptr;
    for (const auto& item : items->getItems()) {
        auto file = MMediaFile::Cast(item);
        if (!file)
            continue;
        // A file of this library resolves against the same folders; one that came in some other way is
        // resolved as it would resolve itself.
        const std::string candidate = file->getModelLibrary().get() == this
                                          ? StoredMediaPath::resolve(file->getPathValue(), folders)
                                          : file->getAbsolutePath();
        // An exact string comparison; when several entries resolve to the same path, the first one
        // listed is returned.
        if (candidate == wanted)
            return file;
    }
    return nullptr;
}

// The type name counts only when a new file object has to be made; an entry found by its path
// keeps the type it has.
MMediaFile::Shared MMediaLibrary::addMediaFile(const std::string& path, const std::string& typeName)
{
    MMediaFile::Shared file = findMediaFile(path);
    if (!file) {
        file = MMediaFactory::Singleton()->createInputMediaFileObject(path, typeName);
        if (!file || !addMedia(file))
            return nullptr;
    }
    // Runs for a found entry too: one stored under another spelling of the same resolved path
    // takes the spelling given here.
    file->setPathValue(path);
    return file;
}

bool MMediaLibrary::isRelayed(const MObject::Shared& item)
{
    if (!item)
        return false;
    const auto type = item->getType();
    return type && (type->is(MMedia::Class()) || type->is(MMediaDirectory::Class()));
}

bool MMediaLibrary::handleChange(const MObject::Shared&, const MObject::Shared& container, const std::string& key,
                                 const MObject::Shared& item)
{
    // A change whose item is null or of another type, such as a plain string value, stops here.
    // Observers get the library as the source, with the container and key unchanged.
    if (isRelayed(item))
        notifyChangeObservers(This(), container, key, item);
    return false;
}

bool MMediaLibrary::handleInsert(const MObject::Shared&, const MObject::Shared& container, uint64_t position,
                                 const std::string& key, const MObject::Shared& item)
{
    if (isRelayed(item))
        notifyInsertObservers(This(), container, position, key, item);
    return false;
}

bool MMediaLibrary::handleRemove(const MObject::Shared&, const MObject::Shared& container, const std::string& key,
                                 const MObject::Shared& item)
{
    if (isRelayed(item))
        notifyRemoveObservers(This(), container, key, item);
    return false;
}

} // namespace NMedia
