#include "ApplicationProbes.h"
#include "Command/MCommand.h"
#include "Command/MCommandVector.h"
#include "Core/File.h"
#include "Core/ZlibHelper.h"
#include "Model/MApplication.h"
#include "Model/MCommandHistoryManager.h"
#include "Model/MOperationPreset.h"
#include "Model/MOperationPresetLibrary.h"
#include "Process/MOperationSequence.h"
#include "Process/MProcess.h"
#include "Process/MProcessController.h"
#include "Process/MProcessThread.h"
#include "Process/MTaskQueue.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MInteger.h"
#include "Reflection/MString.h"
#include "Runtime/MPackage.h"
#include "Runtime/MPreferenceManager.h"
#include "Runtime/MProductManager.h"
#include "Serialization/MSerializerFactory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace NModel;
using namespace NProcess;
using namespace NReflection;
using namespace ApplicationProbes;

namespace ApplicationTestTypes {

// An application of no package, so of no product, whatever products other tests of the process have made
// for the core's component: it keeps its files in the folders of an application without product.
class PlainApplication : public MApplication
{
    ZAVREK_CLASS(PlainApplication, MApplication, ZAVREK_NO_FIELDS)
};

ZAVREK_DEFINE_CLASS(PlainApplication, "MApplication", ZAVREK_NO_FIELDS)

} // namespace ApplicationTestTypes

using ApplicationTestTypes::PlainApplication;

namespace {

// The text of a compressed user file, or the empty text.
std::string inflated(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (!in || NCore::ZlibHelper::decompressFromFile(in, text, uint64_t(1) << 30) != 0)
        return std::string();
    return text;
}

std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::shared_ptr<MApplication> setUpApplication()
{
    auto application = PlainApplication::Create();
    EXPECT_TRUE(application->setup());
    return application;
}

class ApplicationTest : public ::testing::Test
{
protected:
    ScratchUserFolders folders;
};

} // namespace

TEST_F(ApplicationTest, FirstRunMakesTheFoldersAndEmptyUserObjects)
{
    auto application = setUpApplication();
    const std::string data = folders.userDataDir();
    EXPECT_EQ(application->getProductUserDataDir(), data);
    EXPECT_EQ(application->getProductUserAutoSaveDir(), data + "Autosave/");
    EXPECT_EQ(application->getProductUserCacheDir(), data + "Cache/");
    EXPECT_EQ(application->getProductUserDocumentsDir(), data + "MyDocuments/");
    EXPECT_EQ(application->getProductInstallDir(), "");
    EXPECT_EQ(application->getApplicationLanguageDir(), "");
    for (const auto& folder : {data, data + "Autosave/", data + "Cache/"})
        EXPECT_TRUE(NCore::File::isDirectory(folder)) << folder;
    EXPECT_FALSE(NCore::File::exists(data + "MyDocuments/"));

    ASSERT_TRUE(application->getPreferences());
    ASSERT_TRUE(application->getOperationPresetsLibrary());
    ASSERT_TRUE(application->getCommandHistoryManager());
    EXPECT_EQ(application->getOperationPresetsLibrary()->getApplication(), application);
    EXPECT_EQ(application->getCommandHistoryManager()->getApplication(), application);
    EXPECT_EQ(application->getOperationPresetsLibrary()->getOperationPresets()->getChildCount(), 0u);
    EXPECT_TRUE(application->messages().empty()) << application->messages().errorText();
    EXPECT_FALSE(application->isSerializable());
    EXPECT_TRUE(application->isRootOwner());
}

