#include "ParameterProbes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ParameterProbes;
using namespace NReflection;

namespace {

std::shared_ptr<MStringChoiceParameter> blend(uint64_t defaultPosition)
{
    return MStringChoiceParameter::Create("Blend", defaultPosition, std::string("Normal, Add ,Screen"),
                                          std::string("normal.png,add.png"));
}

// An object that resets itself as an entry would.
struct Entries
{
    std::shared_ptr<MObjectVector> items = MObjectVector::Create();
    std::vector<std::shared_ptr<MDoubleParameter>> objects;
    explicit Entries(int count)
    {
        for (int i = 0; i < count; ++i) {
            objects.push_back(MDoubleParameter::Create("Entry", i, 0, 10, 1, false));
            items->addItem(objects.back());
        }
    }
};

} // namespace

TEST(ChoiceParameter, StoresThePositionOfAnEntryThatExists)
{
    auto choice = blend(2);
    EXPECT_EQ(choice->getItemCount(), 3u);
    EXPECT_EQ(choice->getItem(1)->getValue(), "Add");
    EXPECT_EQ(choice->getItemIconCount(), 2u);
    EXPECT_FALSE(choice->hasItemIcon(2));
    EXPECT_EQ(choice->getValue(), "Screen");
    EXPECT_EQ(choice->getCurrentIndex(), 2u);
    EXPECT_EQ(choice->getMIndex()->getValue(), 2u);

    // A default position past the entries stores nothing and reads as no entry.
    auto past = blend(5);
    EXPECT_FALSE(past->valueIsSet());
    EXPECT_EQ(past->getCurrentIndex(), 5u);
    EXPECT_EQ(past->getValue(), "");
    Entries entries(3);
    auto objects = MObjectChoiceParameter::Create("Fill", 5, entries.items, MObjectVector::Create());
    EXPECT_FALSE(objects->getValue());

    struct Case
    {
        uint64_t position;
        uint64_t stored;
    };
    // Positions at or past the count change nothing.
    const Case cases[] = {{0, 0}, {2, 2}, {3, 2}, {100, 2}};
    auto moving = blend(2);
    for (const auto& c : cases) {
        moving->setCurrentIndex(c.position);
        EXPECT_EQ(moving->getCurrentIndex(), c.stored) << c.position;
    }
}

TEST(ChoiceParameter, AValueStoresThePositionOfItsFirstMatch)
{
    auto choice = MStringChoiceParameter::Create("Mode", 0, std::vector<std::string>{"a", "b", "c", "b"},
                                                 std::vector<std::string>{});
    struct Case
    {
        std::string value;
        uint64_t position;
    };
    const Case cases[] = {{"b", 1}, {"c", 2}, {"B", 0}, {"missing", 0}, {"", 0}};
    for (const auto& c : cases) {
        choice->setValue(c.value);
        EXPECT_EQ(choice->getCurrentIndex(), c.position) << c.value;
    }

    // Objects match by identity only.
    Entries entries(3);
    auto objects = MObjectChoiceParameter::Create("Fill", 0, entries.items, MObjectVector::Create());
    objects->setValue(entries.objects[2]);
    EXPECT_EQ(objects->getCurrentIndex(), 2u);
    EXPECT_EQ(objects->getValue(), entries.objects[2]);
    auto equal = MDoubleParameter::Create(*entries.objects[1]);
    objects->setValue(equal);
    EXPECT_EQ(objects->getCurrentIndex(), 0u);
}

TEST(ChoiceParameter, ARunsDataKeepsTheEntryItself)
{
    auto choice = blend(0);
    auto data = ProbeOperationData::Create();
    auto context = contextWith(data);
    choice->setValue("Overlay", context);
    EXPECT_EQ(data->StringChoiceValues.at(choice.get()), "Overlay");
    EXPECT_EQ(choice->getValue(context), "Overlay");
    EXPECT_EQ(choice->getCurrentIndex(context), 0u);
    choice->setCurrentIndex(2, context);
    EXPECT_EQ(data->StringChoiceValues.at(choice.get()), "Screen");
    EXPECT_EQ(choice->getCurrentIndex(context), 2u);
    EXPECT_EQ(choice->getCurrentIndex(), 0u);

    Entries entries(2);
    auto objects = MObjectChoiceParameter::Create("Fill", 0, entries.items, MObjectVector::Create());
    objects->setCurrentIndex(1, context);
    EXPECT_EQ(data->ObjectChoiceValues.at(objects.get()), entries.objects[1]);
    EXPECT_EQ(objects->getValue(context), entries.objects[1]);
}

