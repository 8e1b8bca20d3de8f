/*
 * Holds what one run of the program shares: the open projects, the clipboard, and the user files
 * for preferences, operation presets and command history. Singleton creates the object by type
 * name and runs setup, which makes the folders, installs the folder services and loads the user
 * files, with new objects in place of what cannot be loaded. Presets and history are saved by a
 * locked reread, merge and write, because several running copies may share them. Failures with
 * user files are collected in m_messages. The handle methods pass changes in the project list on
 * to the application's observers.
 */
#include "Model/MApplication.h"

#include "Core/Configuration.h"
#include "Core/File.h"
#include "Core/FileLock.h"
#include "Model/MClipboard.h"
#include "Model/MCommandHistoryManager.h"
#include "Model/MModel.h"
#include "Model/MModelFactory.h"
#include "Model/MOperationPresetLibrary.h"
#include "Process/ApplicationServices.h"
#include "Process/MProcess.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MTransactionManager.h"
#include "Reflection/MUUID.h"
#include "Runtime/MComponent.h"
#include "Runtime/MPackage.h"
#include "Runtime/MPreferenceManager.h"
#include "Runtime/MProduct.h"
#include "Runtime/MTranslationManager.h"
#include "Serialization/MSerializerFactory.h"
#include "Serialization/QobReader.h"

#include <cstdio>
#include <mutex>

namespace NModel {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MApplication, "MCompound", MApplication_FIELDS,
                    MSerializerFactory::Singleton()->defineSerializerAlias("qor", "qoz");)

namespace {

// The product of the component whose package defined the application's type, found without the console
// note that an object of no package prints.
std::shared_ptr<MProduct> applicationProduct(const MApplication& application)
{
    // Any link of the chain may be missing, and a gap anywhere gives null; the folder methods then
    // fall back to the user data folder or to an empty text.
    auto type = application.getType();
    auto package = type ? type->getPackage() : nullptr;
    auto component = package ? package->getComponent() : nullptr;
    return component ? component->getProduct() : nullptr;
}

// What the parameters and the other lower layers ask of the application: its folders and preferences.
// Workers may ask at any time, so the application is held weakly and read under a lock; once it is gone the
// default answers come back.
class ApplicationFolderServices : public NProcess::ApplicationServices
{
public:
    explicit ApplicationFolderServices(const std::shared_ptr<MApplication>& application)
        : m_application(application)
    {
    }