TEST_F(ApplicationTest, UserFilesAreWrittenCompressedAndReadBack)
{
    const std::string data = folders.userDataDir();
    {
        auto application = setUpApplication();
        application->addPreference("Sample.Level", MInteger::Create(7));
        auto library = application->getOperationPresetsLibrary();
        auto sequence = MOperationSequence::Create();
        sequence->addOperation(makeEffect(5));
        library->createPreset("Warm", sequence, nullptr, false);
        auto command = NCommand::MCommand::Create();
        command->setNameValue("MCommand:/p/a.tarne");
        application->getCommandHistoryManager()->addCommand(command, 10);

        EXPECT_TRUE(application->shutdown());
        EXPECT_TRUE(NCore::File::isFile(data + "Preferences.qor"));
        EXPECT_TRUE(NCore::File::isFile(data + "History.qoh"));
        // The presets are the preset commands' to write.
        EXPECT_FALSE(NCore::File::exists(data + "Presets.qop"));
        EXPECT_TRUE(application->savePresetLibrary());
    }
    const std::string preferences = inflated(data + "Preferences.qor");
    const std::string presets = inflated(data + "Presets.qop");
    const std::string history = inflated(data + "History.qoh");
    ASSERT_FALSE(preferences.empty());
    ASSERT_FALSE(presets.empty());
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(firstLine(preferences).find("compact"), std::string::npos) << firstLine(preferences);
    EXPECT_NE(firstLine(presets).find("compact"), std::string::npos) << firstLine(presets);
    EXPECT_NE(firstLine(history).find("compact"), std::string::npos) << firstLine(history);

    auto again = setUpApplication();
    EXPECT_TRUE(again->messages().empty()) << again->messages().errorText();
    auto level = std::dynamic_pointer_cast<MInteger>(again->getPreference("Sample.Level"));
    ASSERT_TRUE(level);
    EXPECT_EQ(level->getValue(), 7);
    auto library = again->getOperationPresetsLibrary();
    EXPECT_EQ(library->getApplication(), again);
    auto preset = library->getPresetByName("Warm");
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->getOperationTypeValue(), "PresetEffect");
    ASSERT_EQ(preset->getOperationSequence()->getOperationCount(), 1u);
    EXPECT_EQ(std::static_pointer_cast<PresetEffect>(preset->getOperationSequence()->getOperation(0))
                  ->getStrengthValue(),
              5);
    EXPECT_EQ(again->getCommandHistoryManager()->getApplication(), again);
    auto recent = again->getCommandHistoryManager()->getCommandHistory("MCommand");
    ASSERT_EQ(recent->getItemCount(), 1u);
    EXPECT_EQ(recent->getItem(0)->getNameValue(), "MCommand:/p/a.tarne");
}

TEST_F(ApplicationTest, DamagedOrForeignUserFilesGiveDefaultsAndAreKept)
{
    const std::string data = folders.userDataDir();
    ASSERT_TRUE(NCore::File::createDir(data));
    const std::string garbage = "this is no compressed object file";
    writeBytes(data + "Presets.qop", garbage);
    // A whole file, but of another class: a preset library where the history belongs.
    ASSERT_TRUE(MSerializerFactory::Singleton()->write(
        data + "History.qoh", MOperationPresetLibrary::Create(), nullptr, "compact"));
    const std::string foreign = ZavrekTest::fileBytes(data + "History.qoh");
    // A truncated preferences file.
    {
        auto preferences = MPreferenceManager::Create();
        preferences->addPreference("Sample.Text", MString::Create(std::string(5000, 'x')));
        ASSERT_TRUE(
            MSerializerFactory::Singleton()->write(data + "Preferences.qor", preferences, nullptr, ""));
        const std::string whole = ZavrekTest::fileBytes(data + "Preferences.qor");
        writeBytes(data + "Preferences.qor", whole.substr(0, whole.size() / 2));
    }
    const std::string truncated = ZavrekTest::fileBytes(data + "Preferences.qor");

    auto application = setUpApplication();
    ASSERT_TRUE(application->getPreferences());
    EXPECT_FALSE(application->getPreference("Sample.Text"));
    ASSERT_TRUE(application->getOperationPresetsLibrary());
    EXPECT_EQ(application->getOperationPresetsLibrary()->getOperationPresets()->getChildCount(), 0u);
    ASSERT_TRUE(application->getCommandHistoryManager());
    EXPECT_EQ(application->messages().count(NCore::MessageLog::Severity::Error), 3u)
        << application->messages().errorText();

    // Each file is kept, byte for byte, out of the way of the next save.
    EXPECT_EQ(ZavrekTest::fileBytes(data + "Presets.qop.damaged"), garbage);
    EXPECT_EQ(ZavrekTest::fileBytes(data + "History.qoh.damaged"), foreign);
    EXPECT_EQ(ZavrekTest::fileBytes(data + "Preferences.qor.damaged"), truncated);
    EXPECT_TRUE(application->savePresetLibrary());
    EXPECT_EQ(ZavrekTest::fileBytes(data + "Presets.qop.damaged"), garbage);

    // A second damaged file does not take the name of the first.
    writeBytes(data + "Presets.qop", garbage + "2");
    auto second = setUpApplication();
    EXPECT_EQ(ZavrekTest::fileBytes(data + "Presets.qop.damaged"), garbage);
    EXPECT_EQ(NCore::File::getFileCount(data, "Presets\\.qop.*damaged"), 2u);
}

