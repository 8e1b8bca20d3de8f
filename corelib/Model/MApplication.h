#pragma once

#include "Core/MessageLog.h"
#include "Model/MUserFileMerger.h"
#include "Reflection/MCompound.h"
#include "Reflection/MString.h"

#include <string>

namespace NReflection {
class MPreferenceManager;
class MTranslationManager;
} // namespace NReflection

namespace NProcess {
class MCommandHistoryManager;
class MOperationPresetLibrary;
} // namespace NProcess

namespace NCommand {
class MCommandVector;
}

namespace NModel {

class MModel;
class MModelVector;

// Field types are named unqualified in the field lists: the name is the registered type name.
using NProcess::MCommandHistoryManager;
using NProcess::MOperationPresetLibrary;
using NReflection::MPreferenceManager;

#define MApplication_FIELDS(F, C)                                                                            \
    F(C, OBJECT, Models, MModelVector)                                                                       \
    F(C, OBJECT, OperationPresetsLibrary, MOperationPresetLibrary)                                           \
    F(C, OBJECT, CommandHistoryManager, MCommandHistoryManager)                                              \
    F(C, OBJECT, Preferences, MPreferenceManager)

// Members that are kept and announced like fields but never written to a file.
#define MApplication_MEMBERS(F, C)                                                                           \
    F(C, OBJECT, TranslationManager, NReflection::MTranslationManager)                                       \
    F(C, OBJECT, Clipboard, NReflection::MObject)

// The root object of the running program: the open models (the program's own application type makes the
// "Models" vector; every model operation needs it), the operation presets, the command history,
// the preferences, the translation and the clipboard. It owns the user's folders and the three user files
// (preferences, presets and history) and turns paths into their macro forms and back. One instance per
// run, made by the program through Singleton once every package is defined; set up, shut down and its
// files read and written on the GUI thread.
class MApplication : public NReflection::MCompound
{
    ZAVREK_CLASS(MApplication, NReflection::MCompound, MApplication_FIELDS,
                 MApplication_MEMBERS(ZAVREK_PRIVATE_MEMBER, MApplication)
                     std::shared_ptr<NReflection::MString>
                         Language;)

public:
    MApplication_MEMBERS(ZAVREK_FIELD_DECL, MApplication)

        static constexpr const char* PreferencesFileName = "Preferences.qor";
    static constexpr const char* PresetsFileName = "Presets.qop";
    static constexpr const char* HistoryFileName = "History.qoh";

    // The application of the run. The first call with the name of an application type creates it and
    // sets it up; any call with an empty name, or after the creation, answers the holder as it is.
    static Shared& Singleton(const std::string& typeName);

    bool initialize() override;

    // Creates the user folders and loads the user files, with empty objects in place of missing or
    // damaged ones (a damaged file is kept aside and reported, never overwritten). Always true.
    bool setup();
    // Saves the preferences and the command history, then ends every background process of the engine and
    // joins its threads. Always true.
    bool shutdown();

    // True when the file was read whole; a file holding another class is left aside (true, nothing
    // stored). Why a read failed is in messages().
    [[nodiscard]] bool loadPreferences();
    [[nodiscard]] bool loadPresetLibrary();
    [[nodiscard]] bool loadCommandHistoryManager();
    // Atomic writes: a failed save leaves the old file and is reported in messages(). The presets and the
    // history are shared with other running copies: under the lock of their lock file (the file's name
    // and ".lock") what another copy wrote since is read again and merged in first (MUserFileMerger).
    [[nodiscard]] bool savePreferences();
    [[nodiscard]] bool savePresetLibrary();
    [[nodiscard]] bool saveCommandHistoryManager();

    // Folders, each ending in "/", or the empty text when not known.
    std::string getProductUserDataDir() const;
    std::string getProductUserAutoSaveDir() const;
    std::string getProductUserCacheDir() const;
    std::string getProductUserDocumentsDir() const;
    std::string getProductInstallDir() const;
    std::string getApplicationLanguageDir() const;

    // The language set last; empty before the first setLanguage.
    std::string getLanguage() const;
    std::string getLanguageFile() const;
    // Loads the translation of the language. A name that is empty or holds anything but letters, digits,
    // "_" and "-" (a separator, "..") is refused and reported; the language stays as it was.
    [[nodiscard]] bool setLanguage(const std::string& language);

    // A path below the installation or the documents folder in its macro form ("$TARNE/...",
    // "$MYDOCUMENTS/..."), and back; other texts unchanged.
    std::string makeApplicationRelativePath(const std::string& path) const;
    std::string makeApplicationAbsolutePath(const std::string& path) const;

