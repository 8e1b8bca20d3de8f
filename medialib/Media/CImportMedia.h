#pragma once

#include "Command/MCommand.h"
#include "Media/MMediaContainers.h"
#include "Media/MMediaLibrary.h"
#include "Reflection/MStringList.h"
#include "Reflection/MType.h"

namespace NProcess {
class MTask;
}

namespace NMedia {

using NReflection::MStringList;
using NReflection::MType;

#define CImportMedia_FIELDS(F, C)                                                                            \
    F(C, OBJECT, Files, MStringList)                                                                         \
    F(C, OBJECT, MediaType, MType)

// Turns a list of file paths into media objects: the media file the project's library holds for a path,
// or a new one of the media type registered for its extension, filed in the folder of the selection. The
// media objects of the last run are in ImportedMedia, one per path that gave one, in the order of the
// paths.
class CImportMedia : public NCommand::MCommand
{
    ZAVREK_CLASS(CImportMedia, NCommand::MCommand, CImportMedia_FIELDS,
                 std::shared_ptr<MMediaVector> ImportedMedia;
                 std::shared_ptr<NReflection::MBoolean> AddToLibrary;)

public:
    bool initialize() override;

    std::shared_ptr<MMediaVector> getImportedMedia() const { return getPrivateCImportMedia()->ImportedMedia; }
    void setImportedMedia(const std::shared_ptr<MMediaVector>& media);
    void setAddToLibrary(const std::shared_ptr<NReflection::MBoolean>& value);
    bool getAddToLibraryValue() const;
    void setAddToLibraryValue(bool value);

    // The Target as a media library; none without one or for a target of another type.
    MMediaLibrary::Shared getTargetLibrary() const;
    // The first media object and the first media folder among the items of the task's context.
    static MMedia::Shared getSelectedMedia(const TaskShared& task);
    static MMediaDirectory::Shared getSelectedDirectory(const TaskShared& task);
    // The folder of the library that receives new media: the one holding the selected media object, else
    // the selected folder, else the root. A selection from another library counts as none.
    MMediaDirectory::Shared getImportDirectory(const TaskShared& task) const;

    // The Target is a media library that belongs to a project.
    static bool isLibraryWithModel(const NReflection::MObject::Shared& target);
    // The folder holding the selection, else the selected folder, else the library's root.
    static MMediaDirectory::Shared selectionDirectory(const MMediaLibrary::Shared& library,
                                                      const TaskShared& task);

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NMedia
