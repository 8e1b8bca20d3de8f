/*
 * Runs the preset commands for saving, applying, renaming, duplicating, removing, exporting and
 * importing against an application set up in scratch user folders. A test makes a command for a
 * target, makes an initialised task for it, fills in the command's fields, and then validates and
 * executes, mostly through run. Outcomes are read from the task's messages, from the library in
 * memory and from files on disk. Two small operations serve the import tests, one with an output
 * path and one with curves.
 */
#include "ApplicationProbes.h"
#include "CommandProbes.h"
#include "Core/ZlibHelper.h"
#include "ReflectionProbes.h"

#include "Command/CPresetCommands.h"
#include "Command/MCommandVector.h"
#include "Model/MApplication.h"
#include "Model/MDocument.h"
#include "Model/MModel.h"
#include "Model/MOperationPreset.h"
#include "Model/MOperationPresetDirectory.h"
#include "Model/MOperationPresetLibrary.h"
#include "Process/MCubicSpline.h"
#include "Process/MCurveParameter.h"
#include "Process/MFileParameter.h"
#include "Process/MLinearSpline.h"
#include "Process/MOperationSequence.h"
#include "Process/MQuadraticSpline.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MContext.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTransactionManager.h"
#include "Reflection/MUUID.h"
#include "Serialization/MSerializerFactory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace NReflection;
using namespace NProcess;
using namespace NModel;
using ApplicationProbes::makeEffect;
using ApplicationProbes::ScratchUserFolders;
using NCommand::MCommand;