    bool addPreference(const std::string& key, const NReflection::MObject::Shared& object);
    NReflection::MObject::Shared getPreference(const std::string& key) const;

    // One new command of every command type associated with the application's type.
    std::shared_ptr<NCommand::MCommandVector> getCommands() override;

    // The open models.
    using ModelShared = std::shared_ptr<MModel>;
    ModelShared getModel(uint64_t index) const;
    uint64_t getModelCount() const;
    bool hasModel(uint64_t index) const;
    bool addModel(const ModelShared& model);
    bool setModel(uint64_t index, const ModelShared& model);
    bool removeModel(uint64_t index);
    bool acceptsModel(const ModelShared& model) const;
    // Whether an open model bears the name, exactly.
    bool hasModelName(const std::string& name) const;
    // The open model whose file is the one the path names (NCore::File::isSameFile); none when no open
    // model has that file.
    ModelShared findModelOfFile(const std::string& path) const;
    // Gives the model a new UUID when another open model has its UUID (a project opened twice, or a copy
    // of a project file opened beside it), or when another running copy owns the autosave file of its UUID,
    // so that no two open projects share an autosave file; the model then owns its autosave file
    // (MModel::claimAutoSaveFile). True when the UUID was changed. addModel and setModel do it themselves;
    // code that puts a model into "Models" directly calls it first.
    bool giveDistinctIdentity(const ModelShared& model) const;

    // New models through the model factory, not yet added to "Models": of the type for the file's
    // extension, of the given type, or of the application's model type named after its type and the
    // number of open models. None when no such model type exists.
    ModelShared createModel(const std::string& path);
    ModelShared createModel(const std::shared_ptr<NReflection::MType>& type, const std::string& path,
                            const std::string& name);
    ModelShared createModel();

    // Models added to, set in or removed from "Models" are told to the application's observers; a removed
    // model's undo history is dropped.
    bool handleChange(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, const std::string& key,
                      const NReflection::MObject::Shared& item) override;
    bool handleInsert(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, uint64_t position,
                      const std::string& key, const NReflection::MObject::Shared& item) override;
    bool handleRemove(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, const std::string& key,
                      const NReflection::MObject::Shared& item) override;

    // The model type the "Custom.ModelType" attribute of the application's type names, or none.
    virtual std::shared_ptr<NReflection::MType> getModelType();

    const NCore::MessageLog& messages() const { return m_messages; }
    void clearMessages() { m_messages.clear(); }

    // A file that was read with objects left out (their classes' packages are not loaded) is copied
    // beside itself before anything can be saved over it, so that what it held is not lost: the copy is
    // path + ".kept" (or path + "_N.kept"), or an earlier copy with the same bytes. The path of the copy,
    // or the empty text when none could be made.
    static std::string keepCopyOf(const std::string& path);
    // The text that tells the user what a read left out and where the file was kept.
    static std::string describeLeftOut(const std::string& path, const NCore::MessageLog& read,
                                       const std::string& kept);
    // How long a save waits for another running copy to finish with a shared user file.
    static constexpr int UserFileLockTimeoutMs = 10000;
    // The most entries a history list holds after a merge: the ten that the project commands keep, and
    // the one that each recording adds before it trims.
    static constexpr uint64_t HistoryMergeLimit = 11;

    void copyMembers(const MApplication&) {}

private:
    std::string userFilePath(const char* fileName) const;
    // Reads a user file whose root must be of the expected class: the object, or none (missing file,
    // damaged file, other class).
    bool loadUserFile(const char* fileName, const std::shared_ptr<NReflection::MType>& expected,
                      NReflection::MObject::Shared& object);
    bool saveUserFile(const char* fileName, const NReflection::MObject::Shared& object, const char* options);
    // Writes a user file that other running copies share: under its lock, what the file holds now is
    // merged in first, and what was written is remembered as the base of the next merge.
    template <class Object, class Merge, class Remember>
    bool saveSharedUserFile(const char* fileName, const std::shared_ptr<Object>& object, Merge merge,
                            Remember remember);
    // Reads the shared user file again, as it stands, for a merge; none when it is missing or unreadable.
    NReflection::MObject::Shared rereadUserFile(const char* fileName,
                                                const std::shared_ptr<NReflection::MType>& expected);

    NCore::MessageLog m_messages;
    // What the shared user files held when this copy last read or wrote them.
    MUserFileMerger::PresetBase m_presetBase;
    MUserFileMerger::HistoryBase m_historyBase;
};

} // namespace NModel
