/*
 * Tests how MTranslationManager collects the display texts of types and fields, takes replacements
 * from a file and applies them to the decorators. Its map is keyed by type name, or by type name
 * and field name joined with a dot, and an entry maps attribute paths to values. A load should use
 * the entries of the file, apply those that fit a translatable type or field, and fill the gaps
 * with the texts the decorators hold. Decorators hang on the types, which outlive a single test,
 * so the fixture sets them to fixed texts before and after each test.
 */
#include "Core/MessageLog.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MContainerDecorator.h"
#include "Reflection/MInteger.h"
#include "Reflection/MItemDecorator.h"
#include "Reflection/MObjectMap.h"
#include "Reflection/MString.h"
#include "Reflection/MType.h"
#include "Runtime/MTranslationManager.h"
#include "Serialization/MSerializerFactory.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace NReflection;

namespace {

// The same list goes to ZAVREK_CLASS and ZAVREK_DEFINE_CLASS, so a field added here reaches the
// class body and the definition together.
#define TranslationTestPhoto_FIELDS(F, C)                                                                    \
    F(C, SCALAR, Title, MString) F(C, SCALAR, Width, MInteger) F(C, SCALAR, Secret, MString)

// Types only these tests use: translating them changes decorators that nothing else reads.
class TranslationTestPhoto : public MCompound
{
    ZAVREK_CLASS(TranslationTestPhoto, MCompound, TranslationTestPhoto_FIELDS)
};

// Translatable through its ancestor only.
class TranslationTestPrint : public TranslationTestPhoto
{
    ZAVREK_CLASS(TranslationTestPrint, TranslationTestPhoto, ZAVREK_NO_FIELDS)
};

// Carries a label but is never marked translatable by the fixture. It shows that a load neither
// collects such a type nor applies a file entry to it.
class TranslationTestPlain : public MCompound
{
    ZAVREK_CLASS(TranslationTestPlain, MCompound, ZAVREK_NO_FIELDS)
};

ZAVREK_DEFINE_CLASS(TranslationTestPhoto, "MCompound", TranslationTestPhoto_FIELDS)
ZAVREK_DEFINE_CLASS(TranslationTestPrint, "TranslationTestPhoto", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(TranslationTestPlain, "MCompound", ZAVREK_NO_FIELDS)

const char* const kPhoto = "TranslationTestPhoto";

// The marker text makes a failed comparison readable, and spares the callers a check for values
// that are no scalar.
std::string scalarText(const MObject::Shared& value)
{
    auto scalar = IScalar::Cast(value);
    return scalar ? scalar->getString() : std::string("<none>");
}

// A missing entry and a missing or non-scalar value give different markers, so a failure tells
// which of the two lookups went wrong.
std::string textAt(const std::shared_ptr<MStringObjectMap>& entry, const std::string& path)
{
    return entry ? scalarText(entry->getItem(path)) : std::string("<no entry>");
}

// The paths come in the order of the map, which the tests expect to be alphabetical, so
// "Info.Description" stands before "Info.Label". A missing entry gives an empty list.
std::vector<std::string> pathsOf(const std::shared_ptr<MStringObjectMap>& entry)
{
    std::vector<std::string> paths;
    if (entry)
        for (const auto& item : entry->getEntries())
            paths.push_back(item.first);
    return paths;
}

// Builds an entry in the shape the translation map holds, attribute path to value. Values may be
// of any class, which lets a test place a map or a text where another kind belongs.
std::shared_ptr<MStringObjectMap>
entryOf(std::initializer_list<std::pair<const char*, MObject::Shared>> items)
{
    auto entry = MStringObjectMap::Create();
    for (const auto& item : items)
        entry->setItem(item.first, item.second);
    return entry;
}

// Gives each test the same starting texts on the three types and a folder for its files. A test
// may change decorators freely, as long as it does so through what resetDecorations replaces.
class TranslationTest : public ::testing::Test
{
protected:
    void SetUp() override { resetDecorations(); }
    // Later tests and other suites see the texts these tests start from, never a translation.
    void TearDown() override { resetDecorations(); }

    // Replaces whole decorators instead of single values, so that a path added by a load, such as
    // UI.Caption on Width, is gone as well and not only the paths set again here.
    static void resetDecorations()
    {
        auto photo = TranslationTestPhoto::Class();
        photo->setIsTranslatable(true);
        // Secret is the one field of a translatable type that must not be changed by a load,
        // although its text is still collected.
        photo->getFieldDef("Secret")->setIsTranslatable(false);
        // This has to come before the setItemProperty calls below: the item decorators belong to
        // the type's decorator, so replacing it later would drop the labels of Width and Secret.
        photo->setDecorator(MContainerDecorator::Create());
        photo->setDecoration("Info.Label", MString::Create("Photo"));
        photo->setDecoration("Info.Description", MString::Create("A photo"));
        photo->setDecoration("UI.Hidden", MBoolean::Create(true));
        photo->setDecoration("UI.Icon", MString::Create("icons/photo.png"));
        for (const char* name : {"Title", "Width", "Secret"})
            photo->getFieldDef(name)->setDecorator(MItemDecorator::Create());
        // The field texts are spread over two places on purpose. Title has its label on its own
        // decorator, Secret has it on the type, and Width has its description on the field but its
        // label on the type, so its entry must be merged from both.
        photo->getFieldDef("Title")->setDecoration("Info.Label", MString::Create("Title"));
        photo->getFieldDef("Width")->setDecoration("Info.Description", MString::Create("Across"));
        photo->setItemProperty("Width", "Info.Label", MString::Create("Width (px)"));
        photo->setItemProperty("Secret", "Info.Label", MString::Create("Secret"));

        auto print = TranslationTestPrint::Class();
        print->setDecorator(MContainerDecorator::Create());
        // The type counts as translatable through its ancestor, so only the empty text can be the
        // reason that no entry is made for it.
        print->setDecoration("Info.Label", MString::Create(""));

        auto plain = TranslationTestPlain::Class();
        plain->setDecorator(MContainerDecorator::Create());
        plain->setDecoration("Info.Label", MString::Create("Plain"));
    }

    static std::shared_ptr<MType> photo() { return TranslationTestPhoto::Class(); }

    // Uses EXPECT_TRUE because the ASSERT macros of GoogleTest need a function that returns void.
    // The path is therefore returned even when the write failed, and the test goes on to load it.
    std::string writeManager(const std::string& name, const MTranslationManager::Shared& manager)
    {
        const std::string path = scratch / name;
        NCore::MessageLog error;
        EXPECT_TRUE(MSerializerFactory::Singleton()->write(path, manager, nullptr, "", &error)) << error;
        return path;
    }

    // Expects the manager to hold the starting texts and the decorators to be untouched.
    static void expectCurrentTextsOnly(const MTranslationManager::Shared& manager, const std::string& label)
    {
        // A null manager ends only this helper. The calling test, or the loop it runs, goes on
        // with its next statement.
        ASSERT_TRUE(manager) << label;
        EXPECT_EQ(textAt(manager->getTranslation(kPhoto), "Info.Label"), "Photo") << label;
        EXPECT_EQ(textAt(manager->getTranslation(std::string(kPhoto) + ".Title"), "Info.Label"), "Title")
            << label;
        EXPECT_FALSE(manager->getTranslation("TranslationTestPlain")) << label;
        EXPECT_EQ(scalarText(photo()->getDecoration("Info.Label")), "Photo") << label;
        EXPECT_EQ(scalarText(photo()->getFieldProperty("Title", "Info.Label")), "Title") << label;
        EXPECT_EQ(scalarText(TranslationTestPlain::Class()->getDecoration("Info.Label")), "Plain") << label;
    }

    ZavrekTest::ScratchFolder scratch;
};

TEST_F(TranslationTest, TranslatableAttributesAreTheFivePathsInOrder)
{
    const std::vector<std::string> expected = {"Info.Label", "Info.Description", "UI.Caption", "UI.Hidden",
                                               "UI.Icon"};
    auto first = MTranslationManager::getTranslatableAttributes();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getVector(), expected);
    // Emptying the first list would show in the second call if both shared one vector.
    first->getVector().clear();
    EXPECT_EQ(MTranslationManager::getTranslatableAttributes()->getVector(), expected)
        << "each call gives a new list";
}

TEST_F(TranslationTest, LoadOfAMissingFileCollectsTheCurrentTextsAndChangesNothing)
{
    // Kept to compare by identity: the entry must hold this very object, and the decorator must
    // still hold it after the load.
    auto label = photo()->getDecoration("Info.Label");
    auto manager = MTranslationManager::load(scratch / "tr-none.qoz");
    ASSERT_TRUE(manager);

    auto entry = manager->getTranslation(photo());
    ASSERT_TRUE(entry);
    // Four of the five translatable paths appear, since nothing sets UI.Caption on the type.
    EXPECT_EQ(pathsOf(entry),
              (std::vector<std::string>{"Info.Description", "Info.Label", "UI.Hidden", "UI.Icon"}));
    EXPECT_EQ(entry->getItem("Info.Label"), label) << "the entry holds the decorator's own value";
    EXPECT_EQ(textAt(entry, "UI.Icon"), "icons/photo.png");
    // Looking up by type, by plain text and by MString must lead to the same entry object, not to
    // equal copies.
    EXPECT_EQ(manager->getTranslation(kPhoto), entry);
    EXPECT_EQ(manager->getTranslation(MString::Create(kPhoto)), entry);

    // Field entries: the field's own decorator first, then what the type says of the field.
    auto title = manager->getTranslation(photo(), photo()->getFieldDef("Title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title, manager->getTranslation(std::string(kPhoto) + ".Title"));
    EXPECT_EQ(pathsOf(title), std::vector<std::string>{"Info.Label"});
    auto width = manager->getTranslation(photo(), photo()->getFieldDef("Width"));
    EXPECT_EQ(textAt(width, "Info.Label"), "Width (px)");
    EXPECT_EQ(textAt(width, "Info.Description"), "Across");
    EXPECT_EQ(textAt(manager->getTranslation(photo(), photo()->getFieldDef("Secret")), "Info.Label"),
              "Secret")
        << "a field that is not translatable is still collected from its type";

    EXPECT_FALSE(manager->getTranslation(TranslationTestPrint::Class())) << "an empty label makes no entry";
    EXPECT_FALSE(manager->getTranslation(TranslationTestPlain::Class())) << "not translatable";
    // The typed null pointers select the overloads for a type and for a string. Both must answer
    // with no entry.
    EXPECT_FALSE(manager->getTranslation(std::shared_ptr<MType>()));
    EXPECT_FALSE(manager->getTranslation(std::shared_ptr<MString>()));

    expectCurrentTextsOnly(manager, "missing file");
    EXPECT_EQ(photo()->getDecoration("Info.Label"), label);
}

// Covers the three outcomes for a text from a file: applied and kept in the manager, kept but not
// applied, and absent from the file and so filled in from the decorators.
TEST_F(TranslationTest, LoadAppliesTheFileAndCompletesItWithTheCurrentTexts)
{
    auto written = MTranslationManager::Create();
    auto map = written->getTranslations();
    ASSERT_TRUE(map);
    map->setItem(kPhoto, entryOf({{"Info.Label", MString::Create("Foto")}}));
    map->setItem(std::string(kPhoto) + ".Title", entryOf({{"Info.Label", MString::Create("Titel")}}));
    // Width gets a path it had no value for, and the file leaves out its label. The loaded entry
    // must then hold "Breite" from the file beside "Width (px)" from the type.
    map->setItem(std::string(kPhoto) + ".Width", entryOf({{"UI.Caption", MString::Create("Breite")}}));
    map->setItem(std::string(kPhoto) + ".Secret", entryOf({{"Info.Label", MString::Create("Geheim")}}));
    map->setItem("TranslationTestPlain", entryOf({{"Info.Label", MString::Create("Schlicht")}}));
    const std::string path = writeManager("tr-de.qoz", written);

    auto manager = MTranslationManager::load(path);
    ASSERT_TRUE(manager);
    EXPECT_NE(manager, written);

    EXPECT_EQ(scalarText(photo()->getDecoration("Info.Label")), "Foto");
    // The file names only the label of the type, so the description stays on the decorator and is
    // copied into the entry as a current text.
    EXPECT_EQ(scalarText(photo()->getDecoration("Info.Description")), "A photo");
    auto entry = manager->getTranslation(photo());
    EXPECT_EQ(textAt(entry, "Info.Label"), "Foto");
    EXPECT_EQ(textAt(entry, "Info.Description"), "A photo");
    EXPECT_EQ(textAt(entry, "UI.Icon"), "icons/photo.png");

    EXPECT_EQ(scalarText(photo()->getFieldProperty("Title", "Info.Label")), "Titel");
    EXPECT_EQ(scalarText(photo()->getFieldProperty("Width", "UI.Caption")), "Breite");
    EXPECT_EQ(scalarText(photo()->getFieldProperty("Width", "Info.Label")), "Width (px)");
    auto width = manager->getTranslation(photo(), photo()->getFieldDef("Width"));
    EXPECT_EQ(textAt(width, "UI.Caption"), "Breite");
    EXPECT_EQ(textAt(width, "Info.Label"), "Width (px)");

    // Collected, never applied: the field is not translatable, the type neither.
    EXPECT_EQ(textAt(manager->getTranslation(photo(), photo()->getFieldDef("Secret")), "Info.Label"),
              "Geheim");
    EXPECT_EQ(scalarText(photo()->getFieldProperty("Secret", "Info.Label")), "Secret");
    EXPECT_EQ(textAt(manager->getTranslation("TranslationTestPlain"), "Info.Label"), "Schlicht");
    EXPECT_EQ(scalarText(TranslationTestPlain::Class()->getDecoration("Info.Label")), "Plain");

    // A manager without a file now collects the translated type texts.
    auto fresh = MTranslationManager::load(scratch / "tr-none.qoz");
    // No file takes part here. "Foto" comes from the decorator that the first load changed, which
    // shows that an applied translation becomes the current text for later loads.
    EXPECT_EQ(textAt(fresh->getTranslation(photo()), "Info.Label"), "Foto");
}

// Whatever is wrong with the file, load must still return a manager, filled as if there were no
// file, and leave the decorators alone.
TEST_F(TranslationTest, FilesThatHoldNoTranslationManagerGiveTheCurrentTexts)
{
    // A look-alike map with an entry under the type's name must not be taken for a manager.
    auto lookAlike = MTranslationMap::Create();
    lookAlike->setItem(kPhoto, entryOf({{"Info.Label", MString::Create("Falsch")}}));
    auto entryRoot = entryOf({{"Info.Label", MString::Create("Falsch")}});

    auto good = MTranslationManager::Create();
    good->getTranslations()->setItem(kPhoto, entryOf({{"Info.Label", MString::Create("Halb")}}));
    // Written whole and then cut to half its size, so the file starts like a real one and ends too
    // early.
    const std::string truncated = writeManager("tr-cut.qoz", good);
    const auto size = std::filesystem::file_size(truncated);
    std::filesystem::resize_file(truncated, size / 2);

    {
        // Each temporary stream closes at the end of its statement, so both files are finished
        // before they are loaded. The second statement writes nothing and leaves a file of zero
        // bytes.
        std::ofstream(scratch / "tr-junk.qoz", std::ios::binary) << "not a compressed file at all";
        std::ofstream(scratch / "tr-empty.qoz", std::ios::binary);
    }
    NCore::MessageLog error;
    ASSERT_TRUE(
        MSerializerFactory::Singleton()->write(scratch / "tr-map.qoz", lookAlike, nullptr, "", &error))
        << error;
    ASSERT_TRUE(
        MSerializerFactory::Singleton()->write(scratch / "tr-entry.qob", entryRoot, nullptr, "", &error))
        << error;
    ASSERT_TRUE(MSerializerFactory::Singleton()->write(scratch / "tr-text.qoz", MString::Create("x"), nullptr,
                                                       "", &error))
        << error;

    // First three readable files whose root is another kind of object, then three damaged ones, a
    // name that was never written and an empty path. Nothing is reset between the rounds, so a
    // text changed by one file would fail the following names too.
    for (const char* name : {"tr-map.qoz", "tr-entry.qob", "tr-text.qoz", "tr-cut.qoz", "tr-junk.qoz",
                             "tr-empty.qoz", "tr-none.txt", ""}) {
        // The empty name is passed on as an empty path and not joined to the scratch folder.
        auto manager = MTranslationManager::load(name[0] ? scratch / name : std::string());
        expectCurrentTextsOnly(manager, name);
    }
}

// Values are judged one by one: from a single entry the map under Info.Label and the text under
// UI.Hidden are refused, while the description beside them is applied.
TEST_F(TranslationTest, FileValuesOfTheWrongKindNeverReachADecorator)
{
    auto written = MTranslationManager::Create();
    auto map = written->getTranslations();
    map->setItem(kPhoto, entryOf({{"Info.Label", MStringObjectMap::Create()},
                                  {"UI.Hidden", MString::Create("yes")},
                                  {"Info.Description", MString::Create("Ein Foto")}}));
    // An item that is no entry is treated as missing and replaced by a collected one.
    map->setItem(std::string(kPhoto) + ".Title", MString::Create("not an entry"));
    const std::string path = writeManager("tr-odd.qoz", written);

    // Compared by identity below, so even a new flag with an equal value would count as a change.
    auto hidden = photo()->getDecoration("UI.Hidden");
    auto manager = MTranslationManager::load(path);
    ASSERT_TRUE(manager);
    EXPECT_EQ(scalarText(photo()->getDecoration("Info.Label")), "Photo");
    EXPECT_EQ(photo()->getDecoration("UI.Hidden"), hidden) << "a text is no flag";
    EXPECT_EQ(scalarText(photo()->getDecoration("Info.Description")), "Ein Foto");

    auto title = manager->getTranslation(photo(), photo()->getFieldDef("Title"));
    EXPECT_EQ(textAt(title, "Info.Label"), "Title");
    EXPECT_EQ(scalarText(photo()->getFieldProperty("Title", "Info.Label")), "Title");
}

TEST_F(TranslationTest, FieldEntriesAreSkippedWhenTheTypeKeepsNoItemDecorators)
{
    auto written = MTranslationManager::Create();
    written->getTranslations()->setItem(std::string(kPhoto) + ".Title",
                                        entryOf({{"Info.Label", MString::Create("Titel")}}));
    const std::string path = writeManager("tr-items.qoz", written);

    // Done after the file is written and before the load, so that the load finds a translatable
    // field with a text for it but no item decorators on the type.
    ASSERT_TRUE(photo()->getTypeDecorator()->setItemDecorators(nullptr));
    auto manager = MTranslationManager::load(path);
    ASSERT_TRUE(manager);
    // The manager keeps the text from the file, the field still shows its own "Title", and the
    // load must not create the item decorators it lacks.
    EXPECT_EQ(textAt(manager->getTranslation(photo(), photo()->getFieldDef("Title")), "Info.Label"), "Titel");
    EXPECT_EQ(scalarText(photo()->getFieldProperty("Title", "Info.Label")), "Title");
    EXPECT_FALSE(photo()->getTypeDecorator()->getItemDecorators());
}

// The result tells whether anything was added: false for null, for an object that is no decorator
// and for an empty text, true as soon as one path is new to the entry.
TEST_F(TranslationTest, AddingFromADecoratorKeepsWhatTheEntryHas)
{
    auto manager = MTranslationManager::Create();
    EXPECT_FALSE(manager->addTypeTranslation("T", nullptr));
    EXPECT_FALSE(manager->addTypeTranslation("T", MString::Create("not a decorator")));

    auto empty = MObjectDecorator::Create();
    empty->setByPath("Info.Label", MString::Create(""));
    EXPECT_FALSE(manager->addFieldTranslation("T", "f", empty));
    // Refused calls must not leave an empty entry behind under "T" or under the field.
    EXPECT_EQ(manager->getTranslations()->getItemCount(), 0u);

    auto kept = MString::Create("Kept");
    auto entry = entryOf({{"Info.Label", kept}});
    manager->getTranslations()->setItem("T", entry);
    auto decorator = MObjectDecorator::Create();
    decorator->setByPath("Info.Label", MString::Create("New"));
    decorator->setByPath("UI.Caption", MString::Create("Caption"));
    decorator->setByPath("Info.Group", MString::Create("not translatable"));
    // Of the three paths only UI.Caption is added. Info.Label already has a value in the entry,
    // and Info.Group is not one of the translatable attributes.
    EXPECT_TRUE(manager->addTypeTranslation("T", decorator));
    EXPECT_EQ(manager->getTranslation("T"), entry);
    EXPECT_EQ(entry->getItem("Info.Label"), kept);
    // Compares pointers: the entry shares the value object with the decorator.
    EXPECT_EQ(entry->getItem("UI.Caption"), decorator->getByPath("UI.Caption"));
    EXPECT_EQ(pathsOf(entry), (std::vector<std::string>{"Info.Label", "UI.Caption"}));
}

} // namespace
