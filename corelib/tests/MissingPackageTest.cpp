// What a missing or failed plug-in leaves in a file: objects of classes that no loaded package defines.
// Such a file is a test file written by this program with one class renamed, in its name and in its id,
// so that it reads as a file written where another package was loaded.

#include "ApplicationProbes.h"
#include "ProjectProbes.h"

#include "Command/CNewModel.h"
#include "Command/COpenModel.h"
#include "Command/CPresetCommands.h"
#include "Command/MCommand.h"
#include "Command/MCommandVector.h"
#include "Core/Algorithms.h"
#include "Core/File.h"
#include "Core/ZlibHelper.h"
#include "Model/MApplication.h"
#include "Model/MCommandHistoryManager.h"
#include "Model/MOperationPreset.h"
#include "Model/MOperationPresetDirectory.h"
#include "Model/MOperationPresetLibrary.h"
#include "Process/MOperationSequence.h"
#include "Process/MTask.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectVector.h"
#include "Serialization/MReadDropListener.h"
#include "Serialization/MSerializerFactory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace NReflection;
using namespace NProcess;
using namespace NModel;
using ApplicationProbes::makeEffect;
using ApplicationProbes::PresetEffect;
using ApplicationProbes::PresetOtherEffect;
using ApplicationProbes::ScratchUserFolders;

namespace {

// A command of a plug-in that the history may hold.
class LeftOutCommand : public NCommand::MCommand
{
    ZAVREK_CLASS(LeftOutCommand, NCommand::MCommand, ZAVREK_NO_FIELDS)
};
ZAVREK_DEFINE_CLASS(LeftOutCommand, "MCommand", ZAVREK_NO_FIELDS)

const char* const Absent = "PresetAbsentEffect";

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The text as another process would have written it, where the class "to" was defined instead of "from".
std::string renamed(std::string text, const std::string& from, const std::string& to)
{
    replaceAll(text, Cryptography::Algorithms::md5(from), Cryptography::Algorithms::md5(to));
    replaceAll(text, from, to);
    return text;
}

std::string inflatedFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text;
    EXPECT_EQ(NCore::ZlibHelper::decompressFromFile(in, text, uint64_t(1) << 30), 0) << path;
    return text;
}

void deflateToFile(const std::string& path, const std::string& text)
{
    std::string packed;
    ASSERT_EQ(NCore::ZlibHelper::compress(
                  text.data(), text.size(),
                  [&packed](const char* data, std::size_t size) {
                      packed.append(data, size);
                      return true;
                  },
                  1),
              0);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << packed;
}

void renameInCompressedFile(const std::string& path, const std::string& from, const std::string& to)
{
    deflateToFile(path, renamed(inflatedFile(path), from, to));
}

std::shared_ptr<MOperationSequence> effects(std::initializer_list<int> strengths, int otherAt = -1)
{
    auto sequence = MOperationSequence::Create();
    int i = 0;
    for (int strength : strengths) {
        if (i++ == otherAt)
            sequence->addOperation(PresetOtherEffect::Create());
        else
            sequence->addOperation(makeEffect(strength));
    }
    return sequence;
}

std::vector<int> strengthsOf(const std::shared_ptr<MOperationPreset>& preset)
{
    std::vector<int> strengths;
    auto sequence = preset ? preset->getOperationSequence() : nullptr;
    for (uint64_t i = 0; sequence && i < sequence->getOperationCount(); ++i) {
        auto effect = std::dynamic_pointer_cast<PresetEffect>(sequence->getOperation(i));
        strengths.push_back(effect ? effect->getStrengthValue() : -1);
    }
    return strengths;
}

// Two presets: the first holds an operation of the class that goes missing between two of its effects.
std::shared_ptr<MOperationPresetLibrary> libraryWithAPlugInOperation()
{
    auto library = MOperationPresetLibrary::Create();
    library->createPreset("Mixed", effects({1, 0, 3}, 1), nullptr, true);
    library->createPreset("Plain", effects({4}), nullptr, true);
    return library;
}

