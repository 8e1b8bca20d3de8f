#pragma once

#include "Command/MCommand.h"
#include "Command/MCommandVector.h"
#include "Media/MMediaLibrary.h"
#include "Model/MDocumentAssembly.h"
#include "Reflection/MObjectVector.h"

namespace NModel {
class MModel;
}

namespace NMedia {

// What the media editing commands share: the media library they run on (their Target) and its project. It
// is no registered type: each command registers under the type of MCommand.
class CMediaCommand : public NCommand::MCommand
{
    ZAVREK_ABSTRACT_CLASS(CMediaCommand, NCommand::MCommand, ZAVREK_NO_FIELDS)

public:
    MMediaLibrary::Shared getTargetLibrary() const { return MMediaLibrary::Cast(getTarget()); }
    // The project of the target library, else the project that owns the command.
    std::shared_ptr<NModel::MModel> getModel() const;
    int64_t transactionId() const { return static_cast<int64_t>(reinterpret_cast<intptr_t>(this)); }
};

// Deletes the selected media objects and folders, everything below the folders, and the documents of the
// project that use any of them. When a document uses one, the run asks first.
class CRemoveMedia : public CMediaCommand
{
    ZAVREK_CLASS(CRemoveMedia, CMediaCommand, ZAVREK_NO_FIELDS)

public:
    // The selected media objects, then the selected folders each followed by everything below it; none
    // when nothing of the kind is selected.
    static std::shared_ptr<NReflection::MObjectVector> getRemovalSet(const TaskShared& task);
    // The documents of the project that use the media object; none when no document does.
    std::shared_ptr<NReflection::MObjectVector>
    findUsingDocuments(const NReflection::MObject::Shared& object) const;

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

// Makes media documents from the selected media objects and adds them to the target assembly. It offers
// one variant of itself per assembly of the project that accepts the selection.
class CCreateMediaDocument : public CMediaCommand
{
    ZAVREK_CLASS(CCreateMediaDocument, CMediaCommand, ZAVREK_NO_FIELDS,
                 std::shared_ptr<NModel::MDocumentAssembly> TargetAssembly;
                 std::shared_ptr<NReflection::MContext> Selection;)

public:
    std::shared_ptr<NModel::MDocumentAssembly> getTargetAssembly() const
    {
        return getPrivateCCreateMediaDocument()->TargetAssembly;
    }
    void setTargetAssembly(const std::shared_ptr<NModel::MDocumentAssembly>& assembly)
    {
        getPrivateCCreateMediaDocument()->TargetAssembly = assembly;
    }

    // The media objects of the selection: the task's context, and without one the context of the last task
    // the command was asked about (the user interface asks whether it is active before it lists the
    // variants, which inherit that selection); none when nothing of the kind is selected.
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

private:
    void rememberSelection(const TaskShared& task) const;
};

// Creates a folder named "New Folder" where the selection is (the folder of the selected media object,
// else the selected folder, else the root).
class CCreateMediaDirectory : public CMediaCommand
{
    ZAVREK_CLASS(CCreateMediaDirectory, CMediaCommand, ZAVREK_NO_FIELDS)

public:
    MMediaDirectory::Shared getNewFolderParent(const TaskShared& task) const;

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NMedia
