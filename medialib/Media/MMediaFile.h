#pragma once

#include "Core/MessageLog.h"
#include "Media/MMedia.h"
#include "Media/StoredMediaPath.h"
#include "Reflection/MString.h"

#include <string>

namespace NModel {
class MModel;
}

namespace NMedia {

// The media object of one item on disk named by a path. The path is stored in the form of StoredMediaPath:
// below the installation or documents folder through their macros, elsewhere as it is. The entity name
// follows the file name of the path. Concrete media file types declare the extensions they read and write
// in "Custom.InputExtensions" and "Custom.OutputExtensions", and read their file's information in
// loadInfo.
class MMediaFile : public MMedia
{
    ZAVREK_CLASS(MMediaFile, MMedia, ZAVREK_NO_FIELDS, std::shared_ptr<NReflection::MString> Path;)

public:
    // A new media file with the path and its name, made without initialize, as a plain object.
    static Shared Create(const std::string& path);

    std::shared_ptr<NReflection::MString> getPath() const;
    // Records the change, then names the file after the new path (an empty name without a path).
    void setPath(const std::shared_ptr<NReflection::MString>& path);
    std::string getPathValue() const;
    // Changes the text of the path string in place, recorded for undo; the name stays. Nothing happens
    // without a path string, nor, inside a history, for the text it has.
    void setPathValue(const std::string& text);

    // The stored path resolved against the folders of the application and of the file's project.
    std::string getAbsolutePath() const;
    // Parts of the stored text.
    std::string getFileName() const;
    std::string getDirectory() const;
    std::string getFileExtension() const;

    // The folders the stored path is resolved against: those of the file's project, else the
    // application's alone.
    StoredMediaPath::Folders getResolveFolders() const;
    // The installation and documents folders of the application (the project's, else the running one)
    // and the folder of the project's file when it has been saved.
    static StoredMediaPath::Folders resolveFoldersOf(const std::shared_ptr<NModel::MModel>& model);

    // Reads the information of the file; a plain media file has none to read. Why it cannot goes to the log
    // as errors; what it found amiss in a file it can read, as warnings.
    virtual bool loadInfo(NCore::MessageLog* log = nullptr)
    {
        (void)log;
        return false;
    }

    static std::shared_ptr<NReflection::MObject> private_getPath(NReflection::MObject* const& object);
    static bool private_setPath(NReflection::MObject* const& object,
                                const std::shared_ptr<NReflection::MObject>& value);
};

} // namespace NMedia