TEST(ChoiceParameter, ItemsAndIconsAreListsOfTheirOwn)
{
    auto choice = blend(1);
    EXPECT_FALSE(choice->getItem(3));
    EXPECT_TRUE(choice->setItem(3, MString::Create("Multiply")));
    EXPECT_EQ(choice->getItemCount(), 4u);
    EXPECT_TRUE(choice->setItemIcon(4, MString::Create("x.png")));
    EXPECT_EQ(choice->getItemIconCount(), 5u);
    EXPECT_FALSE(choice->getItemIcon(3));
    EXPECT_TRUE(choice->removeItem(0));
    EXPECT_FALSE(choice->removeItem(10));
    // The stored position stays and now names another entry.
    EXPECT_EQ(choice->getCurrentIndex(), 1u);
    EXPECT_EQ(choice->getValue(), "Screen");
    EXPECT_EQ(choice->getItemIconCount(), 5u);
    EXPECT_TRUE(choice->addItemIcon(MString::Create("y.png")));
    EXPECT_TRUE(choice->acceptsItem(nullptr));
    EXPECT_TRUE(choice->acceptsItem(MString::Create("z")));

    // Without lists every list operation answers false, 0 or nothing.
    auto bare = MStringChoiceParameter::Create();
    EXPECT_EQ(bare->getItemCount(), 0u);
    EXPECT_FALSE(bare->addItem(MString::Create("a")));
    EXPECT_FALSE(bare->setItemIcon(0, MString::Create("a")));
    EXPECT_FALSE(bare->acceptsItem(nullptr));
    bare->setValue("a");
    EXPECT_FALSE(bare->valueIsSet());
    EXPECT_EQ(bare->getValue(), "");
}

// The texts of a choice keep a place for every piece between the commas: an entry without an icon leaves
// its icon empty instead of handing its neighbour's icon to it.
TEST(ChoiceParameter, TextsKeepEveryPieceSoIconsStayWithTheirEntries)
{
    struct Case
    {
        const char *items, *icons;
        std::vector<std::string> itemTexts, iconTexts;
    };
    const Case cases[] = {
        {"Normal, Add ,Screen", "normal.png,add.png", {"Normal", "Add", "Screen"}, {"normal.png", "add.png"}},
        {"Normal,Add,Screen",
         "normal.png,,screen.png",
         {"Normal", "Add", "Screen"},
         {"normal.png", "", "screen.png"}},
        {"Normal,Add,Screen", ",add.png", {"Normal", "Add", "Screen"}, {"", "add.png"}},
        {"Normal,Add", "", {"Normal", "Add"}, {}},
        {"", "", {}, {}},
        {"One,,Three", " , x.png ,", {"One", "", "Three"}, {"", "x.png", ""}},
    };
    auto texts = [](const std::shared_ptr<MStringVector>& vector) {
        std::vector<std::string> out;
        for (const auto& text : vector->getItems())
            out.push_back(text ? text->getValue() : std::string("<none>"));
        return out;
    };
    for (const auto& c : cases) {
        auto choice = MStringChoiceParameter::Create("Blend", 0, std::string(c.items), std::string(c.icons));
        EXPECT_EQ(texts(choice->getItems()), c.itemTexts) << c.items;
        EXPECT_EQ(texts(choice->getItemIcons()), c.iconTexts) << c.icons;
    }
    auto screen = MStringChoiceParameter::Create("Blend", 2, std::string("Normal,Add,Screen"),
                                                 std::string("normal.png,,screen.png"));
    auto icon = screen->getItemIcon(screen->getCurrentIndex());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->getValue(), "screen.png");
}

TEST(ChoiceParameter, AnObjectChoiceResetsItsEntriesThenItsPosition)
{
    Entries entries(3);
    auto objects = MObjectChoiceParameter::Create("Fill", 1, entries.items, MObjectVector::Create());
    for (auto& entry : entries.objects)
        entry->setValue(9);
    objects->setCurrentIndex(2);
    objects->setIsEnabledValue(false);
    EXPECT_FALSE(objects->resetToDefault());
    EXPECT_EQ(entries.objects[0]->getValue(), 9);
    EXPECT_EQ(objects->getCurrentIndex(), 2u);

    objects->setIsEnabledValue(true);
    EXPECT_TRUE(objects->resetToDefault());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(entries.objects[static_cast<size_t>(i)]->getValue(), i);
    EXPECT_EQ(objects->getCurrentIndex(), 1u);

    // The string choice resets as any parameter does.
    auto choice = blend(1);
    choice->setCurrentIndex(2);
    EXPECT_TRUE(choice->resetToDefault());
    EXPECT_EQ(choice->getValue(), "Add");
}

TEST(ChoiceParameter, AStoredPositionOfAnotherClassCountsAsAbsent)
{
    auto choice = blend(1);
    ASSERT_TRUE(choice->setDataObject(MString::Create("2")));
    EXPECT_FALSE(choice->getMIndex());
    EXPECT_EQ(choice->getCurrentIndex(), 1u);
    EXPECT_EQ(choice->getValue(), "Add");
    // A position read from a file past the entries reads as no entry, never past the list.
    ASSERT_TRUE(choice->setDataObject(MIndex::Create(uint64_t(1) << 62)));
    EXPECT_EQ(choice->getValue(), "");
}
