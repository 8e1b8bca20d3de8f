#pragma once

#include "Core/MessageLog.h"
#include "Model/MModelContext.h"
#include "Model/MModelEntity.h"
#include "Model/MModelItem.h"
#include "Process/MAtomicSlot.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MCollection.h"
#include "Reflection/MString.h"
#include "Reflection/MVector.h"

#include <functional>

namespace NCommand {
class MCommandVector;
}

namespace NCore {
class FileLock;
class IProgressSink;
} // namespace NCore

namespace NReflection {
class MPreferenceManager;
class MTransaction;
class MTransactionStack;
} // namespace NReflection

namespace NProcess {
class MTaskQueue;
}

namespace NModel {

class MApplication;
class MModelContext;
class MModelLibraries;

using MModelItemVectorBase = NReflection::MVector<MModelItem>;

// The items of a project (documents, compositions), in order; an item without owner gets the vector.
class MModelItemVector : public MModelItemVectorBase
{
    ZAVREK_CLASS(MModelItemVector, MModelItemVectorBase, ZAVREK_NO_FIELDS)
};

// Field types are named unqualified in the field lists: the name is the registered type name.
using NReflection::MPreferenceManager;

#define MModel_FIELDS(F, C)                                                                                  \
    F(C, OBJECT, ModelItems, MModelItemVector)                                                               \
    F(C, OBJECT, Preferences, MPreferenceManager)

// Members kept and announced like fields but never written to a project file. The project's own commands
// are among them: a project file is outside input, and the commands a user runs never come from one.
#define MModel_MEMBERS(F, C)                                                                                 \
    F(C, ATOMIC, Path, NReflection::MString)                                                                 \
    F(C, WEAK, Application, MApplication)                                                                    \
    F(C, OBJECT, Modified, NReflection::MBoolean)                                                            \
    F(C, SCALAR, IsEmpty, NReflection::MBoolean)                                                             \
    F(C, OBJECT, Context, MModelContext)                                                                     \
    F(C, OBJECT, Clipboard, NReflection::MObject)
#define MModel_COMMAND_MEMBERS(F, C) F(C, OBJECT, ModelCommands, NCommand::MCommandVector)

// A project: the root of one document tree that the user creates or opens, edits, saves and that is
// autosaved. It tracks whether it was changed since it was saved (Modified) and whether anything was put
// into it since it was made (IsEmpty), keeps its paths relative to its folder, and owns one background task
// queue. Every operation runs on the GUI thread.
//
// The command classes lie in the layer above the model: the bodies that reach them are in the command
// layer's source of this class.
class MModel : public MModelEntity
{
    ZAVREK_CLASS(MModel, MModelEntity, MModel_FIELDS,
                 MModel_MEMBERS(ZAVREK_PRIVATE_MEMBER, MModel)
                     MModel_COMMAND_MEMBERS(ZAVREK_PRIVATE_MEMBER, MModel))
    // The path is read by workers (a media file's "$PROJECT" path resolves against its folder while a
    // thumbnail or an export composes) while a save may give the project another.
    ZAVREK_ATOMIC_FIELD_STORE

public:
    MModel_MEMBERS(ZAVREK_FIELD_DECL, MModel) MModel_COMMAND_MEMBERS(ZAVREK_FIELD_DECL, MModel)

        using ProgressShared = std::shared_ptr<NCore::IProgressSink>;

    ~MModel() override;

    bool initialize() override;

    // Modified is changed in place: setting it always records and announces the change, also when the
    // value stays the same. Set outside an undo or redo, false is a save (the project is as its file
    // from here) and true a change.
    bool getModifiedValue() const;
    bool setModifiedValue(bool value);
    // After an undo (steps -1) or a redo (+1) of this project's history: Modified says again whether the
    // project differs from its file, clear when the steps came back to where it was saved. A change the
    // history cannot take back, or one that cut off the redo steps of the save, keeps it set until the
    // next save.
    void followHistory(int steps);