bool mentions(const std::vector<std::string>& texts, const std::string& part)
{
    for (const auto& text : texts)
        if (text.find(part) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST(MissingPackageTest, AnObjectOfAnUnknownClassIsLeftOutAloneInEveryForm)
{
    for (const std::string options : {"", "compact"}) {
        SCOPED_TRACE(options.empty() ? "plain" : options);
        std::ostringstream written;
        ASSERT_TRUE(MSerializerFactory::Singleton()->write(written, "qob", libraryWithAPlugInOperation(),
                                                           nullptr, options));
        std::istringstream in(renamed(written.str(), "PresetOtherEffect", Absent));

        std::vector<std::pair<std::string, std::string>> heard;
        MObject::Shared object;
        NCore::MessageLog log;
        bool read = false;
        {
            MReadDropListener listener(
                [&heard](const std::string& name, const MReadDropListener::Holders& holders) {
                    std::string preset;
                    for (const auto& holder : holders)
                        if (auto entity = std::dynamic_pointer_cast<MOperationPreset>(holder))
                            preset = entity->getNameValue();
                    heard.emplace_back(name, preset);
                });
            read = MSerializerFactory::Singleton()->read(in, "qob", object, nullptr, &log);
        }
        // The read succeeds, and names what it left out.
        EXPECT_TRUE(read) << log.errorText();
        EXPECT_FALSE(log.hasErrors());
        ASSERT_EQ(log.count(NCore::MessageLog::Severity::Warning), 1u);
        EXPECT_TRUE(mentions(log.texts(NCore::MessageLog::Severity::Warning), Absent))
            << log.texts(NCore::MessageLog::Severity::Warning)[0];
        EXPECT_EQ(heard, (std::vector<std::pair<std::string, std::string>>{{Absent, "Mixed"}}));

        // Everything else is there, in order, with no gap where the object stood.
        auto library = MOperationPresetLibrary::Cast(object);
        ASSERT_TRUE(library);
        EXPECT_EQ(strengthsOf(library->getPresetByName("Mixed")), (std::vector<int>{1, 3}));
        EXPECT_EQ(strengthsOf(library->getPresetByName("Plain")), (std::vector<int>{4}));
    }
}

TEST(MissingPackageTest, AFileOfManyUnknownClassesGivesFewWarnings)
{
    std::string text = "Zavrek:qob:1.0.1:\nObject:MObjectVector:0x1\n";
    for (int i = 0; i < 40; ++i)
        text += "\t" + std::to_string(i) + ":Absent" + std::to_string(i) + ":0x" + std::to_string(i + 2) +
                "\n\t\tName:MString:=x\n";
    text += "\t40:MString:=kept\n";
    std::istringstream in(text);
    MObject::Shared object;
    NCore::MessageLog log;
    ASSERT_TRUE(MSerializerFactory::Singleton()->read(in, "qob", object, nullptr, &log)) << log.errorText();
    EXPECT_EQ(log.count(NCore::MessageLog::Severity::Warning), 17u);
    EXPECT_TRUE(mentions(log.texts(NCore::MessageLog::Severity::Warning), "24 more classes"));
    auto vector = MObjectVector::Cast(object);
    ASSERT_TRUE(vector);
    ASSERT_EQ(vector->getItemCount(), 1u);
    EXPECT_EQ(vector->getItem(0)->toString(), "kept");
}

TEST(MissingPackageTest, AnUnknownRootClassIsStillNoFile)
{
    std::ostringstream written;
    ASSERT_TRUE(MSerializerFactory::Singleton()->write(written, "qob", makeEffect(1), nullptr, ""));
    std::istringstream in(renamed(written.str(), "PresetEffect", Absent));
    MObject::Shared object;
    EXPECT_FALSE(MSerializerFactory::Singleton()->read(in, "qob", object, nullptr));
}

namespace {

class MissingPackageFiles : public ::testing::Test
{
protected:
    std::string data() const { return folders.userDataDir(); }
    ScratchUserFolders folders;
};

} // namespace

TEST_F(MissingPackageFiles, PresetsAndHistoryKeepWhatTheyCanAndTheFileAsItWas)
{
    ASSERT_TRUE(NCore::File::createDir(data()));
    ASSERT_TRUE(MSerializerFactory::Singleton()->write(data() + "Presets.qop", libraryWithAPlugInOperation(),
                                                       nullptr, "compact"));
    renameInCompressedFile(data() + "Presets.qop", "PresetOtherEffect", Absent);
    {
        auto history = MCommandHistoryManager::Create();
        auto recent = history->getCommandHistory("Recent");
        for (const char* name : {"a", "b", "c"}) {
            auto command = std::string(name) == "b" ? LeftOutCommand::Create() : NCommand::MCommand::Create();
            command->setNameValue(name);
            recent->addItem(command);
        }
        ASSERT_TRUE(
            MSerializerFactory::Singleton()->write(data() + "History.qoh", history, nullptr, "compact"));
        renameInCompressedFile(data() + "History.qoh", "LeftOutCommand", "AbsentCommand");
    }
    const std::string presetsBefore = ZavrekTest::fileBytes(data() + "Presets.qop");
    const std::string historyBefore = ZavrekTest::fileBytes(data() + "History.qoh");

    auto application = MApplication::Create();
    ASSERT_TRUE(application->setup());
    // Nothing is set aside as damaged: the presets and the history are there, less the unknown objects.
    EXPECT_FALSE(application->messages().hasErrors()) << application->messages().errorText();
    EXPECT_FALSE(NCore::File::exists(data() + "Presets.qop.damaged"));
    EXPECT_FALSE(NCore::File::exists(data() + "History.qoh.damaged"));
    auto library = application->getOperationPresetsLibrary();
    EXPECT_EQ(strengthsOf(library->getPresetByName("Mixed")), (std::vector<int>{1, 3}));
    EXPECT_EQ(strengthsOf(library->getPresetByName("Plain")), (std::vector<int>{4}));
    std::vector<std::string> names;
    for (const auto& entry : application->getCommandHistoryManager()->getCommandHistory("Recent")->getItems())
        names.push_back(entry->getNameValue());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "c"}));

    // The user is told which classes are missing and where each file is kept as it was.
    const auto warnings = application->messages().texts(NCore::MessageLog::Severity::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_TRUE(mentions(warnings, Absent));
    EXPECT_TRUE(mentions(warnings, "AbsentCommand"));
    EXPECT_TRUE(mentions(warnings, data() + "Presets.qop.kept"));
    EXPECT_EQ(ZavrekTest::fileBytes(data() + "Presets.qop.kept"), presetsBefore);
    EXPECT_EQ(ZavrekTest::fileBytes(data() + "History.qoh.kept"), historyBefore);

    // Saving writes what the program holds; the kept copies stay as they were, and a second run that
    // reads the same file again keeps no second copy of the same bytes.
    ASSERT_TRUE(application->saveCommandHistoryManager());
    EXPECT_EQ(ZavrekTest::fileBytes(data() + "History.qoh.kept"), historyBefore);
    auto second = MApplication::Create();
    ASSERT_TRUE(second->setup());
    EXPECT_EQ(NCore::File::getFileCount(data(), "Presets\\.qop.*kept"), 1u);
    ASSERT_TRUE(second->savePresetLibrary());
    EXPECT_EQ(ZavrekTest::fileBytes(data() + "Presets.qop.kept"), presetsBefore);
}