namespace {

#define PresetCmdWriter_FIELDS(F, C) F(C, OBJECT, Output, MFileParameter)

// An operation that writes a file: its output path must never come in with an imported preset.
class PresetCmdWriter : public MOperation
{
    ZAVREK_CLASS(PresetCmdWriter, MOperation, PresetCmdWriter_FIELDS)

public:
    bool initialize() override
    {
        // The base class is initialised first, so the output parameter is added to an operation
        // that is already set up.
        MOperation::initialize();
        auto output = MFileParameter::Create();
        // Marks the path as one the operation writes to. The import test expects the value and the
        // default of such a parameter to come back empty.
        output->setIsOutputFileValue(true);
        setOutput(output);
        return true;
    }
};
ZAVREK_DEFINE_CLASS(PresetCmdWriter, "MOperation", PresetCmdWriter_FIELDS)

#define PresetCmdCurves_FIELDS(F, C)                                                                         \
    F(C, OBJECT, Cubic, MCurveParameter)                                                                     \
    F(C, OBJECT, Linear, MCurveParameter)                                                                    \
    F(C, OBJECT, Quadratic, MCurveParameter)

// An operation whose parameters hold curves of every kind, as tone curves do.
class PresetCmdCurves : public MOperation
{
    ZAVREK_CLASS(PresetCmdCurves, MOperation, PresetCmdCurves_FIELDS)

public:
    bool initialize() override
    {
        MOperation::initialize();
        // Each parameter starts with a default spline of a different class. The round trip test
        // compares the class it reads back with these defaults, so the three must stay distinct.
        setCubic(MCurveParameter::Create("Cubic", MCubicSpline::Create()));
        setLinear(MCurveParameter::Create("Linear", MLinearSpline::Create()));
        setQuadratic(MCurveParameter::Create("Quadratic", MQuadraticSpline::Create()));
        return true;
    }
};
ZAVREK_DEFINE_CLASS(PresetCmdCurves, "MOperation", PresetCmdCurves_FIELDS)

class PresetCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Types are defined before the application is made, because the commands are later looked
        // up by name in this factory.
        MObjectFactory::Singleton()->defineTypes();
        application = MApplication::Create();
        // A fatal failure in SetUp makes googletest skip the test body, so tests may use
        // application and library without checking them again.
        ASSERT_TRUE(application->setup());
        library = application->getOperationPresetsLibrary();
        ASSERT_TRUE(library && library->getOperationPresets());
        model = MModel::Create();
        model->setApplication(application);
        document = MDocument::Create();
        // The document hangs below the model both by its model link and by its owner. Commands are
        // made with this model, and the undo test rolls back on it.
        document->setModel(model);
        document->setOwner(model);
    }

    // The file name is appended as it is, so the folder's path has to end with a separator.
    std::string presetsFile() const { return application->getProductUserDataDir() + "Presets.qop"; }

    std::shared_ptr<MOperationSequence> sequenceOf(std::initializer_list<int> strengths)
    {
        auto sequence = MOperationSequence::Create();
        // One operation for each number, so the length of the list is the operation count that
        // tests compare later.
        for (int strength : strengths)
            sequence->addOperation(makeEffect(strength));
        return sequence;
    }
    std::shared_ptr<MOperationPreset>
    preset(const std::string& name, std::initializer_list<int> strengths,
           const std::shared_ptr<MOperationPresetDirectory>& directory = nullptr)
    {
        // Without a directory the preset lands in the library's root directory, where rootNames
        // finds it.
        return library->createPreset(name, sequenceOf(strengths), directory, true);
    }
    MCommand::Shared command(const MObject::Shared& target, const char* type)
    {
        return CommandProbes::madeCommand(target, type, model);
    }
    MTask::Shared taskFor(const MCommand::Shared& command, std::vector<MObject::Shared> selection = {})
    {
        return CommandProbes::initializedTask(command, selection);
    }
    // Runs as the command action does: a confirmation is answered, an error stops.
    bool run(const MCommand::Shared& command, const MTask::Shared& task, bool answer = true)
    {
        // An invalid command without a question, or with any error, stops here and is never
        // executed. This covers silent refusals too, such as an empty name, where the task holds
        // no message at all.
        const bool valid = command->validate(task);
        if (!valid && (!task->hasConfirmations() || task->hasErrors()))
            return false;
        // The answer is only handed to the command; execute runs even after a no. Turning the no
        // into a false result is the command's own task, and the tests that pass false check just
        // that.
        if (!valid)
            command->setIsConfirmed(answer);
        return command->execute(task);
    }
    // The presets file cannot be written: a folder stands where it goes.
    void blockPresetsFile()
    {
        // A file saved earlier has to go first, since a directory cannot be made where a regular
        // file stands. With the directory in place, opening the path for writing fails.
        std::filesystem::remove(presetsFile());
        std::filesystem::create_directories(presetsFile());
    }
    std::vector<std::string> rootNames() const
    {
        std::vector<std::string> names;
        auto root = library->getOperationPresets();
        // Names come in child order, which the import tests compare. A child that is null or not
        // an MEntity is passed over, so the list can be shorter than the child count.
        for (uint64_t i = 0; i < root->getChildCount(); ++i)
            if (auto entity = std::dynamic_pointer_cast<MEntity>(root->getChild(i)))
                names.push_back(entity->getNameValue());
        return names;
    }

    // Declared first, so it is constructed before the application and destroyed after it. The
    // scratch folders therefore stay in place as long as the members below live.
    ScratchUserFolders folders;
    ReflectionProbes::NotificationSwitch notifications{true};
    std::shared_ptr<MApplication> application;
    std::shared_ptr<MOperationPresetLibrary> library;
    std::shared_ptr<MModel> model;
    std::shared_ptr<MDocument> document;
};

} // namespace