TEST_F(ApplicationTest, AFailedSaveIsReportedAndKeepsTheOldFile)
{
    const std::string data = folders.userDataDir();
    auto application = setUpApplication();
    EXPECT_TRUE(application->saveCommandHistoryManager());
    const std::string before = ZavrekTest::fileBytes(data + "History.qoh");
    // A folder where the file should be: no write can succeed.
    ASSERT_TRUE(NCore::File::createDir(data + "Preferences.qor"));
    application->clearMessages();
    EXPECT_FALSE(application->savePreferences());
    EXPECT_TRUE(application->messages().hasErrors());
    EXPECT_TRUE(NCore::File::isDirectory(data + "Preferences.qor"));

    application->setCommandHistoryManager(nullptr);
    EXPECT_FALSE(application->saveCommandHistoryManager());
    EXPECT_EQ(ZavrekTest::fileBytes(data + "History.qoh"), before);
}

TEST_F(ApplicationTest, LanguageNamesCannotNameAnotherFolder)
{
    auto application = setUpApplication();
    EXPECT_EQ(application->getLanguage(), "");
    for (const char* bad : {"", "..", "../de", "de/../../x", "de\\x", "/etc/passwd", "de.qot", "a b"}) {
        EXPECT_FALSE(application->setLanguage(bad)) << bad;
        EXPECT_EQ(application->getLanguage(), "") << bad;
    }
    EXPECT_TRUE(application->setLanguage("de_CH"));
    EXPECT_EQ(application->getLanguage(), "de_CH");
    // Without an installation folder no translation file is named.
    EXPECT_EQ(application->getLanguageFile(), "");
}

