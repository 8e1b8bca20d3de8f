/*
 * Round-trip tests for project files: what is written must read back equal, cut or foreign files
 * must be refused with a message, and file content must not plant commands or a nil identity in a
 * project. Each test gets a new application and model from the fixture, and fillProject then adds
 * a saved preset and a composition whose documents took over that preset's operations. Trees are
 * compared through plainTextOf, which serializes them, while readProject loads a file back as a
 * project. The member preset is null until fillProject has run, so a test calls that first.
 */
#include "ApplicationProbes.h"
#include "Command/MCommandVector.h"
#include "Core/File.h"
#include "Model/MOperationPreset.h"
#include "Model/MOperationPresetLibrary.h"
#include "ModelProbes.h"
#include "Process/MOperationSequence.h"
#include "ReflectionProbes.h"
#include "Serialization/MSerializerFactory.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

using namespace NModel;
using namespace NReflection;

namespace {

// The plain text form of an object tree with its object identities numbered in order of appearance: two
// trees that give the same text are equal.
std::string plainTextOf(const MObject::Shared& root)
{
    std::ostringstream out;
    NCore::MessageLog error;
    EXPECT_TRUE(MSerializerFactory::Singleton()->write(out, "qob", root, nullptr, "", &error))
        << error.errorText();
    const std::string text = out.str();
    // Raw identities differ between two equal trees, so each distinct one is replaced by the order
    // in which it first appears. Text holding 0x5a, 0x7f and 0x5a again becomes #0, #1 and #0,
    // which keeps shared references visible.
    std::map<std::string, std::size_t> identities;
    std::string numbered;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "0x") == 0) {
            std::size_t end = i + 2;
            // The cast is needed because std::isxdigit has undefined behaviour for negative char
            // values.
            while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end])))
                ++end;
            // The map's size is read before the insertion, so the first identity gets 0. For a
            // repeated identity emplace inserts nothing and returns the existing entry, hence its
            // old number.
            const auto inserted = identities.emplace(text.substr(i, end - i), identities.size());
            numbered += "#" + std::to_string(inserted.first->second);
            i = end;
        } else {
            numbered += text[i++];
        }
    }
    return numbered;
}

// Returns null both when the serializer refuses the file and when the cast to TripModel fails; the
// error text is filled only in the first case.
std::shared_ptr<ApplicationProbes::TripModel> readProject(const std::string& path,
                                                          std::string* error = nullptr)
{
    MObject::Shared object;
    NCore::MessageLog log;
    if (!MSerializerFactory::Singleton()->readAs(path, ApplicationProbes::TripModel::Class(), object, nullptr,
                                                 &log)) {
        if (error)
            *error = log.errorText();
        return nullptr;
    }
    return std::dynamic_pointer_cast<ApplicationProbes::TripModel>(object);
}

class ProjectFileTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so tests may use application and
    // model without checking them again.
    void SetUp() override
    {
        application = ApplicationProbes::TripApplication::Create();
        ASSERT_TRUE(application->setup());
        model = std::dynamic_pointer_cast<ApplicationProbes::TripModel>(application->createModel());
        ASSERT_TRUE(model);
        ASSERT_TRUE(application->addModel(model));
    }

    // A composition of two assemblies whose documents carry the operations of a preset.
    void fillProject()
    {
        auto library = application->getOperationPresetsLibrary();
        auto operations = NProcess::MOperationSequence::Create();
        // The order counts: PresetOperationsAreCopiedIntoTheItem expects the effect of strength 3
        // first and "add" second.
        operations->addOperation(ApplicationProbes::makeEffect(3));
        operations->addOperation(ModelProbes::ProbeAdd::Create("add", 2));
        preset = library->createPreset("Warm", operations, nullptr, false);
        // The library is written to the user folders here, which lets a second application find
        // "Warm" when it is set up later.
        ASSERT_TRUE(application->savePresetLibrary());
        auto composition = ModelProbes::makeComposition({{2, 3}, {4}});
        model->getModelItems()->addItem(composition);
        for (const auto& assembly : composition->getAssemblyValues())
            for (const auto& document : assembly->getDocuments()->getItems())
                ASSERT_TRUE(document->addOperationPreset(preset));
    }

    // Members are destroyed in reverse order, so declaring the folders first keeps them in place
    // until this fixture's own references to the application, model and preset are gone.
    ApplicationProbes::ScratchUserFolders folders;
    ReflectionProbes::NotificationSwitch notifications{true};
    std::shared_ptr<ApplicationProbes::TripApplication> application;
    std::shared_ptr<ApplicationProbes::TripModel> model;
    std::shared_ptr<NProcess::MOperationPreset> preset;
};

} // namespace