TEST_F(PresetCommands, TypesCarryTheirAttributesAndAreOfferedForTheirTargets)
{
    auto save = CSaveOperationPreset::Class();
    // The hidden mark sits on one field of the command; the command itself must stay visible.
    EXPECT_TRUE(save->getFieldProperty("PresetDirectory", Attribute::UIHidden));
    EXPECT_FALSE(save->getDecoration(Attribute::UIHidden));
    EXPECT_EQ(CApplyOperationPreset::Class()->getDecoration(Attribute::ConstraintDefault)->toString(), "1");
    EXPECT_EQ(CExportPresetLibrary::Class()->getDecoration(Attribute::UIAction)->toString(), "WSaveFile");
    EXPECT_EQ(CImportPresetLibrary::Class()->getDecoration(Attribute::UIAction)->toString(), "WOpenFile");
    EXPECT_EQ(CDuplicateOperationPreset::Class()->getDecoration(Attribute::InfoDescription)->toString(),
              "Duplicate Preset");

    // Asks the factory what it would offer for a target and keeps just the type names, so the
    // checks below do not depend on order or on other commands offered.
    auto names = [&](const MObject::Shared& target) {
        std::vector<std::string> out;
        for (const auto& command : MObjectFactory::Singleton()->createCommands(target, model)->getItems())
            out.push_back(command->getType()->getNameValue());
        return out;
    };
    auto has = [](const std::vector<std::string>& list, const char* name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    const auto forPreset = names(preset("Warm", {1}));
    for (const char* name : {"CApplyOperationPreset", "CRenameOperationPreset", "CDuplicateOperationPreset",
                             "CRemoveOperationPreset"})
        EXPECT_TRUE(has(forPreset, name)) << name;
    EXPECT_TRUE(has(names(document->getOperationSequence()), "CSaveOperationPreset"));
    EXPECT_TRUE(has(names(library), "CExportPresetLibrary"));
    EXPECT_TRUE(has(names(library), "CImportPresetLibrary"));
}

TEST_F(PresetCommands, SaveMakesANewPresetAndWritesThePresetsFile)
{
    document->addOperation(makeEffect(3));
    auto save = CSaveOperationPreset::Cast(command(document->getOperationSequence(), "CSaveOperationPreset"));
    auto task = taskFor(save);
    // The name is still empty. The command refuses but leaves no message, since there is nothing
    // wrong to report yet.
    EXPECT_FALSE(save->validate(task));
    EXPECT_FALSE(task->hasMessages());
    save->getPresetName()->setValue("Warm");
    EXPECT_TRUE(run(save, task));
    auto made = library->getPresetByName("Warm");
    ASSERT_TRUE(made);
    // Without a chosen directory a new preset goes to the root of the library.
    EXPECT_EQ(made->getDirectory(), library->getOperationPresets());
    EXPECT_EQ(made->getOperationTypeValue(), "PresetEffect");
    EXPECT_TRUE(std::filesystem::is_regular_file(presetsFile()));
}

TEST_F(PresetCommands, SaveAsksBeforeReplacingAPresetAnywhereInTheLibrary)
{
    // The existing preset is put in a subdirectory, so the question can only come up if the search
    // for the name goes beyond the root.
    auto folder = MOperationPresetDirectory::Create();
    library->getOperationPresets()->addChild(folder);
    auto existing = preset("Warm", {1}, folder);
    // Copied as text before the overwrite, so the later comparison does not look at the same
    // object twice.
    const std::string identity = existing->getUUID()->getString();
    document->addOperation(makeEffect(7));
    document->addOperation(makeEffect(8));
    auto save = CSaveOperationPreset::Cast(command(document->getOperationSequence(), "CSaveOperationPreset"));

    auto refused = taskFor(save);
    save->getPresetName()->setValue("Warm");
    // With the answer no, the command is executed and must return false, leaving the preset with
    // its single operation.
    EXPECT_FALSE(run(save, refused, false));
    EXPECT_EQ(refused->getConfirmationsValue(),
              (std::vector<std::string>{"A preset named Warm already exists. Overwrite?"}));
    EXPECT_EQ(existing->getOperationSequence()->getOperationCount(), 1u);

    auto accepted = taskFor(save);
    save->getPresetName()->setValue("Warm");
    EXPECT_TRUE(run(save, accepted, true));
    // Overwriting keeps the object, its directory and its identity and changes just the
    // operations, from one to the two in the document. References to the preset stay valid that
    // way.
    EXPECT_EQ(library->getPresetByName("Warm"), existing);
    EXPECT_EQ(existing->getDirectory(), folder);
    EXPECT_EQ(existing->getUUID()->getString(), identity);
    EXPECT_EQ(existing->getOperationSequence()->getOperationCount(), 2u);
}

TEST_F(PresetCommands, EveryChangeThatCannotBeWrittenIsReported)
{
    auto warm = preset("Warm", {1});
    blockPresetsFile();
    document->addOperation(makeEffect(1));
    auto save = CSaveOperationPreset::Cast(command(document->getOperationSequence(), "CSaveOperationPreset"));
    auto saveTask = taskFor(save);
    save->getPresetName()->setValue("Cold");
    // A failed write is a warning, not an error: the change in memory has been made, so the
    // command still reports success.
    EXPECT_TRUE(run(save, saveTask));

    auto rename = CRenameOperationPreset::Cast(command(warm, "CRenameOperationPreset"));
    auto renameTask = taskFor(rename);
    rename->getPresetName()->setValue("Hot");
    // The rename comes before the duplicate, which is why the copy below is named after Hot and
    // not after Warm.
    EXPECT_TRUE(run(rename, renameTask));

    auto duplicate = command(warm, "CDuplicateOperationPreset");
    auto duplicateTask = taskFor(duplicate);
    EXPECT_TRUE(run(duplicate, duplicateTask));

    auto remove = command(warm, "CRemoveOperationPreset");
    auto removeTask = taskFor(remove, {warm});
    EXPECT_TRUE(run(remove, removeTask));

    // Each names the file that could not be written, and why.
    const std::string named =
        "Could not save preset to file. The file " + presetsFile() + " could not be written: ";
    for (const auto& task : {saveTask, renameTask, duplicateTask, removeTask}) {
        const auto warnings = task->getWarningsValue();
        // Fatal, because the next lines index the first warning.
        ASSERT_EQ(warnings.size(), 1u);
        // Finding the text at position 0 with rfind is a prefix test. The reason after it comes
        // from the system, so just its presence is checked, by length.
        EXPECT_EQ(warnings[0].rfind(named, 0), 0u) << warnings[0];
        EXPECT_GT(warnings[0].size(), named.size()) << "with the reason";
    }
    // The library in memory keeps every change.
    EXPECT_EQ(rootNames(), (std::vector<std::string>{"Cold", "Hot_1"}));
}

TEST_F(PresetCommands, ApplyAddsCopiesAsOneUndoStep)
{
    auto warm = preset("Warm", {1, 2});
    auto apply = CApplyOperationPreset::Cast(
        MObjectFactory::Singleton()->createCommand(warm, "CApplyOperationPreset", model));
    ASSERT_TRUE(apply);
    auto task = taskFor(apply);
    // Until a target item is set the command has nothing to apply the preset to and stays
    // inactive.
    EXPECT_FALSE(apply->isActive(task));
    apply->setTargetItem(document);
    EXPECT_TRUE(apply->isActive(task));
    ASSERT_TRUE(apply->validate(task));
    EXPECT_TRUE(apply->execute(task));
    auto operations = document->getOperationSequence();
    ASSERT_EQ(operations->getOperationCount(), 2u);
    // The document must get its own copies, linked to its own sequence. Shared operations would
    // let an edit in the document change the preset.
    EXPECT_NE(operations->getOperation(0), warm->getOperationSequence()->getOperation(0));
    EXPECT_EQ(operations->getOperation(0)->getOperationSequence(), operations);
    EXPECT_EQ(warm->getOperationSequence()->getOperationCount(), 2u);
    // Two operations were added and a single rollback takes the document back to none, so both
    // additions belong to one transaction.
    EXPECT_TRUE(MTransactionManager::Singleton()->rollbackTransaction(model));
    EXPECT_EQ(operations->getOperationCount(), 0u);

    // A text is no place for operations: validation refuses it and adds no message.
    apply->setTargetItem(MString::Create("nothing"));
    EXPECT_FALSE(apply->validate(task));
    EXPECT_FALSE(task->hasMessages());
}

TEST_F(PresetCommands, DuplicateGivesFreeNamesAndNewIdentitiesInTheSameDirectory)
{
    auto folder = MOperationPresetDirectory::Create();
    library->getOperationPresets()->addChild(folder);
    auto warm = preset("Warm", {1}, folder);
    auto duplicate = command(warm, "CDuplicateOperationPreset");
    ASSERT_TRUE(run(duplicate, taskFor(duplicate)));
    // The same command runs a second time with a fresh task. Warm_1 is taken by now, so the search
    // for a free name moves on to Warm_2.
    ASSERT_TRUE(run(duplicate, taskFor(duplicate)));
    auto first = library->getPresetByName("Warm_1");
    ASSERT_TRUE(first);
    ASSERT_TRUE(library->getPresetByName("Warm_2"));
    EXPECT_EQ(first->getDirectory(), folder);
    EXPECT_NE(first->getUUID()->getString(), warm->getUUID()->getString());
    EXPECT_EQ(first->getOperationPresetLibrary(), library);
    EXPECT_NE(first->getOperationSequence(), warm->getOperationSequence());
    // The number is appended to the whole name and an existing one is not counted up: a copy of
    // Warm_1 is Warm_1_1, not Warm_3.
    auto again = command(first, "CDuplicateOperationPreset");
    ASSERT_TRUE(run(again, taskFor(again)));
    EXPECT_TRUE(library->getPresetByName("Warm_1_1"));
}

TEST_F(PresetCommands, RenameRefusesNamesInUseAndEmptyNames)
{
    auto warm = preset("Warm", {1});
    preset("Cold", {2});
    auto rename = CRenameOperationPreset::Cast(command(warm, "CRenameOperationPreset"));
    auto task = taskFor(rename);
    // The command starts out with the preset's present name. Left as it is, that name counts as in
    // use, so the run below fails with an error.
    EXPECT_EQ(rename->getPresetName()->getValue(), "Warm");
    EXPECT_FALSE(run(rename, task));
    EXPECT_EQ(task->getErrorsValue(), (std::vector<std::string>{"A preset with that name already exists"}));
    rename->getPresetName()->setValue("");
    EXPECT_FALSE(run(rename, task));
    // The task is the same one that held an error a moment ago. Its messages are gone, so a new
    // validation starts from an empty list.
    EXPECT_FALSE(task->hasMessages());
    rename->getPresetName()->setValue("Hot");
    EXPECT_TRUE(run(rename, task));
    EXPECT_EQ(warm->getNameValue(), "Hot");
    EXPECT_FALSE(task->hasMessages());
}

TEST_F(PresetCommands, DeleteRemovesEverySelectedPresetWhereverItIs)
{
    auto folder = MOperationPresetDirectory::Create();
    library->getOperationPresets()->addChild(folder);
    auto a = preset("A", {1});
    auto b = preset("B", {1}, folder);
    auto c = preset("C", {1});
    preset("D", {1});
    // The command is made for one preset, but the task's selection decides what is removed. One of
    // the three selected presets lies in a subdirectory.
    auto remove = command(a, "CRemoveOperationPreset");
    auto task = taskFor(remove, {a, b, c});
    ASSERT_TRUE(remove->validate(task));
    EXPECT_TRUE(remove->execute(task));
    EXPECT_FALSE(library->hasPresetName("A") || library->hasPresetName("B") || library->hasPresetName("C"));
    EXPECT_TRUE(library->hasPresetName("D"));

    // A preset that was never added to a library stands first in the selection. The command fails
    // on it, and D, which comes after it and could be removed, must still be there.
    auto stray = MOperationPreset::Create();
    auto strayTask = taskFor(remove, {stray, library->getPresetByName("D")});
    EXPECT_FALSE(remove->execute(strayTask));
    EXPECT_EQ(strayTask->getWarningsValue(),
              (std::vector<std::string>{"Operation preset does not belong to the library."}));
    EXPECT_TRUE(library->hasPresetName("D"));
}

namespace {

std::shared_ptr<MOperationPresetLibrary> otherLibrary()
{
    // A library apart from the application's own, so presets made in it do not show up in the one
    // under test.
    auto other = MOperationPresetLibrary::Create();
    return other;
}

} // namespace

TEST_F(PresetCommands, ExportCompletesTheNameAndAsksBeforeReplacingAFile)
{
    preset("Warm", {1});
    auto exporter = CExportPresetLibrary::Cast(command(library, "CExportPresetLibrary"));
    ASSERT_TRUE(exporter);
    auto task = taskFor(exporter);
    EXPECT_TRUE(exporter->isActive(task));
    EXPECT_FALSE(exporter->hasSavePath());
    const std::string base = folders.home() + "/backup";
    // The extension is not part of what the user typed. It is added by the time the file is
    // written, and getSavePath then gives the completed path.
    EXPECT_TRUE(exporter->setSavePath(base));
    EXPECT_TRUE(exporter->hasSavePath());
    EXPECT_TRUE(run(exporter, task));
    EXPECT_TRUE(std::filesystem::is_regular_file(base + ".qop"));
    EXPECT_EQ(exporter->getSavePath(), base + ".qop");

    // The completed name exists now: the typed name is asked about too.
    auto again = taskFor(exporter);
    exporter->setSavePath(base);
    EXPECT_FALSE(run(exporter, again, false));
    // The question names the completed file, because that is the one that would be replaced,
    // although the path set above lacks the extension.
    EXPECT_EQ(again->getConfirmationsValue(),
              (std::vector<std::string>{"A file named " + base + ".qop already exists. Overwrite?"}));
    auto yes = taskFor(exporter);
    // An extension other than .qop is kept and .qop is put behind it, giving backup.txt.qop. That
    // file does not exist yet, so nothing is asked.
    exporter->setSavePath(base + ".txt");
    EXPECT_TRUE(run(exporter, yes, true));
    EXPECT_TRUE(std::filesystem::is_regular_file(base + ".txt.qop"));

    auto failing = taskFor(exporter);
    // Missing folders are not created. The error carries the system's own text for ENOENT, taken
    // from strerror here so that the test does not depend on its wording.
    exporter->setSavePath(folders.home() + "/missing/folder/x.qop");
    EXPECT_FALSE(run(exporter, failing));
    EXPECT_EQ(failing->getErrorsValue(),
              (std::vector<std::string>{
                  "Could not export presets to " + folders.home() +
                  "/missing/folder/x.qop: no new file can be made there: " + std::strerror(ENOENT)}));
}

TEST_F(PresetCommands, ImportAddsNewTopLevelPresetsUnderFreeNames)
{
    auto source = otherLibrary();
    auto a = source->createPreset("A", sequenceOf({1}), nullptr, true);
    auto warm = source->createPreset("Warm", sequenceOf({2}), nullptr, true);
    auto folder = MOperationPresetDirectory::Create();
    source->getOperationPresets()->addChild(folder);
    // Lies in a subdirectory of the source, so the import must leave it out.
    source->createPreset("C", sequenceOf({3}), folder, true);
    auto anonymous = source->createPreset("Anon", sequenceOf({4}), nullptr, true);
    anonymous->setUUID(MUUID::Create(std::string("00000000-0000-0000-0000-000000000000")));
    // Takes the name before the import does, which forces the imported preset of that name to
    // become Warm_1.
    preset("Warm", {9});
    const std::string file = folders.home() + "/shared.qop";
    {
        // A preset's identity is made when first asked for, so a written preset always has one; a file
        // from elsewhere can still hold the nil identity, written here by hand.
        ASSERT_TRUE(MSerializerFactory::Singleton()->write(file, source, nullptr, ""));
        std::string body;
        {
            // The inner block closes the stream before the same file is written again.
            std::ifstream in(file, std::ios::binary);
            ASSERT_EQ(NCore::ZlibHelper::decompressFromFile(in, body, 1u << 20), 0);
        }
        // Read after the write, so this is the identity that the file really contains.
        const std::string made = anonymous->getUUID()->getString();
        const auto at = body.find(made);
        // If the identity were not found, replace would be given npos and throw, so the test stops
        // here first.
        ASSERT_NE(at, std::string::npos);
        body.replace(at, made.size(), MUUID::ToString(MUUID::nil()));
        std::string packed;
        ASSERT_EQ(NCore::ZlibHelper::compress(
                      body.data(), body.size(),
                      [&packed](const char* data, std::size_t size) {
                          // The packed data may arrive in several pieces, so each is appended to
                          // what came before.
                          packed.append(data, size);
                          return true;
                      },
                      1),
                  0);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the importer opens it.
        std::ofstream(file, std::ios::binary) << packed;
    }

    auto importer = command(library, "CImportPresetLibrary");
    auto task = taskFor(importer);
    ASSERT_TRUE(CImportPresetLibrary::Cast(importer)->getFileFilters());
    EXPECT_EQ(CImportPresetLibrary::Cast(importer)->getFileFilters()->getItem(0)->getDescriptionValue(),
              "Presets");
    // No file has been chosen yet, so the command is not valid.
    EXPECT_FALSE(importer->validate(task));
    CImportPresetLibrary::Cast(importer)->setFilePathValue(file);
    ASSERT_TRUE(run(importer, task));
    // The library's own Warm stays first and keeps its name; the others follow in the order of the
    // source. Four entries, because C in the subdirectory is not taken.
    EXPECT_EQ(rootNames(), (std::vector<std::string>{"Warm", "A", "Warm_1", "Anon"}));
    auto imported = library->getPresetByName("A");
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->getOperationPresetLibrary(), library);
    EXPECT_EQ(imported->getDirectory(), library->getOperationPresets());
    EXPECT_FALSE(library->hasPresetName("C"));

    // The same file again brings nothing new but the preset without identity.
    ASSERT_TRUE(run(importer, taskFor(importer)));
    // A and the imported Warm are recognised by identity, the latter even though it now has
    // another name. The nil identity matches nothing, so that preset comes in again and needs a
    // free name, Anon_1.
    EXPECT_EQ(rootNames(), (std::vector<std::string>{"Warm", "A", "Warm_1", "Anon", "Anon_1"}));
    (void)a;
    (void)warm;
}

