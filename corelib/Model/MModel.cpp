/*
 * Ties a project to its undo history, its files and its background queue. Changes from the
 * contents arrive through the handle methods, pass relayChange, which counts history steps and
 * raises the Modified flag, and then go on to the observers. The flag follows from two values, the
 * signed number of steps since the last save and whether that save can still be reached, so
 * undoing back to the save makes the project unmodified again. Gestures that write before a step
 * records them are held apart as a live edit until they end. Autosaving relies on a lock beside a
 * file named by the project's UUID, so claimAutoSaveFile must succeed before that file is written.
 */
#include "Model/MModel.h"

#include "Core/File.h"
#include "Core/FileLock.h"
#include "Model/MApplication.h"
#include "Model/MModelContext.h"
#include "Process/ApplicationServices.h"
#include "Process/MProcessController.h"
#include "Process/MTaskQueue.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MStringList.h"
#include "Reflection/MTransactionManager.h"
#include "Reflection/MTransactionStack.h"
#include "Reflection/MUUID.h"
#include "Runtime/MPreferenceManager.h"
#include "Serialization/MSerializerFactory.h"

#include <vector>

namespace NModel {

using namespace NReflection;

ZAVREK_DEFINE_CONTAINER_CLASS(MModelItemVector)
ZAVREK_DEFINE_CONTAINER_CLASS(MModelVector)
ZAVREK_DEFINE_CONTAINER_CLASS(MModelCollection)

ZAVREK_DEFINE_CLASS(MModel, "MModelEntity", MModel_FIELDS)

namespace {

std::shared_ptr<MApplication> applicationOf(const MModel& model)
{
    // The model's own application wins over the shared one. Either may be missing, so callers test
    // the result.
    if (auto application = model.getApplication())
        return application;
    return MApplication::Singleton(std::string());
}

} // namespace

ZAVREK_DEFINE_MEMBERS(MModel_MEMBERS, MModel)

MModel::~MModel()
{
    if (m_taskQueue)
        (void)m_taskQueue->terminateProcess();
}

bool MModel::initialize()
{
    MModelEntity::initialize();
    // A new UUID object takes a random value when it is first read: two projects never share an autosave
    // file, and neither does a project read from a file that carries the nil UUID.
    setUUID(MUUID::Create());
    setIsRootOwner(true);
    setModelCommands(newCommandVector());
    setModelItems(MModelItemVector::Create());
    // A model that is initialised again may already have a queue, whose controller is stopped
    // here.
    if (m_taskQueue)
        if (auto controller = m_taskQueue->getController())
            controller->terminate();
    if (auto application = MApplication::Singleton(std::string()))
        setClipboard(application->getClipboard());
    auto preferences = MPreferenceManager::Create();
    preferences->setNotifyOwner(false);
    setPreferences(preferences);
    // Neither the selection nor the preferences are part of the project's content: their changes never
    // make it modified.
    auto context = MModelContext::Create(This());
    context->setNotifyOwner(false);
    setContext(context);
    setIsEmpty(MBoolean::Create(true));
    // Comes after the other setters, so that a change they raise cannot leave the new project
    // modified, and makes the present state the one later steps are counted from.
    setModifiedValue(false);
    return true;
}

bool MModel::isWeakItem(const std::string& key)
{
    return key == "Application" || key == "Clipboard" || MModelEntity::isWeakItem(key);
}

bool MModel::getModifiedValue() const
{
    const auto& modified = getPrivateMModel()->Modified;
    return modified && modified->getValue();
}

bool MModel::setModifiedValue(bool value)
{
    // Raising the flag by hand counts as a change and lowering it counts as a save. During an undo
    // or redo only the flag is written, as followHistory settles the count afterwards.
    if (!isReplayingHistory()) {
        if (value)
            noteChange(nullptr);
        else
            noteSaved();
    }
    writeModified(value);
    return true;
}

void MModel::writeModified(bool value)
{
    auto modified = getPrivateMModel()->Modified;
    // The first write installs the flag object; later ones change that same object in place.
    if (!modified) {
        (void)setModified(MBoolean::Create(value));
        return;
    }
    const MObject::Shared self = shared_from_this();
    // The history gets copies of the old and new values, since the flag object itself is about to
    // change. This must come before setValue, or the old value would be lost.
    if (isShared())
        MTransactionManager::Singleton()->addSetItemAction(
            self, "Modified", MBoolean::Create(modified->getValue()), MBoolean::Create(value));
    modified->setValue(value);
    private_onItemSet("Modified", modified, modified);
}

std::shared_ptr<MTransactionStack> MModel::history()
{
    // Without shared ownership there is no history to ask for, and callers take null as no
    // transaction open and no replay under way.
    return isShared() ? MTransactionStack::Cast(
                            MTransactionManager::Singleton()->getTransactionStack(shared_from_this()))
                      : nullptr;
}

bool MModel::isReplayingHistory()
{
    auto stack = history();
    return stack && stack->isReplaying();
}

void MModel::noteSaved()
{
    // The count is relative to the save: three steps and two undos leave 1, while undoing one step
    // made before the save gives -1.
    m_stepsSinceSave = 0;
    m_saveReachable = true;
    m_lastStep.reset();
    // Saved in the middle of an edit: the rest of that edit is no new step.
    if (auto stack = history())
        if (auto open = stack->getCurrentTransaction(); open && open->isOpen())
            m_lastStep = open;
}

bool MModel::isTransactionOpen()
{
    auto stack = history();
    auto open = stack ? stack->getCurrentTransaction() : nullptr;
    return open && open->isOpen();
}

void MModel::noteChange(const MObject::Shared& container)
{
    auto stack = history();
    auto open = stack ? stack->getCurrentTransaction() : nullptr;
    // Outside a transaction no undo step can take the change back, so the saved state counts as
    // out of reach unless a live edit answers for it. A gesture that does not claim every change
    // answers only for those made under a LiveWrite.
    if (!open || !open->isOpen()) {
        // The gesture under way says when it ends whether a step records it.
        if (m_liveEdit.owner && (m_liveEdit.writing || m_liveEdit.changes == LiveEditChanges::EveryChange))
            m_liveEdit.changed = true;
        else
            m_saveReachable = false;
        return;
    }
    // A container the history does not record keeps its change after an undo, so returning to the
    // saved step would not return to the saved content.
    if (container && !MTransactionManager::Singleton()->isRecording(container)) {
        m_saveReachable = false;
        return;
    }
    // A transaction is one step however many changes it holds: the first change counts it and the
    // rest stop here.
    if (m_lastStep.lock() == open)
        return;
    m_lastStep = open;
    noteNewStep();
}

// With a count of -2 the save lies two redo steps ahead, and a new step discards those. Once the
// save is out of reach, counting stops until noteSaved starts afresh.
void MModel::noteNewStep()
{
    // A new step cuts off the redo steps: the save among them is gone.
    if (m_stepsSinceSave < 0)
        m_saveReachable = false;
    else if (m_saveReachable)
        ++m_stepsSinceSave;
}

void MModel::beginLiveEdit(const void* owner, std::function<void()> finish, LiveEditChanges changes)
{
    // A repeated call by the same owner keeps the gesture as it began, including its noted
    // changes. With a transaction already open, the changes are counted by noteChange as part of
    // that step and need no gesture.
    if (!owner || m_liveEdit.owner == owner || isReplayingHistory() || isTransactionOpen())
        return;
    finishLiveEdit();
    m_liveEdit = LiveEdit();
    m_liveEdit.owner = owner;
    m_liveEdit.finish = std::move(finish);
    m_liveEdit.changes = changes;
}

MModel::LiveWrite::LiveWrite(MModel& model, const void* owner) : m_model(model)
{
    // A write by anyone but the gesture's owner leaves m_owner unset, so the destructor does
    // nothing either.
    if (!owner || model.m_liveEdit.owner != owner)
        return;
    m_owner = owner;
    // The earlier state is restored at the end, so an inner write does not end the outer one's
    // marking.
    m_was = model.m_liveEdit.writing;
    model.m_liveEdit.writing = true;
}

MModel::LiveWrite::~LiveWrite()
{
    // The gesture may have ended inside its write; one that began since is no concern of this write.
    if (m_owner && m_model.m_liveEdit.owner == m_owner)
        m_model.m_liveEdit.writing = m_was;
}

void MModel::endLiveEdit(const void* owner, LiveEditEnd end)
{
    const bool own = owner && m_liveEdit.owner == owner;
    const bool changed = own && m_liveEdit.changed;
    // The changed mark is read before this reset, and the gesture is gone before the flag is
    // written below.
    if (own)
        m_liveEdit = LiveEdit();
    switch (end) {
    case LiveEditEnd::Recorded:
        // Forgetting the last step lets further changes in a transaction still open count as a
        // step of their own.
        m_lastStep.reset();
        noteNewStep();
        break;
    case LiveEditEnd::Unchanged:
        // The gesture's changes may have raised the flag through relayChange. As nothing remains
        // of them, it is worked out again: a project that was at its saved state becomes
        // unmodified, one with two steps since the save stays modified.
        if (changed)
            writeModified(!m_saveReachable || m_stepsSinceSave != 0);
        break;
    case LiveEditEnd::Unrecorded:
        if (changed)
            m_saveReachable = false;
        break;
    }
}

void MModel::finishLiveEdit()
{
    // Copied because the callback normally ends the gesture and clears the field. The closing
    // endLiveEdit then finds no gesture of this owner and changes nothing.
    const void* owner = m_liveEdit.owner;
    if (!owner)
        return;
    // Taken out first: the editor ends the gesture from inside it.
    auto finish = std::move(m_liveEdit.finish);
    m_liveEdit.finish = nullptr;
    if (finish)
        finish();
    // A gesture its editor did not end leaves its changes where no step takes them back.
    endLiveEdit(owner, LiveEditEnd::Unrecorded);
}

void MModel::followHistory(int steps)
{
    // Steps are signed: two steps after a save followed by -2 give 0 and an unmodified project. If
    // the save is out of reach, the project stays modified even at 0.
    m_stepsSinceSave += steps;
    m_lastStep.reset();
    writeModified(!m_saveReachable || m_stepsSinceSave != 0);
}

MObject::Shared MModel::get(const std::string& key)
{
    if (key == "Modified")
        return getModified();
    if (key == "IsEmpty")
        return getIsEmpty();
    return MModelEntity::get(key);
}

bool MModel::set(const std::string& key, const MObject::Shared& item)
{
    if (key == "Modified" || key == "IsEmpty") {
        // Anything but a boolean is refused. The value is taken out of the given object, so that
        // object never becomes the model's flag, and Modified goes through setModifiedValue to
        // keep the step count in line.
        auto flag = MBoolean::Cast(item);
        if (!flag)
            return false;
        if (key == "Modified")
            return setModifiedValue(flag->getValue());
        return setIsEmpty(MBoolean::Create(flag->getValue()));
    }
    return MModelEntity::set(key, item);
}

// Paths.

std::string MModel::getPathDir() const
{
    const std::string path = getPathValue();
    return path.empty() ? std::string() : NCore::File::parentPath(path);
}

std::string MModel::makeRelativePath(const std::string& path) const
{
    const std::string folder = getPathDir();
    if (!folder.empty() && !path.empty()) {
        // The closing slash keeps neighbouring folders apart: with the project in /work/film,
        // /work/film/a.mov becomes relative to it, but /work/film2/a.mov goes on to the
        // application.
        const std::string prefix = folder.back() == '/' ? folder : folder + "/";
        if (path == folder)
            return std::string(ProjectMacro) + "/";
        if (path.compare(0, prefix.size(), prefix) == 0)
            return std::string(ProjectMacro) + "/" + path.substr(prefix.size());
    }
    auto application = applicationOf(*this);
    return application ? application->makeApplicationRelativePath(path) : path;
}

std::string MModel::makeAbsolutePath(const std::string& path) const
{
    std::string result = path;
    const std::string macro = ProjectMacro;
    const std::string folder = getPathDir();
    // The macro counts only when a separator follows it, so a longer name that merely starts with
    // the same text is left to the application. The size test also keeps the index below in range.
    // A project without a path has no folder to put in the macro's place.
    if (!folder.empty() && path.size() > macro.size() && path.compare(0, macro.size(), macro) == 0 &&
        (path[macro.size()] == '/' || path[macro.size()] == '\\')) {
        // Stored Windows forms read their backslashes as separators.
        std::string rest = path.substr(macro.size() + 1);
        for (char& c : rest)
            if (c == '\\')
                c = '/';
        std::vector<std::string> parts;
        // A rest that cannot be collapsed gives an empty path, not one made from the raw text.
        if (!NProcess::ApplicationServices::collapseRelativePath(rest, parts))
            return std::string();
        return (folder.back() == '/' ? folder : folder + "/") +
               NProcess::ApplicationServices::joinPath(parts);
    }
    auto application = applicationOf(*this);
    return application ? application->makeApplicationAbsolutePath(result) : result;
}

// Preferences.

bool MModel::addPreference(const std::string& name, const MObject::Shared& object)
{
    auto preferences = getPreferences();
    return preferences && object && preferences->addPreference(name, object);
}

MObject::Shared MModel::getPreference(const std::string& name) const
{
    auto preferences = getPreferences();
    // The project's own preference hides the application's of the same name.
    if (preferences && preferences->hasPreference(name))
        return preferences->getPreference(name);
    auto application = applicationOf(*this);
    return application ? application->getPreference(name) : nullptr;
}

// The task queue.

std::shared_ptr<NProcess::MTaskQueue> MModel::getTaskQueue()
{
    // The queue is made on first use. A failed attempt stores nothing, so the next call tries
    // again.
    if (m_taskQueue)
        return m_taskQueue;
    auto controller = NProcess::MProcessController::Create();
    // Made by name, as a product's own queue type could be; the core's type is registered here at the
    // latest.
    NProcess::MTaskQueue::Class();
    auto process = NProcess::MProcess::CreateLiveProcess("MTaskQueue", 1000, controller, 1);
    auto type = process ? process->getType() : nullptr;
    auto queue = std::dynamic_pointer_cast<NProcess::MTaskQueue>(process);
    // Both the C++ class and the registered type must fit, as the process was made from a name.
    // One that does not fit is terminated here, since nobody else would hold it.
    if (!queue || !type || !type->is(NProcess::MTaskQueue::Class())) {
        if (process)
            (void)process->terminateProcess();
        m_messages.addError("The background queue of the project could not be started.");
        return nullptr;
    }
    queue->setNotifyAll(false);
    queue->setRandomOrderValue(false);
    if (auto own = queue->getController())
        own->start();
    m_taskQueue = queue;
    return m_taskQueue;
}

void MModel::destroy()
{
    if (m_taskQueue)
        (void)m_taskQueue->terminateProcess();
}

// Saving.

std::string MModel::getAutoSaveFileName() const
{
    auto application = applicationOf(*this);
    // An empty answer means there is nowhere to autosave, which callers test for. Otherwise a
    // folder /auto, an identity U and an extension .x give /auto/U-autosave.x.
    const std::string folder = application ? application->getProductUserAutoSaveDir() : std::string();
    // Never a name relative to the working folder.
    if (!NCore::File::isAbsolute(folder))
        return std::string();
    auto uuid = getUUID();
    const std::string identity = uuid ? uuid->getString() : MUUID::ToString(MUUID::random());
    std::string extension;
    auto type = getType();
    auto attribute = type ? type->findDecoration(Attribute::CustomExtension) : nullptr;
    if (attribute && attribute->isScalar()) {
        auto list = MStringList::CreateFromString(attribute->toString());
        if (list && list->getItemCount() > 0)
            extension = list->getItem(0);
    }
    // The extension is the model type's own text; it never names another folder.
    if (extension.find('/') != std::string::npos)
        extension.clear();
    return (folder.back() == '/' ? folder : folder + "/") + identity + "-autosave" + extension;
}

std::shared_ptr<NCore::FileLock> MModel::makeAutoSaveLock()
{
    // The deleter unlocks before it frees the lock, so the claim lasts until the last holder lets
    // go, whether that is this model or whoever handed the lock over.
    return std::shared_ptr<NCore::FileLock>(new NCore::FileLock, [](NCore::FileLock* lock) {
        lock->unlock(true);
        delete lock;
    });
}

bool MModel::claimAutoSaveFile()
{
    const std::string file = getAutoSaveFileName();
    if (file.empty())
        return true;
    const std::string lockName = autoSaveLockName(file);
    // A claim already held for this name is enough. After a change of UUID the name differs, and a
    // new lock is needed.
    if (m_autoSaveLock && m_autoSaveLock->isLocked() && m_autoSaveLock->path() == lockName)
        return true;
    (void)NCore::File::createParentDir(file);
    auto lock = makeAutoSaveLock();
    if (!lock->tryLock(lockName))
        return false;
    // The previous lock is let go only here, once the new one is held, so a failed claim leaves
    // the earlier one in place.
    m_autoSaveLock = lock;
    return true;
}

void MModel::adoptAutoSaveLock(const std::shared_ptr<NCore::FileLock>& lock)
{
    // A lock that is not held protects nothing and must not replace one that is.
    if (lock && lock->isLocked())
        m_autoSaveLock = lock;
}

void MModel::releaseAutoSaveFile()
{
    m_autoSaveLock.reset();
}

bool MModel::save(const ProgressShared& progress)
{
    // The file holds the end of a gesture under way, and the saved state lies after its step.
    finishLiveEdit();
    m_messages.clear();
    const std::string path = getPathValue();
    if (path.empty()) {
        m_messages.addError("The project has no file to be saved to.");
        return false;
    }
    NCore::MessageLog error;
    // A failed write returns before the autosave file is removed, so that copy remains. The
    // Modified flag is not lowered by this method itself.
    if (!MSerializerFactory::Singleton()->write(path, shared_from_this(), progress, "compact", &error)) {
        // The reason alone, which the save command adds to the file it names.
        m_messages.addError(error.empty() ? std::string("the file could not be written")
                                          : error.firstError());
        return false;
    }
    const std::string autosave = getAutoSaveFileName();
    if (!autosave.empty())
        (void)NCore::File::removeFile(autosave);
    return true;
}

bool MModel::autoSave()
{
    m_messages.clear();
    // With nothing worth saving the answer is false without a message, while the failures below
    // each leave one.
    if (!getModifiedValue() || getIsEmptyValue())
        return false;
    const std::string path = getAutoSaveFileName();
    if (path.empty()) {
        m_messages.addError("There is no autosave folder.");
        return false;
    }
    (void)NCore::File::createParentDir(path);
    // Another running copy has a project of this identity open and autosaves it there: this one takes an
    // identity of its own rather than write over that file.
    std::string target = path;
    // At most eight new identities are tried, which makes nine claims with the first. The target
    // is named again after each change, so that the file written is the one whose lock is held.
    for (int attempt = 0; !claimAutoSaveFile(); ++attempt) {
        if (attempt == 8) {
            m_messages.addError("The autosave file " + path + " is in use by another running copy.");
            return false;
        }
        setUUID(MUUID::Create(MUUID::random()));
        target = getAutoSaveFileName();
    }
    NCore::MessageLog error;
    if (!MSerializerFactory::Singleton()->write(target, shared_from_this(), nullptr, "compact", &error)) {
        m_messages.addError("The project could not be autosaved to " + target +
                            (error.empty() ? "." : ": " + error.errorText()));
        return false;
    }
    return true;
}

// Change relay.

bool MModel::relayChange(const MObject::Shared& source, const MObject::Shared& container)
{
    // The model's own changes, such as writing its Modified flag, are no edits of the content.
    // Counting them would make the project modified again just after a save.
    if (!source || source.get() == this)
        return false;
    // An undo or redo says where it left the project when it is through.
    if (!isReplayingHistory()) {
        // Called even when the flag is already up, because each new transaction must still be
        // counted. It comes before the flag is written.
        noteChange(container);
        if (!getModifiedValue())
            writeModified(true);
    }
    // Any change in the contents, also one made by an undo or redo, ends the empty state, and
    // autoSave passes over a project only while that lasts.
    if (getIsEmptyValue())
        setIsEmptyValue(false);
    return true;
}

bool MModel::handleChange(const MObject::Shared& source, const MObject::Shared& container,
                          const std::string& key, const MObject::Shared& item)
{
    // The result is not used: observers also hear of changes that relayChange passes over, and
    // they are told after the flags are up to date. Inserts and removals follow the same order.
    relayChange(source, container);
    notifyChangeObservers(shared_from_this(), container, key, item);
    return false;
}

bool MModel::handleInsert(const MObject::Shared& source, const MObject::Shared& container, uint64_t position,
                          const std::string& key, const MObject::Shared& item)
{
    relayChange(source, container);
    notifyInsertObservers(shared_from_this(), container, position, key, item);
    return false;
}

bool MModel::handleRemove(const MObject::Shared& source, const MObject::Shared& container,
                          const std::string& key, const MObject::Shared& item)
{
    relayChange(source, container);
    notifyRemoveObservers(shared_from_this(), container, key, item);
    return false;
}

} // namespace NModel