TEST_F(ProjectFileTest, AProjectWithDocumentsCompositionsAndPresetsSavesAutosavesAndReopensEqual)
{
    fillProject();
    EXPECT_TRUE(model->getModifiedValue());
    EXPECT_FALSE(model->getIsEmptyValue());
    // The reference text is taken before any save and before a path is set, so both files are
    // measured against the same state. Commands must not appear in it, because a project read back
    // starts without them.
    const std::string expected = plainTextOf(model);
    EXPECT_EQ(expected.find("ModelCommands"), std::string::npos);

    ASSERT_TRUE(model->autoSave()) << model->messages().errorText();
    // The name is fetched before the path changes, so the later check looks for the very file that
    // autoSave wrote. A regular save must remove that file.
    const std::string autosave = model->getAutoSaveFileName();
    auto recovered = readProject(autosave);
    ASSERT_TRUE(recovered);
    EXPECT_EQ(plainTextOf(recovered), expected);

    const std::string path = folders.home() + "/Trip.tarne";
    model->setPathValue(path);
    ASSERT_TRUE(model->save(nullptr)) << model->messages().errorText();
    EXPECT_FALSE(NCore::File::exists(autosave));
    std::string error;
    auto reopened = readProject(path, &error);
    ASSERT_TRUE(reopened) << error;
    EXPECT_EQ(plainTextOf(reopened), expected);
    EXPECT_EQ(reopened->getUUID()->getString(), model->getUUID()->getString());
    // The project's own state is its own, never the file's.
    ASSERT_TRUE(reopened->getModelCommands());
    EXPECT_EQ(reopened->getModelCommands()->getItemCount(), 0u);
    ASSERT_TRUE(reopened->getContext());
    // The context has to point at the reopened project itself, not at the one that was saved.
    EXPECT_EQ(reopened->getContext()->getModel(), reopened);

    // The presets read back as well, and the project's copies are independent of them.
    auto again = ApplicationProbes::TripApplication::Create();
    ASSERT_TRUE(again->setup());
    auto warm = again->getOperationPresetsLibrary()->getPresetByName("Warm");
    ASSERT_TRUE(warm);
    EXPECT_EQ(plainTextOf(warm->getOperationSequence()), plainTextOf(preset->getOperationSequence()));
}

TEST_F(ProjectFileTest, PresetOperationsAreCopiedIntoTheItem)
{
    fillProject();
    auto document = ModelProbes::ProbeDocument::Create("extra", 1);
    document->addOperation(ApplicationProbes::makeEffect(7));
    document->addOperation(ApplicationProbes::makeEffect(8));
    auto sequence = document->getOperationSequence();
    // The observer sits on the preset's own operation, so that a count of 0 on the copy below
    // proves observers are not copied along.
    preset->getOperationSequence()->getOperation(0)->addObserver(document);
    ASSERT_TRUE(document->addOperationPreset(preset));
    // Two operations of its own plus two from the preset make four; the copies are appended at
    // indexes 2 and 3.
    ASSERT_EQ(sequence->getOperationCount(), 4u);
    EXPECT_EQ(std::static_pointer_cast<ApplicationProbes::PresetEffect>(sequence->getOperation(2))
                  ->getStrengthValue(),
              3);
    EXPECT_EQ(sequence->getOperation(3)->getNameValue(), "add");
    for (uint64_t i = 2; i < 4; ++i) {
        auto copy = sequence->getOperation(i);
        // Index i - 2 maps a copy to its source: 2 to the preset's 0 and 3 to its 1. A copy must
        // be a different object that belongs to the document's sequence.
        EXPECT_NE(copy, preset->getOperationSequence()->getOperation(i - 2));
        EXPECT_EQ(copy->getOperationSequence(), sequence);
        EXPECT_EQ(copy->getObserverCount(), 0u);
        EXPECT_FALSE(copy->hasReferees());
    }
    // The preset keeps what it had.
    EXPECT_EQ(preset->getOperationSequence()->getOperationCount(), 2u);
    EXPECT_EQ(preset->getOperationSequence()->getOperation(0)->getOperationSequence(),
              preset->getOperationSequence());

    // Null is refused, whereas a preset or a list with nothing in it counts as success and adds
    // nothing.
    EXPECT_FALSE(document->addOperationPreset(nullptr));
    EXPECT_TRUE(document->addOperationPreset(NProcess::MOperationPreset::Create()));
    EXPECT_FALSE(document->addOperationPresets(nullptr));
    EXPECT_TRUE(document->addOperationPresets(MObjectVector::Create()));
    // The null and the string are passed over without failing the call, and the repeated preset is
    // applied twice: 4 + 2 + 2 = 8 operations.
    auto several = MObjectVector::Create();
    several->addItem(preset);
    several->addItem(nullptr);
    several->addItem(MString::Create("no preset"));
    several->addItem(preset);
    EXPECT_TRUE(document->addOperationPresets(several));
    EXPECT_EQ(sequence->getOperationCount(), 8u);
}