TEST_F(PresetCommands, ImportRefusesForeignFilesAndObjects)
{
    auto importer = CImportPresetLibrary::Cast(command(library, "CImportPresetLibrary"));
    // Uses the same importer with a fresh task each time, so the errors returned belong to this
    // path alone.
    auto attempt = [&](const std::string& path) {
        auto task = taskFor(importer);
        importer->setFilePathValue(path);
        EXPECT_FALSE(run(importer, task));
        return task->getErrorsValue();
    };
    const std::string garbage = folders.home() + "/garbage.qop";
    std::ofstream(garbage) << "not a preset file";
    EXPECT_EQ(attempt(garbage), (std::vector<std::string>{"Could not load presets from file"}));

    const std::string project = folders.home() + "/project.qop";
    // This file reads well but its root is a directory and not a library, hence a different
    // message from the one for garbage.
    ASSERT_TRUE(
        MSerializerFactory::Singleton()->write(project, MOperationPresetDirectory::Create(), nullptr, ""));
    EXPECT_EQ(attempt(project), (std::vector<std::string>{"Library type not supported"}));

    // A library that carries a project: the file is refused before anything of it is made.
    auto hostile = otherLibrary();
    hostile->createPreset("Evil", sequenceOf({1}), nullptr, true);
    // The model sits among presets that would be fine by themselves. One object of a kind that
    // does not belong there is enough to refuse the whole file.
    hostile->getOperationPresets()->addChild(MModel::Create());
    const std::string carrier = folders.home() + "/carrier.qop";
    ASSERT_TRUE(MSerializerFactory::Singleton()->write(carrier, hostile, nullptr, ""));
    EXPECT_EQ(attempt(carrier), (std::vector<std::string>{"Could not load presets from file"}));

    // Operations of a type this program does not know.
    auto unknown = otherLibrary();
    unknown->createPreset("Odd", sequenceOf({1}), nullptr, true);
    // With this extension the file is written as readable text, so the class name in it can be
    // exchanged with a plain search.
    const std::string plain = folders.home() + "/unknown.qob";
    ASSERT_TRUE(MSerializerFactory::Singleton()->write(plain, unknown, nullptr, ""));
    std::ifstream in(plain);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Both names have 12 characters, so the text keeps its length and nothing behind it moves. The
    // search can go on from the same position, because the new name does not match the old one.
    for (std::size_t at = text.find("PresetEffect"); at != std::string::npos;
         at = text.find("PresetEffect", at))
        text.replace(at, 12, "PresetAbsent");
    std::ofstream(plain, std::ios::trunc) << text;
    // The file reads, and the preset that would come in without its operations stays out, with a word.
    auto task = taskFor(importer);
    importer->setFilePathValue(plain);
    // An unknown operation is no error for the whole file: the import succeeds with one warning
    // and adds no preset.
    EXPECT_TRUE(run(importer, task));
    EXPECT_EQ(task->getWarningsValue().size(), 1u);
    EXPECT_TRUE(rootNames().empty());
}

