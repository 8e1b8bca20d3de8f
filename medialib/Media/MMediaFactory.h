#pragma once

#include "Command/MFileFilter.h"
#include "Media/MMediaFile.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MTypeCollection.h"

#include <mutex>
#include <string>
#include <vector>

namespace NModel {
class MMediaDocumentVector;
}

namespace NMedia {

// The one media factory of the process. Everything it answers comes from the type registry: the types below
// MMedia and MMediaFile and the extension lists their "Custom.InputExtensions" and "Custom.OutputExtensions"
// attributes declare. Each table is built on its first use (under a lock) and never rebuilt once it holds an
// item; look-ups by extension ignore letter case. It is no registered type.
class MMediaFactory : public NReflection::MObject
{
    ZAVREK_CLASS(MMediaFactory, NReflection::MObject, ZAVREK_NO_FIELDS)

public:
    using TypeTable = std::shared_ptr<NReflection::MTypeCollection>;
    using TypeShared = std::shared_ptr<NReflection::MType>;

    static Shared& Singleton();

    // Gives the factory new, empty tables (also after a copy, which would otherwise share the source's).
    bool initialize() override;

    const TypeTable& getMediaFileTypes() const { return m_mediaFileTypes; }
    const TypeTable& getInputMediaFileTypesByExtension() const { return m_inputByExtension; }
    const TypeTable& getOutputMediaFileTypesByExtension() const { return m_outputByExtension; }
    TypeTable getMediaObjectTypes();
    TypeTable getMediaFileTypes();
    TypeTable getInputMediaFileTypesByExtension();
    TypeTable getOutputMediaFileTypesByExtension();
    void setInputMediaFileTypesByExtension(const TypeTable& table);

    TypeShared findInputFileMediaType(const std::string& path);
    TypeShared findOutputFileMediaType(const std::string& path);
    TypeShared findInputExtensionMediaType(const std::string& extension);
    TypeShared findOutputExtensionMediaType(const std::string& extension);

    // A media file of the type (chosen by the path's extension when empty) for the path, kept only when it
    // could read its file's information; why not goes to the log, with what the media found amiss.
    MMediaFile::Shared createInputMediaFileObject(const std::string& path, const TypeShared& type,
                                                  NCore::MessageLog* log = nullptr);
    MMediaFile::Shared createInputMediaFileObject(const std::string& path, const std::string& typeName,
                                                  NCore::MessageLog* log = nullptr);

    // One media document per channel whose frame type the registry associates with a media document type,
    // in channel order, named after the media without its extension; each with the channel, the flag, and
    // set up from the channel. The vector does not own them. Never an empty pointer.
    std::shared_ptr<NModel::MMediaDocumentVector> createDocumentsFromMedia(const MMedia::Shared& media,
                                                                           bool createMediaObject);
    // The same for a media file the factory makes for the path; it is filed nowhere.
    std::shared_ptr<NModel::MMediaDocumentVector> createDocumentsFromMediaFile(const std::string& path,
                                                                               bool createMediaObject);

    // Extension lists, labels and file filters for dialogs. Items keep the letter case of the lists.
    std::vector<std::shared_ptr<NReflection::MString>> getInputMediaFileExtensions();
    std::shared_ptr<NReflection::MStringVector> getInputMediaFileExtensions(const TypeShared& type);
    std::shared_ptr<NReflection::MStringVector> getOutputMediaFileExtensions(const TypeShared& type);
    std::shared_ptr<NReflection::MStringVector> getOutputMediaTypeLabels(const TypeShared& type);
    std::shared_ptr<NCommand::MFileFilterVector> getInputFileFilters(const TypeShared& type);
    std::shared_ptr<NCommand::MFileFilterVector> getOutputFileFilters(const TypeShared& type);
    // One filter per media file type, the same vector on every call; filled on the first call that finds
    // media file types with lists.
    static std::shared_ptr<NCommand::MFileFilterVector> getInputFileFilters();
    static std::shared_ptr<NCommand::MFileFilterVector> getOutputFileFilters();

    // The list text of an extension attribute, read with inheritance; empty when missing or not a text.
    static std::string getExtensionList(const TypeShared& type, const char* attribute);
    static std::string getLabel(const TypeShared& type);

protected:
    void copyMembers(const MMediaFactory& other);

private:
    TypeTable fillByName(TypeTable& table, const TypeShared& base);
    TypeTable fillByExtension(TypeTable& table, const char* attribute);
    TypeShared findByExtension(const TypeTable& table, const std::string& extension);
    static std::shared_ptr<NCommand::MFileFilterVector> allTypeFilters(const char* attribute);
    static std::shared_ptr<NCommand::MFileFilterVector> cachedFilters(const char* attribute);

    TypeTable m_mediaTypes;
    TypeTable m_mediaFileTypes;
    TypeTable m_inputByExtension;
    TypeTable m_outputByExtension;
    std::recursive_mutex m_lock;
};

} // namespace NMedia