    std::string getProductName() const override
    {
        // The strong pointer keeps the application alive to the end of the call, even if its last
        // other owner lets go of it meanwhile.
        auto application = m_application.lock();
        if (!application)
            return NProcess::ApplicationServices::getProductName();
        std::lock_guard<std::mutex> lock(m_mutex);
        auto product = applicationProduct(*application);
        // An application without a product answers with an empty name; the default of the base
        // class is only for an application that is gone.
        return product ? product->getNameValue() : std::string();
    }
    std::string getInstallDir() const override
    {
        auto application = m_application.lock();
        if (!application)
            return NProcess::ApplicationServices::getInstallDir();
        std::lock_guard<std::mutex> lock(m_mutex);
        return application->getProductInstallDir();
    }
    std::string getDocumentsDir() const override
    {
        auto application = m_application.lock();
        if (!application)
            return NProcess::ApplicationServices::getDocumentsDir();
        std::lock_guard<std::mutex> lock(m_mutex);
        return application->getProductUserDocumentsDir();
    }
    std::shared_ptr<MPreferenceManager> getPreferences() const override
    {
        auto application = m_application.lock();
        // The default preferences stand in both when the application is gone and when it holds
        // none yet, as during setup before the preferences file has been loaded.
        auto preferences = application ? application->getPreferences() : nullptr;
        return preferences ? preferences : NProcess::ApplicationServices::getPreferences();
    }

private:
    std::weak_ptr<MApplication> m_application;
    // Makes the name and folder queries that come through one service object take turns; mutable
    // because the getters are const.
    mutable std::mutex m_mutex;
};

// A language name becomes part of a file name: letters, digits, "_" and "-" only.
bool isLanguageName(const std::string& name)
{
    // The allowed set has no dot and no slash, so a name cannot lead out of the language folder:
    // "pt-BR" passes, "../x" does not. The length bound keeps the file name that is built from it
    // short.
    if (name.empty() || name.size() > 64)
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-'))
            return false;
    return true;
}

std::string withTrailingSlash(const std::string& folder)
{
    // An empty folder stays empty: with a slash added it would name the root of the file system.
    // "/opt/app" becomes "/opt/app/", and a folder that already ends in a slash is left alone.
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

} // namespace

ZAVREK_DEFINE_MEMBERS(MApplication_MEMBERS, MApplication)

MApplication::Shared& MApplication::Singleton(const std::string& typeName)
{
    // The type name counts only until an application exists; later calls return the same one
    // whatever they pass, and an empty name asks without creating. The holder is returned by
    // reference, so a caller can also reset it.
    static Shared holder;
    if (holder || typeName.empty())
        return holder;
    auto object = MObjectFactory::Singleton()->createObject(typeName);
    auto type = object ? object->getType() : nullptr;
    // An object of any other class is dropped and the holder stays empty, so a later call with a
    // fitting name can still succeed.
    if (type && type->is(Class()))
        holder = std::dynamic_pointer_cast<MApplication>(object);
    // The holder is filled before setup runs, so code that setup reaches and that asks for the
    // singleton gets this object and does not create a second one.
    if (holder)
        (void)holder->setup();
    return holder;
}

bool MApplication::initialize()
{
    MCompound::initialize();
    setIsRootOwner(true);
    setIsSerializable(false);
    // The one clipboard of the run: every project refers to it, so what is cut in one can be pasted in
    // another.
    auto clipboard = MClipboard::Create();
    // What is cut or copied changes no project and nothing the application holds.
    clipboard->setNotifyOwner(false);
    // Set here and not in setup, so that the clipboard is there before any user file is loaded or
    // project added.
    setClipboard(clipboard);
    return true;
}

// Folders.

std::string MApplication::getProductUserDataDir() const
{
    auto product = applicationProduct(*this);
    return product ? product->getProductUserDataDir() : NCore::Configuration::getUserDataDir();
}

std::string MApplication::getProductUserAutoSaveDir() const
{
    if (auto product = applicationProduct(*this))
        return product->getProductUserAutoSaveDir();
    const std::string data = getProductUserDataDir();
    // The name is joined without a separator, so the data folder has to end in a slash: "/data/"
    // gives "/data/Autosave/". An empty data folder gives an empty text, since "Autosave/" alone
    // would lie below the working folder.
    return data.empty() ? std::string() : data + "Autosave/";
}

std::string MApplication::getProductUserCacheDir() const
{
    if (auto product = applicationProduct(*this))
        return product->getProductUserCacheDir();
    const std::string data = getProductUserDataDir();
    return data.empty() ? std::string() : data + "Cache/";
}

std::string MApplication::getProductUserDocumentsDir() const
{
    if (auto product = applicationProduct(*this))
        return product->getProductUserDocumentsDir();
    const std::string data = getProductUserDataDir();
    return data.empty() ? std::string() : data + "MyDocuments/";
}

std::string MApplication::getProductInstallDir() const
{
    auto product = applicationProduct(*this);
    return product ? withTrailingSlash(product->getProductInstallDir()) : std::string();
}

std::string MApplication::getApplicationLanguageDir() const
{
    const std::string install = getProductInstallDir();
    // Without an installation folder there is no language folder: never one below the working folder.
    return install.empty() ? std::string() : install + "language/";
}

// Set-up and shut-down.

bool MApplication::setup()
{
    // An empty or relative folder is skipped, as it would be created below whatever the working
    // folder happens to be. A folder that cannot be created does not stop the set-up; what needs
    // it later fails on its own.
    for (const std::string& folder : {getProductUserDataDir(), getProductInstallDir(),
                                      getProductUserAutoSaveDir(), getProductUserCacheDir()})
        if (NCore::File::isAbsolute(folder))
            (void)NCore::File::createDir(folder);

    // Installed before the user files are read, so that objects created while loading can already
    // ask for the application's folders. The services hold the application weakly and so do not
    // keep it alive.
    NProcess::ApplicationServices::install(std::make_shared<ApplicationFolderServices>(This()));

    (void)loadPreferences();
    // Tests the property and not the result of the load: a missing file, a damaged one and one
    // with an object of another class all leave it unset, and a new object fills the gap. After
    // setup the preferences, the preset library and the command history are therefore present. The
    // two blocks below work the same way.
    if (!getPreferences())
        setPreferences(MPreferenceManager::Create());

    (void)loadPresetLibrary();
    if (!getOperationPresetsLibrary()) {
        auto library = NProcess::MOperationPresetLibrary::Create();
        library->setApplication(This());
        setOperationPresetsLibrary(library);
    }

    (void)loadCommandHistoryManager();
    if (!getCommandHistoryManager()) {
        auto history = NProcess::MCommandHistoryManager::Create();
        history->setApplication(This());
        setCommandHistoryManager(history);
    }
    return true;
}

// Both files are written while the objects they come from are still whole, and only then are the
// processes ended. A save that fails leaves its error in m_messages and does not hold up the
// shut-down.
bool MApplication::shutdown()
{
    (void)savePreferences();
    (void)saveCommandHistoryManager();
    // Task queues, renderers and exports run on threads of their own that reach model objects and the
    // singletons; they all end here, before anything they use is destroyed.
    // A thread still running at the bound is reported here.
    (void)NProcess::MProcess::terminateAllProcesses(&m_messages);
    return true;
}

// User files.

std::string MApplication::userFilePath(const char* fileName) const
{
    // The folder has to bring its own trailing slash. An empty result means that there is no place
    // for user files; loading then finds nothing, and saving reports an error.
    const std::string folder = getProductUserDataDir();
    return folder.empty() ? std::string() : folder + fileName;
}

// Reads one user file and hands its object out only if the whole file was read and the object is
// of the expected class or one derived from it. In the other cases the object stays empty, which
// is what the callers go by when they decide whether to take it over.
bool MApplication::loadUserFile(const char* fileName, const std::shared_ptr<MType>& expected,
                                MObject::Shared& object)
{
    object.reset();
    const std::string path = userFilePath(fileName);
    // A file that does not exist is the normal case of a first run, so it leaves no message.
    if (path.empty() || !NCore::File::exists(path))
        return false;
    NCore::MessageLog error;
    MObject::Shared read;
    // Read into a local first, so that an object of the wrong class never reaches the caller.
    const bool whole = MSerializerFactory::Singleton()->read(path, read, nullptr, &error);
    auto type = read ? read->getType() : nullptr;
    const bool expectedClass = type && type->is(expected);
    if (whole && expectedClass) {
        object = read;
        // Objects of classes whose packages are not loaded were left out: the file as it was stays beside
        // the one that the next save writes, so that they come back with their packages.
        if (error.count(NCore::MessageLog::Severity::Warning) != 0)
            m_messages.addWarning(describeLeftOut(path, error, keepCopyOf(path)));
        return true;
    }
    // Whatever the file holds stays as it is, under a name of its own, so that the save that follows
    // never writes over what the user may still want back.
    const std::string aside = NCore::File::uniqueFileName(path + ".damaged", 1, false);
    // Renaming takes the file out of the way of the next save without copying its content. The
    // outcome only changes the end of the message, which names the new file when there is one.
    const bool kept = !aside.empty() && std::rename(path.c_str(), aside.c_str()) == 0;
    std::string text =
        whole ? "The file " + path + " holds " + (type ? type->getNameValue() : "no object") + " where " +
                    expected->getNameValue() + " is expected"
              : "The file " + path + " could not be read" + (error.empty() ? "" : ": " + error.errorText());
    text +=
        kept ? "; it was kept as " + aside + " and empty settings are used." : "; empty settings are used.";
    m_messages.addError(text);
    return whole;
}

// Copies the file beside itself and returns the name of the copy, or an empty text if there is
// none. For a file "p" the names tried are "p.kept", "p_1.kept", "p_2.kept" and so on.
std::string MApplication::keepCopyOf(const std::string& path)
{
    std::string content;
    if (!NCore::File::readFile(path, content))
        return std::string();
    const std::string base = path;
    std::string candidate = base + ".kept";
    for (int number = 1; NCore::File::exists(candidate); ++number) {
        std::string earlier;
        // An earlier copy with the same content is used again; otherwise each start with the same
        // missing package would add one more copy.
        if (NCore::File::readFile(candidate, earlier) && earlier == content)
            return candidate;
        // Bounds the search, as each name already taken costs the reading of a whole file.
        if (number > 1000)
            return std::string();
        candidate = base + "_" + std::to_string(number) + ".kept";
    }
    return NCore::File::copyFile(path, candidate) ? candidate : std::string();
}

// Builds one message from the warnings of a read. The log has to hold at least one warning, which
// both callers check first, because the last character of the list is taken off afterwards.
std::string MApplication::describeLeftOut(const std::string& path, const NCore::MessageLog& read,
                                          const std::string& kept)
{
    std::string text = "The file " + path + " was not read whole:";
    bool packagesMissing = false;
    for (const auto& warning : read.texts(NCore::MessageLog::Severity::Warning)) {
        text += " " + warning + ";";
        packagesMissing = packagesMissing || warning.find(QobReader::LeftOutMark) != std::string::npos;
    }
    // Takes off the semicolon behind the last warning: the warnings "a" and "b" have given "whole:
    // a; b;" and become "whole: a; b".
    text.pop_back();
    if (kept.empty())
        return text + ". No copy of the file could be kept.";
    text += ". The file as it was is kept as " + kept;
    // Values that kept their defaults do not come back by themselves; objects of a missing package do.
    return text + (packagesMissing ? "; it reads whole again once the missing packages are loaded." : ".");
}

// Writes one object to its user file. A null object is refused without a message, while a missing
// folder and a failed write both leave an error; without a folder the message has only the bare
// file name to show.
bool MApplication::saveUserFile(const char* fileName, const MObject::Shared& object, const char* options)
{
    if (!object)
        return false;
    const std::string path = userFilePath(fileName);
    NCore::MessageLog error;
    if (!path.empty() && MSerializerFactory::Singleton()->write(path, object, nullptr, options, &error))
        return true;
    m_messages.addError("The file " + (path.empty() ? std::string(fileName) : path) +
                        " could not be written" + (error.empty() ? "." : ": " + error.errorText()));
    return false;
}

bool MApplication::loadPreferences()
{
    MObject::Shared object;
    const bool read = loadUserFile(PreferencesFileName, MPreferenceManager::Class(), object);
    if (auto preferences = std::dynamic_pointer_cast<MPreferenceManager>(object))
        setPreferences(preferences);
    return read;
}

bool MApplication::loadPresetLibrary()
{
    MObject::Shared object;
    const bool read = loadUserFile(PresetsFileName, NProcess::MOperationPresetLibrary::Class(), object);
    if (auto library = std::dynamic_pointer_cast<NProcess::MOperationPresetLibrary>(object)) {
        // Every name operation of the library relies on its root directory; a file without one gets an
        // empty one.
        auto root = library->getOperationPresets();
        // Mended before the library is handed on and before its state is taken below, so that the
        // remembered base belongs to the library as it is used.
        if (!root || !std::dynamic_pointer_cast<NProcess::MOperationPresetDirectory>(root))
            library->setOperationPresets(NProcess::MOperationPresetDirectory::Create());
        library->setApplication(This());
        setOperationPresetsLibrary(library);
        // The state as it was read, handed to the merge of the next save together with our library
        // and the file's. Without a loaded file the base keeps its initial value until the first
        // save that succeeds.
        m_presetBase = MUserFileMerger::presetState(*library);
    }
    return read;
}

bool MApplication::loadCommandHistoryManager()
{
    MObject::Shared object;
    const bool read = loadUserFile(HistoryFileName, NProcess::MCommandHistoryManager::Class(), object);
    if (auto history = std::dynamic_pointer_cast<NProcess::MCommandHistoryManager>(object)) {
        history->setApplication(This());
        setCommandHistoryManager(history);
        // Taken right after loading, before any command of this run can add to the history, so
        // that it describes the file and not our own changes.
        m_historyBase = MUserFileMerger::historyState(*history);
    }
    return read;
}

bool MApplication::savePreferences()
{
    // Written without the lock and the merge that presets and history go through: of several
    // running copies, the one that saves last decides what the file holds.
    return saveUserFile(PreferencesFileName, getPreferences(), "");
}

// Reads the present content of a shared file for a merge, as another copy may have written it
// since this one loaded it. Null means that there is nothing to merge: no folder, no file, or a
// content that cannot be read as the expected type.
MObject::Shared MApplication::rereadUserFile(const char* fileName, const std::shared_ptr<MType>& expected)
{
    const std::string path = userFilePath(fileName);
    MObject::Shared object;
    NCore::MessageLog log;
    if (path.empty() || !NCore::File::isFile(path) ||
        !MSerializerFactory::Singleton()->readAs(path, expected, object, nullptr, &log))
        return nullptr;
    // What this copy cannot read whole it does not merge from; the file itself is kept when it has
    // objects this copy leaves out.
    if (log.count(NCore::MessageLog::Severity::Warning) != 0)
        m_messages.addWarning(describeLeftOut(path, log, keepCopyOf(path)));
    return object;
}

namespace {

// Holds the lock of a shared user file for one merge and write; the lock file stays for the next one.
bool lockUserFile(NCore::FileLock& lock, const std::string& path, NCore::MessageLog& messages)
{
    // Without a path there is nothing to lock. Answering true lets the save go on to saveUserFile,
    // which reports the missing folder; refusing here would end it without any message.
    if (path.empty())
        return true;
    (void)NCore::File::createParentDir(path);
    // The lock is on a file beside the user file, not on the user file itself, and its folder is
    // created first because on a first run it may not exist. After the timeout the save is given
    // up with an error, so a copy that hangs cannot block this one for ever.
    if (lock.lock(path + ".lock", MApplication::UserFileLockTimeoutMs))
        return true;
    messages.addError("The file " + path + " could not be written: another running copy keeps it locked.");
    return false;
}

} // namespace

// The common save of the files that several running copies share: take the lock, reread, merge
// into our object, write, remember. Any other order loses data: a reread before the lock could
// miss what another copy writes in between, and its additions would then be written over.
template <class Object, class Merge, class Remember>
bool MApplication::saveSharedUserFile(const char* fileName, const std::shared_ptr<Object>& object,
                                      Merge merge, Remember remember)
{
    if (!object)
        return false;
    // Declared at the level of the function so that it lives past the write; in a narrower scope
    // the merge and the write would no longer be one step for the other copies.
    NCore::FileLock lock;
    if (!lockUserFile(lock, userFilePath(fileName), m_messages))
        return false;
    // Theirs is merged into ours, so the object in use shows the other copy's entries too, not
    // just the file. When there is nothing to reread, our object is written as it stands.
    if (auto theirs = Object::Cast(rereadUserFile(fileName, Object::Class())))
        merge(*object, *theirs);
    if (!saveUserFile(fileName, object, "compact"))
        return false;
    // Only a write that succeeded moves the base forward. After a failed one the old base stays,
    // since the file does not hold our changes yet and the next merge still has to see them as
    // new.
    remember(*object);
    return true;
}

bool MApplication::savePresetLibrary()
{
    using Library = NProcess::MOperationPresetLibrary;
    return saveSharedUserFile(
        PresetsFileName, getOperationPresetsLibrary(),
        [this](Library& ours, Library& theirs) { MUserFileMerger::mergePresets(ours, theirs, m_presetBase); },
        [this](Library& saved) { m_presetBase = MUserFileMerger::presetState(saved); });
}

bool MApplication::saveCommandHistoryManager()
{
    using History = NProcess::MCommandHistoryManager;
    return saveSharedUserFile(
        HistoryFileName, getCommandHistoryManager(),
        [this](History& ours, History& theirs) {
            // The history also gets a size limit, which the merge of the presets does without.
            MUserFileMerger::mergeHistory(ours, theirs, m_historyBase, HistoryMergeLimit);
        },
        [this](History& saved) { m_historyBase = MUserFileMerger::historyState(saved); });
}

// Language.

std::string MApplication::getLanguage() const
{
    // The stored string is created by the first setLanguage that succeeds; until then the language
    // is the empty text.
    const auto& language = getPrivateMApplication()->Language;
    return language ? language->getValue() : std::string();
}

std::string MApplication::getLanguageFile() const
{
    const std::string folder = getApplicationLanguageDir();
    // The language "de" gives "tr-de.qot" in the language folder.
    return folder.empty() ? std::string() : folder + "tr-" + getLanguage() + ".qot";
}

// Stores the language and loads its texts where there are any. False comes only for a name that is
// not allowed, and the former language then stays; a missing translation file still counts as
// success.
bool MApplication::setLanguage(const std::string& language)
{
    if (!isLanguageName(language)) {
        m_messages.addError("\"" + language + "\" is no language name.");
        return false;
    }
    auto& stored = getPrivateMApplication()->Language;
    if (!stored)
        stored = MString::Create();
    // Stored before the file name is built, because getLanguageFile reads the language back from
    // here.
    stored->setValue(language);
    const std::string file = getLanguageFile();
    // Without an installation folder there is no translation to read; the texts stay as they are.
    if (file.empty())
        return true;
    // A file that gives no manager leaves the present one in place, so the program keeps the texts
    // it had.
    if (auto manager = MTranslationManager::load(file))
        setTranslationManager(manager);
    return true;
}

// Paths.

std::string MApplication::makeApplicationRelativePath(const std::string& path) const
{
    // The services take a shared pointer to a non-const application, so the const is cast away
    // here. The application has to be owned by a shared pointer already, or shared_from_this
    // throws.
    auto self = std::const_pointer_cast<MApplication>(
        std::static_pointer_cast<const MApplication>(shared_from_this()));
    // A services object made for this one call answers for this very application, whichever
    // services are installed, and has a mutex of its own.
    return ApplicationFolderServices(self).makeApplicationRelativePath(path);
}

std::string MApplication::makeApplicationAbsolutePath(const std::string& path) const
{
    auto self = std::const_pointer_cast<MApplication>(
        std::static_pointer_cast<const MApplication>(shared_from_this()));
    // A macro form that would lead out of its folder gives the empty text, never a path outside it.
    return ApplicationFolderServices(self).makeApplicationAbsolutePath(path, nullptr);
}

// Preferences.

bool MApplication::addPreference(const std::string& key, const MObject::Shared& object)
{
    auto preferences = getPreferences();
    return preferences && object && preferences->addPreference(key, object);
}

MObject::Shared MApplication::getPreference(const std::string& key) const
{
    auto preferences = getPreferences();
    return preferences ? preferences->getPreference(key) : nullptr;
}

std::shared_ptr<MType> MApplication::getModelType()
{
    auto type = getType();
    // The model class is named by a decoration on the application's class, so a derived
    // application can choose its own without overriding anything. Without the decoration, or with
    // a value that is no scalar, the result is null.
    auto value = type ? type->findDecoration(Attribute::CustomModelType) : nullptr;
    const std::string name = value && value->isScalar() ? value->toString() : std::string();
    return name.empty() ? nullptr : MObjectFactory::Singleton()->findClass(name);
}

// Models.

MApplication::ModelShared MApplication::getModel(uint64_t index) const
{
    auto models = getModels();
    return models ? models->getItem(index) : nullptr;
}

uint64_t MApplication::getModelCount() const
{
    auto models = getModels();
    return models ? models->getItemCount() : 0;
}

bool MApplication::hasModel(uint64_t index) const
{
    return index < getModelCount();
}

bool MApplication::addModel(const ModelShared& model)
{
    auto models = getModels();
    if (!models)
        return false;
    (void)giveDistinctIdentity(model);
    // By now the model has its final identity, so whoever is told of the insert never sees one
    // that is about to change.
    return models->addItem(model);
}

bool MApplication::setModel(uint64_t index, const ModelShared& model)
{
    auto models = getModels();
    if (!models)
        return false;
    (void)giveDistinctIdentity(model);
    return models->setItem(index, model);
}

// Gives the model a new UUID if another open project has the same one, as happens when a project
// and a copy of its file are open together, or if its autosave file cannot be claimed. Returns
// whether the UUID changed; a model without a UUID is left alone.
bool MApplication::giveDistinctIdentity(const ModelShared& model) const
{
    auto models = getModels();
    auto uuid = model ? model->getUUID() : nullptr;
    if (!models || !uuid)
        return false;
    bool changed = false;
    for (const auto& other : models->getItems()) {
        // The model itself is passed over: one that is already in the list would otherwise clash
        // with its own identity.
        auto otherUuid = other && other != model ? other->getUUID() : nullptr;
        if (otherUuid && otherUuid->getValue() == uuid->getValue()) {
            model->setUUID(MUUID::Create(MUUID::random()));
            changed = true;
            // One clash is enough: a random UUID replaces the old one, and a second clash with it
            // is too unlikely to search for.
            break;
        }
    }
    // An identity whose autosave file another running copy owns is in use there.
    for (int attempt = 0; attempt < 8 && !model->claimAutoSaveFile(); ++attempt) {
        model->setUUID(MUUID::Create(MUUID::random()));
        changed = true;
    }
    return changed;
}

bool MApplication::removeModel(uint64_t index)
{
    auto models = getModels();
    return models && models->removeItem(index);
}

bool MApplication::acceptsModel(const ModelShared& model) const
{
    auto models = getModels();
    return models && models->accepts(model);
}

bool MApplication::hasModelName(const std::string& name) const
{
    auto models = getModels();
    if (!models)
        return false;
    // Names are compared character by character, so "Plan" and "plan" are two names.
    for (const auto& model : models->getItems())
        if (model && model->getNameValue() == name)
            return true;
    return false;
}

MApplication::ModelShared MApplication::findModelOfFile(const std::string& path) const
{
    auto models = getModels();
    // An empty path names no file; without this test it would be compared with the paths of
    // projects that have not been saved yet.
    if (!models || path.empty())
        return nullptr;
    // Compares files and not the text of their paths, and returns the first match in list order.
    for (const auto& model : models->getItems())
        if (model && NCore::File::isSameFile(model->getPathValue(), path))
            return model;
    return nullptr;
}

MApplication::ModelShared MApplication::createModel(const std::string& path)
{
    return MModelFactory::Singleton()->createModel(This(), path);
}

MApplication::ModelShared MApplication::createModel(const std::shared_ptr<MType>& type,
                                                    const std::string& path, const std::string& name)
{
    return MModelFactory::Singleton()->createModel(This(), type, path, name);
}

MApplication::ModelShared MApplication::createModel()
{
    // The class comes from the application's decoration; path and name are left empty.
    return createModel(getModelType(), std::string(), std::string());
}

namespace {

bool isModelObject(const MObject::Shared& item)
{
    // Goes by the reflected type, so classes derived from MModel count as well, and a null item or
    // one without a type does not.
    auto type = item ? item->getType() : nullptr;
    return type && type->is(MModel::Class());
}

} // namespace

bool MApplication::handleChange(const MObject::Shared&, const MObject::Shared& container,
                                const std::string& key, const MObject::Shared& item)
{
    // The test for null comes first because getModels may be null too, and two null pointers would
    // compare equal. Observers get the application as the sender, not the list. The result is
    // false whether or not anyone was told.
    if (container && container == getModels() && isModelObject(item))
        notifyChangeObservers(shared_from_this(), container, key, item);
    return false;
}

bool MApplication::handleInsert(const MObject::Shared&, const MObject::Shared& container, uint64_t position,
                                const std::string& key, const MObject::Shared& item)
{
    if (container && container == getModels() && isModelObject(item)) {
        // A project that comes back (an undone close) owns its autosave file again where it can; where it
        // cannot, its next autosave takes an identity of its own.
        if (auto model = std::dynamic_pointer_cast<MModel>(item))
            (void)model->claimAutoSaveFile();
        // Told after the claim, so that observers meet a project whose autosave file is already
        // settled.
        notifyInsertObservers(shared_from_this(), container, position, key, item);
    }
    return false;
}

bool MApplication::handleRemove(const MObject::Shared&, const MObject::Shared& container,
                                const std::string& key, const MObject::Shared& item)
{
    if (container && container == getModels() && isModelObject(item)) {
        // Observers are told first, while the project still has its undo history and its autosave
        // file; only then are both given up. The release is the counterpart of the claim in
        // handleInsert and leaves the file free for another running copy.
        notifyRemoveObservers(shared_from_this(), container, key, item);
        // A closed project keeps no undo history, and owns no autosave file any more.
        MTransactionManager::Singleton()->clearTransactions(item.get());
        if (auto model = std::dynamic_pointer_cast<MModel>(item))
            model->releaseAutoSaveFile();
    }
    return false;
}

} // namespace NModel