TEST_F(MissingPackageFiles, ImportTakesThePresetsThatAreWholeAndNamesWhatIsMissing)
{
    MObjectFactory::Singleton()->defineTypes();
    auto application = MApplication::Create();
    ASSERT_TRUE(application->setup());
    auto library = application->getOperationPresetsLibrary();
    const std::string file = folders.home() + "/shared.qop";
    ASSERT_TRUE(MSerializerFactory::Singleton()->write(file, libraryWithAPlugInOperation(), nullptr, ""));
    renameInCompressedFile(file, "PresetOtherEffect", Absent);

    auto model = MModel::Create();
    model->setApplication(application);
    auto importer = CImportPresetLibrary::Cast(
        MObjectFactory::Singleton()->createCommand(library, "CImportPresetLibrary", model));
    ASSERT_TRUE(importer);
    auto task = MTask::Create(importer);
    ASSERT_TRUE(importer->initialize(task));
    importer->setFilePathValue(file);
    ASSERT_TRUE(importer->validate(task));
    ASSERT_TRUE(importer->execute(task)) << task->getErrorsValue().size();
    // A preset comes in whole or not at all.
    EXPECT_FALSE(library->hasPresetName("Mixed"));
    EXPECT_EQ(strengthsOf(library->getPresetByName("Plain")), (std::vector<int>{4}));
    const auto warnings = task->getWarningsValue();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Mixed"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(Absent), std::string::npos) << warnings[0];
}

namespace {

class MissingPackageProjects : public ProjectProbes::ProjectFixture
{
};

} // namespace

TEST_F(MissingPackageProjects, AProjectOpensWithoutTheUnknownObjectsAndIsKeptBeforeASave)
{
    auto model = openProject("Trip");
    auto document = model->assembly(0)->getDocument(0);
    const uint64_t before = document->getOperationSequence()->getOperationCount();
    ASSERT_TRUE(document->addOperation(ProjectProbes::ProjectBlur::Create()));
    ASSERT_TRUE(document->addOperation(ProjectProbes::ProjectSharpen::Create()));
    ASSERT_TRUE(document->addOperation(ProjectProbes::ProjectBlur::Create()));
    const std::string path = folders.home() + "/trip.tarne";
    model->setPathValue(path);
    ASSERT_TRUE(model->save(nullptr));
    application->getModels()->removeItemValue(model);
    renameInCompressedFile(path, "ProjectSharpen", "ProjectAbsentFilter");
    const std::string bytes = ZavrekTest::fileBytes(path);

    auto run = CommandProbes::playAction(commandFor<COpenModel>(application, application), nullptr,
                                         CommandProbes::Answers{true, path});
    ASSERT_TRUE(run.result);
    auto opened = std::dynamic_pointer_cast<ProjectProbes::ProjectModel>(run.task->getOutputObject());
    ASSERT_TRUE(opened);
    auto sequence = opened->assembly(0)->getDocument(0)->getOperationSequence();
    ASSERT_EQ(sequence->getOperationCount(), before + 2);
    for (uint64_t i = before; i < before + 2; ++i)
        EXPECT_TRUE(ProjectProbes::ProjectBlur::Cast(sequence->getOperation(i))) << i;
    EXPECT_TRUE(mentions(run.warnings, "ProjectAbsentFilter"));
    EXPECT_TRUE(mentions(run.warnings, path + ".kept"));

    ASSERT_TRUE(opened->save(nullptr));
    EXPECT_EQ(ZavrekTest::fileBytes(path + ".kept"), bytes);
}