    // A gesture of an editor that writes the project live, outside any transaction, and records what it
    // did as one undo step when it ends: a slider drag, a span of typing. While it lasts its changes are
    // neither steps nor out of the history's reach. Its changes are those made inside its writes (see
    // LiveWrite), or, for a gesture that holds the mouse while a view changes the project itself, every
    // change until it ends; any other change is one of its own. An undo, a redo and a save finish it
    // first, through finish (which ends it the editor's way), so that they come after its step. One
    // gesture at a time: a gesture of another owner finishes the open one; a write inside an open
    // transaction belongs to that transaction and opens none.
    enum class LiveEditChanges {
        ItsWrites,
        EveryChange,
    };
    void beginLiveEdit(const void* owner, std::function<void()> finish,
                       LiveEditChanges changes = LiveEditChanges::ItsWrites);
    // A write of the owner's gesture, while the object lives.
    class LiveWrite
    {
    public:
        LiveWrite(MModel& model, const void* owner);
        ~LiveWrite();
        LiveWrite(const LiveWrite&) = delete;
        LiveWrite& operator=(const LiveWrite&) = delete;

    private:
        MModel& m_model;
        const void* m_owner = nullptr;
        bool m_was = false;
    };
    enum class LiveEditEnd {
        // The gesture's changes are one new step of the history.
        Recorded,
        // The gesture ends where it began: the project is as before it.
        Unchanged,
        // Its changes stay, with no step to take them back.
        Unrecorded,
    };
    // A step recorded counts whoever wrote live; the other ends concern the gesture of the owner alone.
    void endLiveEdit(const void* owner, LiveEditEnd end);
    void finishLiveEdit();
    bool hasLiveEdit(const void* owner) const { return owner && m_liveEdit.owner == owner; }
    // Whether a gesture under way has changed the project: it is the next step to undo, and no redo is
    // left once it is recorded.
    bool hasLiveChanges() const { return m_liveEdit.owner && m_liveEdit.changed; }

    // The two flags are recorded under their member names; an undo or redo sets them back by name.
    NReflection::MObject::Shared get(const std::string& key) override;
    bool set(const std::string& key, const NReflection::MObject::Shared& item) override;
    // The model reads and stores some fields through get and set by name: its copies and walks go by
    // names too.
    bool duplicateItems(const NReflection::MObject::Shared& copy, const NReflection::MObject::Shared& source,
                        bool deep, NReflection::MDuplicateMap& copies) override
    {
        return MContainer::duplicateItems(copy, source, deep, copies);
    }
    bool visitFields(const FieldVisit&, bool) override { return false; }
    using MModelEntity::get;
    using MModelEntity::set;

    // The folder of Path: no trailing "/" except for the root; empty without a path.
    std::string getPathDir() const;
    // A path inside the project folder as "$PROJECT/..." (whole folder names only); any other path in the
    // application's macro form, or as it is.
    std::string makeRelativePath(const std::string& path) const;
    // "$PROJECT/..." resolved against the project folder, then the application's macros; a form that
    // would lead out of its folder gives the empty text.
    std::string makeAbsolutePath(const std::string& path) const;

    std::shared_ptr<NCommand::MCommandVector> getCommands() override;

    // The application and the clipboard are the application's own: the model only refers to them.
    bool isWeakItem(const std::string& key) override;

protected:
    bool replaceItemsRec(ReplaceWalk& walk) override { return MContainer::replaceItemsRec(walk); }

public:
    using MModelEntity::isWeakItem;

    bool addPreference(const std::string& name, const NReflection::MObject::Shared& object);
    // The project's own preference of the name, else the application's.
    NReflection::MObject::Shared getPreference(const std::string& name) const;

    // The project's background queue (process id 1000, one worker), made and started on the first call;
    // none when it cannot be made.
    std::shared_ptr<NProcess::MTaskQueue> getTaskQueue();