TEST_F(PresetCommands, ImportSkipsEmptyAndForeignChildrenAndClearsOutputPaths)
{
    auto source = otherLibrary();
    auto writerSequence = MOperationSequence::Create();
    auto writer = PresetCmdWriter::Create();
    // Value and default are both filled, because a parameter without a value answers its default.
    // Clearing just one of them would let the other path through.
    writer->getOutput()->setValue("/home/someone/.profile");
    writer->getOutput()->setDefaultValue("/etc/target");
    writerSequence->addOperation(writer);
    source->createPreset("Writer", writerSequence, nullptr, true);
    // A null child and, on the next line, a child that is not a preset. The import has to step
    // over both and still bring in Writer.
    source->getOperationPresets()->getChildren()->addItem(nullptr);
    source->getOperationPresets()->addChild(MOperationSequence::Create());
    const std::string file = folders.home() + "/mixed.qop";
    ASSERT_TRUE(MSerializerFactory::Singleton()->write(file, source, nullptr, ""));

    auto importer = CImportPresetLibrary::Cast(command(library, "CImportPresetLibrary"));
    auto task = taskFor(importer);
    importer->setFilePathValue(file);
    ASSERT_TRUE(run(importer, task));
    EXPECT_EQ(rootNames(), (std::vector<std::string>{"Writer"}));
    auto imported = library->getPresetByName("Writer");
    ASSERT_TRUE(imported && imported->getOperationSequence()->getOperationCount() == 1u);
    // The preset keeps its operation; just the paths inside are emptied.
    auto output = PresetCmdWriter::Cast(imported->getOperationSequence()->getOperation(0))->getOutput();
    EXPECT_EQ(output->getValue(), "");
    EXPECT_EQ(output->getDefaultValue(), "");
    // With the path gone, the parameter is set to ask for a file.
    EXPECT_TRUE(output->getRequestFileOpenValue());
}