TEST_F(ProjectFileTest, ADamagedProjectFileIsRefusedWithAReason)
{
    fillProject();
    const std::string path = folders.home() + "/Trip.tarne";
    model->setPathValue(path);
    ASSERT_TRUE(model->save(nullptr));
    const std::string whole = ZavrekTest::fileBytes(path);
    // The cuts cover an empty file, a few leading bytes, a partial body and a file short of its
    // last byte only. For 900 bytes the lengths are 0, 7, 300 and 899.
    for (std::size_t cut : {std::size_t(0), std::size_t(7), whole.size() / 3, whole.size() - 1}) {
        const std::string damaged = folders.home() + "/Damaged.tarne";
        {
            // The inner block closes the stream, so the bytes are on disk before readProject opens
            // the file.
            std::ofstream out(damaged, std::ios::binary);
            out << whole.substr(0, cut);
        }
        std::string error;
        EXPECT_FALSE(readProject(damaged, &error)) << cut;
        EXPECT_FALSE(error.empty()) << cut;
    }
    // Another class where a project is expected.
    const std::string foreign = folders.home() + "/Foreign.tarne";
    // This file is intact and differs only in the class of its root object, so the refusal has to
    // come from the expected class given to readAs.
    ASSERT_TRUE(MSerializerFactory::Singleton()->write(foreign, application->getOperationPresetsLibrary(),
                                                       nullptr, "compact"));
    std::string error;
    EXPECT_FALSE(readProject(foreign, &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(ProjectFileTest, AFileNeitherNamesTheCommandsNorSharesANilIdentity)
{
    fillProject();
    std::ostringstream out;
    ASSERT_TRUE(MSerializerFactory::Singleton()->write(out, "qob", model, nullptr, ""));
    const std::string text = out.str();
    // The line break and single tab select a field directly below the root; the UUID of a nested
    // object is indented further and does not match.
    const std::string uuidKey = "\n\tUUID::=";
    const std::size_t uuid = text.find(uuidKey);
    ASSERT_NE(uuid, std::string::npos);
    const std::size_t valueStart = uuid + uuidKey.size();
    const std::size_t lineEnd = text.find('\n', valueStart);

    // Reads edited text without going through a file; null means that the text was refused or held
    // another class.
    auto readText = [](const std::string& content) -> std::shared_ptr<ApplicationProbes::TripModel> {
        std::istringstream in(content);
        MObject::Shared object;
        if (!MSerializerFactory::Singleton()->readAs(in, "qob", ApplicationProbes::TripModel::Class(), object,
                                                     nullptr))
            return nullptr;
        return std::dynamic_pointer_cast<ApplicationProbes::TripModel>(object);
    };

    // A file whose project carries the nil UUID: every reading gives the project an identity of its own.
    std::string nil = text;
    // Only the characters between the key and the line break are replaced, so the rest of the text
    // stays as written.
    nil.replace(valueStart, lineEnd - valueStart, "00000000-0000-0000-0000-000000000000");
    auto first = readText(nil);
    auto second = readText(nil);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first->getUUID()->getValue(), MUUID::nil());
    EXPECT_NE(first->getUUID()->getString(), second->getUUID()->getString());
    // The application is set before the autosave names are asked for. Two projects read from the
    // same text need different names, or one would overwrite the other's autosave.
    first->setApplication(application);
    second->setApplication(application);
    EXPECT_NE(first->getAutoSaveFileName(), second->getAutoSaveFileName());

    // Commands written into a file are never the project's commands.
    std::string injected = text;
    // Position lineEnd + 1 is the start of the line after the UUID, so the block becomes another
    // field of the root, with one command nested in it.
    injected.insert(lineEnd + 1, "\tModelCommands::0x1\n\t\t0:MCommand:0x2\n\t\t\tName::=Injected\n");
    // The reader may refuse this text or accept it without the command; only a project that took
    // the command over fails.
    if (auto project = readText(injected)) {
        ASSERT_TRUE(project->getModelCommands());
        EXPECT_EQ(project->getModelCommands()->getItemCount(), 0u);
    }
}
