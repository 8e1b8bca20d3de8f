#pragma once

#include "Core/MessageLog.h"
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

// Field types are named unqualified in the field lists: the name is the registered type name.
using NProcess::MCommandHistoryManager;
using NProcess::MOperationPresetLibrary;
using NReflection::MPreferenceManager;

#define MApplication_FIELDS(F, C)                                                                            \
    F(C, OBJECT, OperationPresetsLibrary, MOperationPresetLibrary)                                           \
    F(C, OBJECT, CommandHistoryManager, MCommandHistoryManager)                                              \
    F(C, OBJECT, Preferences, MPreferenceManager)

// Members that are kept and announced like fields but never written to a file.
#define MApplication_MEMBERS(F, C)                                                                           \
    F(C, OBJECT, TranslationManager, NReflection::MTranslationManager)                                       \
    F(C, OBJECT, Clipboard, NReflection::MObject)

// The root object of the running program: the open models, the operation presets, the command history,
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
    // Atomic writes: a failed save leaves the old file and is reported in messages().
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

    // The model type the "Custom.ModelType" attribute of the application's type names, or none.
    virtual std::shared_ptr<NReflection::MType> getModelType();

    const NCore::MessageLog& messages() const { return m_messages; }
    void clearMessages() { m_messages.clear(); }

    void copyMembers(const MApplication&) {}

private:
    std::string userFilePath(const char* fileName) const;
    // Reads a user file whose root must be of the expected class: the object, or none (missing file,
    // damaged file, other class).
    bool loadUserFile(const char* fileName, const std::shared_ptr<NReflection::MType>& expected,
                      NReflection::MObject::Shared& object);
    bool saveUserFile(const char* fileName, const NReflection::MObject::Shared& object, const char* options);

    NCore::MessageLog m_messages;
};

} // namespace NModel