TEST_F(PresetCommands, AnExportedLibraryImportsAgainWithTheCurvesItsOperationsHold)
{
    auto curves = PresetCmdCurves::Create();
    const std::vector<std::shared_ptr<MCurveParameter>> parameters{curves->getCubic(), curves->getLinear(),
                                                                   curves->getQuadratic()};
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // A copy is changed, so the default keeps its own knots. The cast is unchecked and relies
        // on the defaults being splines, as initialize sets them.
        auto value = std::static_pointer_cast<MSpline>(parameters[i]->getDefault()->duplicate(true));
        // The middle knot differs per curve, 0.25 for the cubic, 0.5 for the linear and 0.75 for
        // the quadratic one, so curves that changed places in the file would be noticed.
        value->setKnots({{0.0f, 0.0f}, {0.5f, 0.25f * static_cast<float>(i + 1)}, {1.0f, 1.0f}});
        parameters[i]->setValue(value);
    }
    auto sequence = MOperationSequence::Create();
    sequence->addOperation(curves);
    auto made = library->createPreset("Tones", sequence, nullptr, true);
    const std::string identity = made->getUUID()->getString();

    auto exporter = CExportPresetLibrary::Cast(command(library, "CExportPresetLibrary"));
    exporter->setFilePathValue(folders.home() + "/tones.qop");
    ASSERT_TRUE(run(exporter, taskFor(exporter)));
    // Must happen before the import: a preset whose identity is already in the library is skipped,
    // and nothing would be read back.
    ASSERT_TRUE(library->removePreset(made));

    auto importer = CImportPresetLibrary::Cast(command(library, "CImportPresetLibrary"));
    auto task = taskFor(importer);
    importer->setFilePathValue(folders.home() + "/tones.qop");
    // The first error goes into the failure text. The check for an empty list matters, because
    // this expression must not index an error that is not there.
    ASSERT_TRUE(run(importer, task)) << (task->getErrorsValue().empty() ? "" : task->getErrorsValue()[0]);
    auto imported = library->getPresetByName("Tones");
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->getUUID()->getString(), identity);
    auto back = PresetCmdCurves::Cast(imported->getOperationSequence()->getOperation(0));
    ASSERT_TRUE(back);
    const std::vector<std::shared_ptr<MCurveParameter>> read{back->getCubic(), back->getLinear(),
                                                             back->getQuadratic()};
    for (std::size_t i = 0; i < read.size(); ++i) {
        auto spline = std::dynamic_pointer_cast<MSpline>(read[i]->getValue());
        ASSERT_TRUE(spline) << i;
        // A spline read back as another class would keep its knots but run differently between
        // them, so the class is compared as well.
        EXPECT_EQ(spline->getType(), parameters[i]->getDefault()->getType());
        // Fatal, since the next line reads the second knot.
        ASSERT_EQ(spline->getKnotsVector().size(), 3u);
        EXPECT_FLOAT_EQ(static_cast<float>(spline->getKnotsVector()[1].y), 0.25f * static_cast<float>(i + 1));
    }
}
