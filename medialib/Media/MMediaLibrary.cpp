#include "Media/MMediaLibrary.h"

#include "Media/MMediaFactory.h"
#include "Model/MModel.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace NMedia {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(
    MMediaDirectory, "MDirectory", MMediaDirectory_FIELDS,
    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Media Directory")));
    type->setDecoration(Attribute::InfoDescription, MString::Create(std::string("Media Directory")));
    type->setDecoration(Attribute::UIIcon, MString::Create(std::string("/icons/icons/disk-black.png")));
    type->getFieldDef("ModelLibrary")->setIsReferenceValue(true);)

ZAVREK_DEFINE_CLASS(MMediaLibrary, "MModelLibrary", MMediaLibrary_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Media")));
                    type->setDecoration(Attribute::InfoDescription,
                                        MString::Create(std::string("Project media")));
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
    media->setModelLibrary(This());
    return root->addChild(media);
}

bool MMediaLibrary::removeMedia(const MMedia::Shared& media)
{
    const auto root = getMediaObjects();
    if (!media || !root)
        return false;
    root->removeValueRec(media, false);
    return true;
}

StoredMediaPath::Folders MMediaLibrary::getResolveFolders() const
{
    return MMediaFile::resolveFoldersOf(getModel());
}

namespace {

// True when the stored text resolves to itself, so that it can be compared as it is.
bool storedAsItIs(const std::string& stored)
{
    return !stored.empty() && stored[0] == '/';
}

// Depth first through the folders, children in order, a folder's items at its place, until the visitor
// answers false. The walk keeps its own stack, so that a project file with folders nested very deep cannot
// exhaust the thread's, and enters every folder once, so that folders holding each other end it.
template <class Visit> void walkMediaFiles(const MDirectory::Shared& root, const Visit& visit)
{
    struct Level
    {
        MDirectory::Shared folder;
        uint64_t next;
    };
    // What the objects of a type are, found by a cast of the first one met: every object of a registered
    // type is made by its one creator, so one test per type spares a cast per object on this path, which
    // an import runs once for each of its files.
    enum class Kind { Folder, File, Other };
    std::unordered_map<const MType*, Kind> kinds;
    auto kindOf = [&](const MObject::Shared& object) {
        const auto type = object->getType();
        auto found = kinds.find(type.get());
        if (found != kinds.end())
            return found->second;
        const Kind kind = std::dynamic_pointer_cast<MDirectory>(object) ? Kind::Folder
                          : MMediaFile::Cast(object)                    ? Kind::File
                                                                        : Kind::Other;
        return kinds.emplace(type.get(), kind).first->second;
    };
    std::vector<Level> stack{{root, 0}};
    std::unordered_set<const MDirectory*> entered{root.get()};
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next >= level.folder->getChildCount()) {
            stack.pop_back();
            continue;
        }
        const auto child = level.folder->getChild(level.next++);
        if (!child)
            continue;
        switch (kindOf(child)) {
        case Kind::Folder: {
            auto sub = std::static_pointer_cast<MDirectory>(child);
            if (entered.insert(sub.get()).second)
                stack.push_back({std::move(sub), 0});
            break;
        }
        case Kind::File:
            if (!visit(std::static_pointer_cast<MMediaFile>(child)))
                return;
            break;
        case Kind::Other:
            break;
        }
    }
}

} // namespace

std::string MMediaLibrary::matchedPath(const MMediaFile& file, const StoredMediaPath::Folders& folders) const
{
    const auto stored = file.getPath();
    if (!stored)
        return std::string();
    if (file.getModelLibrary().get() != this)
        return file.getAbsolutePath();
    const std::string& text = stored->getValue();
    return storedAsItIs(text) ? text : StoredMediaPath::resolve(text, folders);
}

MMediaFile::Shared MMediaLibrary::findMediaFile(const std::string& path) const
{
    const auto root = getMediaObjects();
    if (!root)
        return nullptr;
    const StoredMediaPath::Folders folders = getResolveFolders();
    const std::string wanted = StoredMediaPath::resolve(path, folders);
    if (wanted.empty())
        return nullptr;
    MMediaFile::Shared found;
    walkMediaFiles(root, [&](const MMediaFile::Shared& file) {
        const auto stored = file->getPath();
        if (!stored)
            return true;
        const std::string& text = stored->getValue();
        // As matchedPath, with the stored text compared in place where it stands for itself: this walk runs
        // once for every file that addMediaFile is given.
        bool equal;
        if (file->getModelLibrary().get() != this)
            equal = file->getAbsolutePath() == wanted;
        else if (storedAsItIs(text))
            equal = text == wanted;
        else
            equal = StoredMediaPath::resolve(text, folders) == wanted;
        if (equal)
            found = file;
        return !equal;
    });
    return found;
}

MMediaLibrary::MediaFileIndex MMediaLibrary::indexMediaFiles(const StoredMediaPath::Folders& folders) const
{
    MediaFileIndex index;
    if (const auto root = getMediaObjects())
        walkMediaFiles(root, [&](const MMediaFile::Shared& file) {
            std::string path = matchedPath(*file, folders);
            if (!path.empty())
                index.emplace(std::move(path), file);
            return true;
        });
    return index;
}

MMediaFile::Shared MMediaLibrary::addMediaFile(const std::string& path, const std::string& typeName)
{
    MMediaFile::Shared file = findMediaFile(path);
    if (!file) {
        file = MMediaFactory::Singleton()->createInputMediaFileObject(path, typeName);
        if (!file || !addMedia(file))
            return nullptr;
    }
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

bool MMediaLibrary::handleChange(const MObject::Shared&, const MObject::Shared& container,
                                 const std::string& key, const MObject::Shared& item)
{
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

bool MMediaLibrary::handleRemove(const MObject::Shared&, const MObject::Shared& container,
                                 const std::string& key, const MObject::Shared& item)
{
    if (isRelayed(item))
        notifyRemoveObservers(This(), container, key, item);
    return false;
}

} // namespace NMedia
