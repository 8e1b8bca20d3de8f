#pragma once

#include "Media/MMedia.h"
#include "Reflection/MString.h"

#include <string>

namespace NMedia {

// The media object of one item on disk named by a path. Its name follows the file name of the path. Concrete
// media file types declare the extensions they read and write in "Custom.InputExtensions" and
// "Custom.OutputExtensions", and read their file's information in loadInfo.
class MMediaFile : public MMedia
{
    ZAVREK_CLASS(MMediaFile, MMedia, ZAVREK_NO_FIELDS, std::shared_ptr<NReflection::MString> Path;)

public:
    std::shared_ptr<NReflection::MString> getPath() const;
    // Records the change, then names the file after the new path.
    void setPath(const std::shared_ptr<NReflection::MString>& path);
    std::string getPathValue() const;
    // The last component of the stored path, extension included.
    std::string getFileName() const;

    // Reads the information of the file; a plain media file has none to read.
    virtual bool loadInfo() { return false; }

    static std::shared_ptr<NReflection::MObject> private_getPath(NReflection::MObject* const& object);
    static bool private_setPath(NReflection::MObject* const& object,
                                const std::shared_ptr<NReflection::MObject>& value);
};

} // namespace NMedia
