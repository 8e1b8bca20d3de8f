#pragma once

#include "Command/MCommandVector.h"
#include "Command/MModelCommand.h"
#include "Media/MMediaLibrary.h"
#include "Model/MDocumentAssembly.h"
#include "Reflection/MObjectVector.h"

namespace NModel {
class MModel;
}

namespace NMedia {

// Deletes the selected media objects and folders, everything below the folders, and the documents of the
// project that use any of them. When a document uses one, the run asks first.
class CRemoveMedia : public NCommand::MCommand
{
    ZAVREK_CLASS(CRemoveMedia, NCommand::MCommand, ZAVREK_NO_FIELDS)

public:
    MMediaLibrary::Shared getTargetLibrary() const { return MMediaLibrary::Cast(getTarget()); }
    // The project of the target library.
    std::shared_ptr<NModel::MModel> getLibraryModel() const;
    // The selected media objects, then the selected folders each followed by everything below it; none
    // when nothing of the kind is selected.
    static std::shared_ptr<NReflection::MObjectVector> getRemovalSet(const TaskShared& task);
    // The documents of the project that use the media object; none when no document does.
    std::shared_ptr<NReflection::MObjectVector>
    findUsingDocuments(const NReflection::MObject::Shared& object) const;
    // The documents of the project that use any of the objects, found in one walk of the project however
    // many objects there are (a folder brings everything below it); none when no document does.
    std::shared_ptr<NReflection::MObjectVector>
    findUsingDocuments(const std::shared_ptr<NReflection::MObjectVector>& objects) const;

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

// Makes media documents from the selected media objects and adds them to the target assembly. It offers
// one variant of itself per assembly of the project that accepts the selection.
class CCreateMediaDocument : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CCreateMediaDocument, NCommand::MModelCommand, ZAVREK_NO_FIELDS,
                 std::shared_ptr<NModel::MDocumentAssembly> TargetAssembly;)

public:
    MMediaLibrary::Shared getTargetLibrary() const { return MMediaLibrary::Cast(getTarget()); }
    // The project that owns the command, else that of its target library.
    std::shared_ptr<NModel::MModel> getCommandModel() const;
    std::shared_ptr<NModel::MDocumentAssembly> getTargetAssembly() const
    {
        return getPrivateCCreateMediaDocument()->TargetAssembly;
    }
    void setTargetAssembly(const std::shared_ptr<NModel::MDocumentAssembly>& assembly)
    {
        getPrivateCCreateMediaDocument()->TargetAssembly = assembly;
    }

    // The media objects of the selection: those of the task's context, else those of the project's
    // selection; none when nothing of the kind is selected.
    std::shared_ptr<NReflection::MObjectVector> getSelectedMediaItems(const TaskShared& task = nullptr) const;
    static bool acceptsMediaDocuments(const MMedia::Shared& media,
                                      const std::shared_ptr<NModel::MDocumentAssembly>& assembly);
    static bool acceptsSelectedMedia(const std::shared_ptr<NReflection::MObjectVector>& items,
                                     const std::shared_ptr<NModel::MDocumentAssembly>& assembly);
    // Adds the documents of the media object that the target assembly accepts; true when one was added.
    bool addMediaDocuments(const MMedia::Shared& media);

    // One variant per assembly that accepts the selection (every assembly without a selection), each with
    // this command's Target; none without a project or without assemblies.
    std::shared_ptr<NCommand::MCommandVector> getCommandVariants() override;

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

// Creates a folder named "New Folder" where the selection is (the folder of the selected media object,
// else the selected folder, else the root).
class CCreateMediaDirectory : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CCreateMediaDirectory, NCommand::MModelCommand, ZAVREK_NO_FIELDS)

public:
    MMediaLibrary::Shared getTargetLibrary() const { return MMediaLibrary::Cast(getTarget()); }
    MMediaDirectory::Shared getNewFolderParent(const TaskShared& task) const;

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NMedia