    // Writes the project to Path in the compact form of the format its extension names, through a
    // temporary file renamed over the old one; then removes the autosave file. A failed save leaves the
    // old file and the autosave file as they were, and its first error in messages() is the reason (without
    // the path, which the caller names). Modified is the caller's.
    [[nodiscard]] bool save(const ProgressShared& progress);
    // Writes the autosave file when the project is modified and not empty; false when there was nothing
    // to write or the write failed (why is in messages()).
    [[nodiscard]] bool autoSave();
    // The autosave folder, the UUID, "-autosave" and the first extension of the model type.
    std::string getAutoSaveFileName() const;
    // The lock file beside an autosave file: its owner, the running copy whose open project autosaves
    // there, holds its lock.
    static std::string autoSaveLockName(const std::string& autoSaveFile) { return autoSaveFile + ".lock"; }
    // Makes this project the owner of its autosave file, so that no other running copy recovers, deletes
    // or writes it: false when another one owns it, that is, when the identity is in use there. True
    // without an autosave folder. The lock goes with the project, or with its next claim under another
    // identity.
    [[nodiscard]] bool claimAutoSaveFile();
    // Takes over a lock of the autosave file taken before the project was read (a recovery).
    void adoptAutoSaveLock(const std::shared_ptr<NCore::FileLock>& lock);
    void releaseAutoSaveFile();
    // A lock that removes its lock file when it is given up.
    static std::shared_ptr<NCore::FileLock> makeAutoSaveLock();

    virtual std::shared_ptr<MModelLibraries> getLibraries() { return nullptr; }

    // Ends the task queue's process and waits for its threads.
    void destroy() override;

    const NCore::MessageLog& messages() const { return m_messages; }
    void copyMembers(const MModel&) {}

    // The folder token of project-relative paths.
    static constexpr const char* ProjectMacro = "$PROJECT";

private:
    // A new empty command list, made where the command classes are known.
    static std::shared_ptr<NCommand::MCommandVector> newCommandVector();
    bool relayChange(const NReflection::MObject::Shared& source,
                     const NReflection::MObject::Shared& container);
    // The project's undo history, when it has one.
    std::shared_ptr<NReflection::MTransactionStack> history();
    bool isReplayingHistory();
    void writeModified(bool value);
    void noteSaved();
    // A change made now, not by an undo or redo (of the container's items, when it names one): a step
    // away from the saved state when it goes into a new transaction of the history; a change of the
    // gesture under way when it is one; past reach of the history when nothing records it.
    void noteChange(const NReflection::MObject::Shared& container);
    // A new step entered the history after the saved state, or in place of the redo steps that held it.
    void noteNewStep();
    bool isTransactionOpen();

public:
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
    NCore::MessageLog m_messages;
    // Held outside the private record, so that a copy of the model never shares, and never ends, the
    // queue of the model it was made from.
    std::shared_ptr<NProcess::MTaskQueue> m_taskQueue;
    // The same for the lock of the autosave file: a copy owns no autosave file.
    std::shared_ptr<NCore::FileLock> m_autoSaveLock;
    // Where the saved state lies in the history: the steps done since the save (negative: undone), or
    // nowhere once a change left it behind for good. A count and not a transaction, so that the oldest
    // steps may fall off the bounded history without losing the place.
    int64_t m_stepsSinceSave = 0;
    bool m_saveReachable = true;
    // The transaction of the latest change: further changes into it make no new step.
    std::weak_ptr<NReflection::MTransaction> m_lastStep;
    struct LiveEdit
    {
        const void* owner = nullptr;
        std::function<void()> finish;
        LiveEditChanges changes = LiveEditChanges::ItsWrites;
        // Whether one of its writes is under way.
        bool writing = false;
        // Whether it has changed the project yet.
        bool changed = false;
    };
    LiveEdit m_liveEdit;
};

using MModelVectorBase = NReflection::MVector<MModel>;

// The open projects of an application, in the order they were opened.
class MModelVector : public MModelVectorBase
{
    ZAVREK_CLASS(MModelVector, MModelVectorBase, ZAVREK_NO_FIELDS)
};

using MModelCollectionBase = NReflection::MCollection<NReflection::MString, MModel>;

// Projects under text keys; letter case counts.
class MModelCollection : public MModelCollectionBase
{
    ZAVREK_CLASS(MModelCollection, MModelCollectionBase, ZAVREK_NO_FIELDS)
};

} // namespace NModel
