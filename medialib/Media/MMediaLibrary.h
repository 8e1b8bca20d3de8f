#pragma once

#include "Media/MMediaFile.h"
#include "Model/MModelLibrary.h"
#include "Reflection/MDirectory.h"

#include <string>
#include <unordered_map>

namespace NMedia {

// Field types are named unqualified in the field lists: the name is the registered type name.
using NModel::MModelLibrary;

#define MMediaDirectory_FIELDS(F, C) F(C, WEAK, ModelLibrary, MModelLibrary)

// A folder of the media library: its Children hold media objects and further folders. It refers to its
// library weakly; the container walks do not enter it.
class MMediaDirectory : public NReflection::MDirectory
{
    ZAVREK_CLASS(MMediaDirectory, NReflection::MDirectory, MMediaDirectory_FIELDS)
};

#define MMediaLibrary_FIELDS(F, C) F(C, OBJECT, MediaObjects, MMediaDirectory)

// The media a project uses, as a tree of folders below the root in "MediaObjects". The library relays to
// its own observers every insertion, change and removal in the tree whose item is a media object or a
// folder.
class MMediaLibrary : public NModel::MModelLibrary
{
    ZAVREK_CLASS(MMediaLibrary, NModel::MModelLibrary, MMediaLibrary_FIELDS)

public:
    bool initialize() override;

    // Files the media in the root folder, after its children, and gives it this library.
    bool addMedia(const MMedia::Shared& media);
    // Takes every occurrence of the media out of the tree, at any depth; true also when it was nowhere.
    bool removeMedia(const MMedia::Shared& media);
    // The first media file, depth first, whose resolved path equals the given path resolved the same way
    // (byte for byte: letter case and separators count).
    MMediaFile::Shared findMediaFile(const std::string& path) const;
    // The path findMediaFile compares the file by (its own resolved path for a file of another library),
    // resolved against the given folders of this library; empty for a file without a path.
    std::string matchedPath(const MMediaFile& file, const StoredMediaPath::Folders& folders) const;
    // Every media file of the tree under its matched path, the first one depth first for each: what
    // findMediaFile answers for any path, in one walk for all of them.
    using MediaFileIndex = std::unordered_map<std::string, MMediaFile::Shared>;
    MediaFileIndex indexMediaFiles(const StoredMediaPath::Folders& folders) const;
    // The media file the library holds for the path, else a new one the media factory makes for it,
    // filed in the root; either way it stores the given text as its path.
    MMediaFile::Shared addMediaFile(const std::string& path, const std::string& typeName);

    // The folders stored paths resolve against for this library's project.
    StoredMediaPath::Folders getResolveFolders() const;

    bool handleChange(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, const std::string& key,
                      const NReflection::MObject::Shared& item) override;
    bool handleInsert(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, uint64_t position,
                      const std::string& key, const NReflection::MObject::Shared& item) override;
    bool handleRemove(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, const std::string& key,
                      const NReflection::MObject::Shared& item) override;

private:
    static bool isRelayed(const NReflection::MObject::Shared& item);
};

} // namespace NMedia