TEST_F(ApplicationTest, PathsBelowTheDocumentsFolderTakeItsMacro)
{
    auto application = setUpApplication();
    const std::string documents = application->getProductUserDocumentsDir();
    struct Case
    {
        std::string path, relative;
    } cases[] = {
        {documents + "trip/a.png", "$MYDOCUMENTS/trip/a.png"},
        {documents, "$MYDOCUMENTS/"},
        {"/elsewhere/a.png", "/elsewhere/a.png"},
        // Linux file names are case-sensitive: another letter case is another folder.
        {folders.userDataDir() + "mydocuments/a.png", folders.userDataDir() + "mydocuments/a.png"},
        {"relative/a.png", "relative/a.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(application->makeApplicationRelativePath(c.path), c.relative) << c.path;
        EXPECT_EQ(application->makeApplicationAbsolutePath(c.relative), c.path) << c.relative;
    }
    EXPECT_EQ(application->makeApplicationAbsolutePath("$MYDOCUMENTS\\trip\\a.png"),
              documents + "trip/a.png");
    EXPECT_EQ(application->makeApplicationAbsolutePath("$UNKNOWN/a.png"), "$UNKNOWN/a.png");
    // A macro form never leads out of its folder.
    EXPECT_EQ(application->makeApplicationAbsolutePath("$MYDOCUMENTS/../../etc/passwd"), "");
}

TEST_F(ApplicationTest, ShutdownEndsEveryLiveProcess)
{
    auto application = setUpApplication();
    MTaskQueue::Class();
    auto process = MProcess::CreateLiveProcess("MTaskQueue", 1000, MProcessController::Create(), 2);
    ASSERT_TRUE(process);
    ASSERT_TRUE(process->getProcessThread());
    EXPECT_TRUE(application->shutdown());
    EXPECT_FALSE(process->getProcessThread());
}

TEST(ApplicationSingletonTest, IsMadeOnceByTypeNameAndSetUp)
{
    ScratchUserFolders folders;
    // The program makes the application once every type is defined.
    PlainApplication::Class();
    EXPECT_FALSE(MApplication::Singleton(""));
    EXPECT_FALSE(MApplication::Singleton("NoSuchApplicationType"));
    EXPECT_FALSE(MApplication::Singleton("MCompound"));
    EXPECT_FALSE(NCore::File::exists(folders.userDataDir()));
    auto application = MApplication::Singleton("PlainApplication");
    ASSERT_TRUE(application);
    EXPECT_TRUE(NCore::File::isDirectory(folders.userDataDir()));
    EXPECT_TRUE(application->getOperationPresetsLibrary());
    EXPECT_EQ(MApplication::Singleton(""), application);
    EXPECT_EQ(MApplication::Singleton("MCompound"), application);
    application->shutdown();
}

namespace ApplicationTestTypes {

// The application of a product: its type belongs to a package of the product's component.
class TarneApplication : public MApplication
{
    ZAVREK_CLASS(TarneApplication, MApplication, ZAVREK_NO_FIELDS)
};

ZAVREK_DEFINE_CLASS(TarneApplication, "MApplication", ZAVREK_NO_FIELDS)

} // namespace ApplicationTestTypes

TEST_F(ApplicationTest, AProductsApplicationUsesTheProductsFolders)
{
    using ApplicationTestTypes::TarneApplication;
    const std::string install = folders.home() + "/opt/tarne/";
    ASSERT_TRUE(NCore::File::createDir(folders.home() + "/config/Zavrek/TARNE"));
    writeBytes(folders.home() + "/config/Zavrek/TARNE/TARNE.ini", "[General]\nInstallDir=" + install + "\n");
    MProductManager::Singleton()->createProduct("TARNE", "Zavrek TARNE", NCore::Version(), "ZavrekAppTest");
    auto package = MPackage::Create();
    package->initializePackage("PApplicationTest", "ZavrekAppTest", nullptr);
    TarneApplication::Class()->setPackage(package);

    auto application = TarneApplication::Create();
    ASSERT_TRUE(application->setup());
    const std::string documents = folders.home() + "/Documents/Zavrek/TARNE/";
    EXPECT_EQ(application->getProductUserDataDir(), folders.home() + "/config/Zavrek/TARNE/");
    EXPECT_EQ(application->getProductUserDocumentsDir(), documents);
    EXPECT_EQ(application->getProductUserAutoSaveDir(), documents + "Autosave/");
    EXPECT_EQ(application->getProductUserCacheDir(), folders.home() + "/cache/Zavrek/TARNE/");
    EXPECT_EQ(application->getProductInstallDir(), install);
    EXPECT_EQ(application->getApplicationLanguageDir(), install + "language/");
    for (const auto& folder : {application->getProductUserDataDir(), install, documents + "Autosave/",
                               application->getProductUserCacheDir()})
        EXPECT_TRUE(NCore::File::isDirectory(folder)) << folder;

    EXPECT_TRUE(application->setLanguage("de"));
    EXPECT_EQ(application->getLanguageFile(), install + "language/tr-de.qot");
    EXPECT_EQ(application->makeApplicationRelativePath(install + "brushes/a.png"), "$TARNE/brushes/a.png");
    EXPECT_EQ(application->makeApplicationAbsolutePath("$TARNE\\brushes\\a.png"), install + "brushes/a.png");
    EXPECT_EQ(application->makeApplicationRelativePath(documents + "a.png"), "$MYDOCUMENTS/a.png");
    TarneApplication::Class()->setPackage(nullptr);
}
