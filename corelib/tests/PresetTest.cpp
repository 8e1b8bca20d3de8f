/*
 * Checks how a preset library copies operation sequences into presets, describes and names them,
 * files them in directories and tells its observers. The builders at the top assemble small
 * sequences of probe operations, which the tests pass to createPreset or updatePreset and then
 * compare with what the preset holds. No state is shared between tests: each builds what it needs,
 * and three of them keep a NotificationSwitch alive for their whole body. The last two work on
 * presets without a library, the final one adding a preset's operations straight to a layer.
 */
#include "ApplicationProbes.h"
#include "Model/MOperationPreset.h"
#include "Model/MOperationPresetDirectory.h"
#include "Model/MOperationPresetLibrary.h"
#include "Process/MOperationSequence.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MInteger.h"
#include "Reflection/MString.h"
#include "ReflectionProbes.h"

#include <gtest/gtest.h>

using namespace NProcess;
using namespace NReflection;
using namespace ApplicationProbes;

namespace {

std::shared_ptr<MOperationSequence> sequenceOf(std::initializer_list<std::shared_ptr<MOperation>> operations)
{
    auto sequence = MOperationSequence::Create();
    for (const auto& operation : operations)
        sequence->addOperation(operation);
    return sequence;
}

// With an empty list setSubOperations is never called, so the object keeps what Create gave it
// instead of getting an empty sequence.
std::shared_ptr<PresetObject> objectWith(std::initializer_list<std::shared_ptr<MOperation>> subOperations)
{
    auto object = PresetObject::Create();
    if (subOperations.size() > 0)
        object->setSubOperations(sequenceOf(subOperations));
    return object;
}

// A preset without an icon gives an empty string, so a missing decoration shows up as a text
// mismatch and not as a null dereference.
std::string iconOf(const std::shared_ptr<MOperationPreset>& preset)
{
    auto icon = preset->findDecoration(Attribute::UIIcon);
    return icon ? icon->toString() : std::string();
}

// Counts the presets its library tells it of.
class PresetListener : public MCompound
{
public:
    // The handlers below ignore their arguments, add one to their counter and answer true, so a
    // test can read after each step how many notices have arrived.
    int inserts = 0, changes = 0, removes = 0;
    bool handleInsert(const MObject::Shared&, const MObject::Shared&, uint64_t, const std::string&,
                      const MObject::Shared&) override
    {
        ++inserts;
        return true;
    }
    bool handleChange(const MObject::Shared&, const MObject::Shared&, const std::string&,
                      const MObject::Shared&) override
    {
        ++changes;
        return true;
    }
    bool handleRemove(const MObject::Shared&, const MObject::Shared&, const std::string&,
                      const MObject::Shared&) override
    {
        ++removes;
        return true;
    }
};

} // namespace

TEST(PresetTest, CreatedPresetHoldsIndependentCopiesFiledInTheRoot)
{
    // The guard has a name so that it lives to the end of the test and covers each call below; a
    // temporary would be gone after this statement.
    ReflectionProbes::NotificationSwitch on(true);
    auto library = MOperationPresetLibrary::Create();
    ASSERT_TRUE(library->getOperationPresets());
    auto first = makeEffect(3);
    auto second = makeEffect(4);
    auto source = sequenceOf({first, second});

    auto preset = library->createPreset("Warm", source, nullptr, false);
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->getNameValue(), "Warm");
    // The type is the class name of an operation in the sequence; a preset left without operations
    // reads "MOperation" instead, as the next test shows.
    EXPECT_EQ(preset->getOperationTypeValue(), "PresetEffect");
    EXPECT_EQ(preset->getOperationPresetLibrary(), library);
    EXPECT_EQ(preset->getDirectory(), library->getOperationPresets());
    EXPECT_EQ(preset->getDescriptionValue(), "Effect, Effect");

    auto copy = preset->getOperationSequence();
    ASSERT_EQ(copy->getOperationCount(), 2u);
    // The copy is a new object that belongs to the preset's own sequence and points at no target,
    // so the preset does not hang on to the place its operations came from.
    EXPECT_NE(copy->getOperation(0), first);
    EXPECT_EQ(copy->getOperation(0)->getOperationSequence(), copy);
    EXPECT_FALSE(copy->getOperation(0)->getTarget());
    EXPECT_EQ(std::static_pointer_cast<PresetEffect>(copy->getOperation(1))->getStrengthValue(), 4);
    // The source keeps its operations untouched.
    EXPECT_EQ(source->getOperationCount(), 2u);
    EXPECT_EQ(source->getOperation(0), first);
    // Changing the source after the copy was made proves the two are apart: the source goes from 3
    // to 9 while the copy stays at 3.
    first->setStrengthValue(9);
    EXPECT_EQ(std::static_pointer_cast<PresetEffect>(copy->getOperation(0))->getStrengthValue(), 3);

    // A null sequence gives no preset, and the refused name must not stay behind in the library.
    // An empty sequence is different: it does make a preset, as later tests rely on.
    EXPECT_FALSE(library->createPreset("None", nullptr, nullptr, true));
    EXPECT_FALSE(library->hasPresetName("None"));
}

TEST(PresetTest, ObjectOperationsAreLeftOutUnlessAsked)
{
    auto library = MOperationPresetLibrary::Create();
    // Both operations are objects, so with the last argument false nothing is left to copy. The
    // preset is still made, with no operations, the fallback type and an empty description.
    auto objects = sequenceOf({objectWith({}), objectWith({makeEffect(1)})});
    auto without = library->createPreset("Without", objects, nullptr, false);
    EXPECT_EQ(without->getOperationSequence()->getOperationCount(), 0u);
    EXPECT_EQ(without->getOperationTypeValue(), "MOperation");
    EXPECT_EQ(without->getDescriptionValue(), "");

    auto with = library->createPreset("With", objects, nullptr, true);
    EXPECT_EQ(with->getOperationSequence()->getOperationCount(), 2u);
    EXPECT_EQ(with->getOperationTypeValue(), "PresetObject");
    // Object operations are copied with their own sub-operations.
    auto subOperations = with->getOperationSequence()->getOperation(1)->getSubOperations();
    ASSERT_TRUE(subOperations);
    EXPECT_EQ(subOperations->getOperationCount(), 1u);
    // The sub-operations must be a different sequence too; sharing it would let later edits of the
    // source object reach into the preset.
    EXPECT_NE(subOperations, objects->getOperation(1)->getSubOperations());
}

TEST(PresetTest, DescriptionsSummariseTheOperations)
{
    // Each effect carries its own text, E0, E1 and so on, so the expected strings show which
    // operations were listed and where the list was cut. Ten fit in full; with eleven, E10 gives
    // way to " ...".
    auto many = [](int count) {
        auto sequence = MOperationSequence::Create();
        for (int i = 0; i < count; ++i)
            sequence->addOperation(makeEffect(i, "E" + std::to_string(i)));
        return sequence;
    };
    // An object that is the only operation lists its effects after a plus sign, as in "Shape +
    // Effect, Other". As soon as a second operation stands beside it, its effects are left out and
    // the result is "Shape, Effect".
    struct Case
    {
        const char* what;
        std::shared_ptr<MOperationSequence> sequence;
        std::string expected;
    } cases[] = {
        {"no sequence", nullptr, ""},
        {"empty", MOperationSequence::Create(), ""},
        {"one effect", sequenceOf({makeEffect(1)}), "Effect"},
        {"own description wins", sequenceOf({makeEffect(1, "Mine")}), "Mine"},
        {"object alone", sequenceOf({objectWith({})}), "Shape"},
        {"object with effects", sequenceOf({objectWith({makeEffect(1), PresetOtherEffect::Create()})}),
         "Shape + Effect, Other"},
        {"object and effect", sequenceOf({objectWith({makeEffect(1)}), makeEffect(2)}), "Shape, Effect"},
        {"undescribed operations add nothing",
         sequenceOf({PresetPlainEffect::Create(), makeEffect(1), PresetPlainEffect::Create()}), "Effect"},
        {"ten", many(10), "E0, E1, E2, E3, E4, E5, E6, E7, E8, E9"},
        {"eleven", many(11), "E0, E1, E2, E3, E4, E5, E6, E7, E8, E9 ..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MOperationPresetLibrary::computePresetDescription(c.sequence), c.expected) << c.what;

    // An object of no description at all is named "Object".
    auto plainObject = std::make_shared<PresetObject>();
    // This object comes from make_shared and not from Create, so the test sets the shared mark
    // itself.
    plainObject->setIsShared(true);
    // The empty text is set on this one object and takes the place of the "Shape" that the other
    // objects answer with, which is how the fallback name is reached.
    plainObject->setDecoration(Attribute::InfoDescription, MString::Create(""));
    EXPECT_EQ(MOperationPresetLibrary::computePresetDescription(sequenceOf({plainObject})), "Object");
}

TEST(PresetTest, UpdateReplacesOnlyTheOperations)
{
    auto library = MOperationPresetLibrary::Create();
    auto folder = MOperationPresetDirectory::Create();
    folder->setNameValue("Folder");
    library->getOperationPresets()->addChild(folder);
    auto preset = library->createPreset("Warm", sequenceOf({makeEffect(1)}), folder, false);
    auto oldCopy = preset->getOperationSequence();

    // A refused update must leave the preset as it was, down to the same sequence object.
    EXPECT_FALSE(library->updatePreset(preset, nullptr, nullptr, false));
    EXPECT_EQ(preset->getOperationSequence(), oldCopy);

    EXPECT_TRUE(library->updatePreset(preset, sequenceOf({PresetOtherEffect::Create(), makeEffect(2)}),
                                      nullptr, false));
    // An update puts a new sequence in place instead of refilling the old one, so whoever still
    // holds oldCopy keeps the earlier operations.
    EXPECT_NE(preset->getOperationSequence(), oldCopy);
    EXPECT_EQ(preset->getOperationSequence()->getOperationCount(), 2u);
    EXPECT_EQ(preset->getDescriptionValue(), "Other, Effect");
    EXPECT_EQ(preset->getNameValue(), "Warm");
    // The description is worked out again, but the type is not: it still reads "PresetEffect"
    // although the first operation is now a PresetOtherEffect.
    EXPECT_EQ(preset->getOperationTypeValue(), "PresetEffect");
    EXPECT_EQ(preset->getDirectory(), folder);
}

TEST(PresetTest, NamesAreExactAndUniqueNamesCountFromOne)
{
    auto library = MOperationPresetLibrary::Create();
    auto folder = MOperationPresetDirectory::Create();
    folder->setNameValue("Folder");
    library->getOperationPresets()->addChild(folder);
    auto warm = library->createPreset("Warm", MOperationSequence::Create(), nullptr, false);
    auto deep = library->createPreset("Deep", MOperationSequence::Create(), folder, false);

    EXPECT_EQ(library->getPresetByName("Warm"), warm);
    // The search goes down into folders, so a name is taken wherever in the tree its preset lies.
    EXPECT_EQ(library->getPresetByName("Deep"), deep);
    // Case and trailing blanks count, and a directory's name does not count as a preset's name.
    EXPECT_FALSE(library->hasPresetName("warm"));
    EXPECT_FALSE(library->hasPresetName("Warm "));
    EXPECT_FALSE(library->hasPresetName("Folder"));
    EXPECT_FALSE(library->getPresetByName("Cold"));

    EXPECT_EQ(library->uniquePresetName("Cold"), "Cold");
    EXPECT_EQ(library->uniquePresetName("Warm"), "Warm_1");
    library->createPreset("Warm_1", MOperationSequence::Create(), nullptr, false);
    EXPECT_EQ(library->uniquePresetName("Warm"), "Warm_2");
    library->removePreset(library->getPresetByName("Warm_1"));
    library->createPreset("Warm_2", MOperationSequence::Create(), nullptr, false);
    // The lowest free number is taken, not the one after the highest: with Warm and Warm_2 present
    // and Warm_1 removed, the answer is Warm_1 again.
    EXPECT_EQ(library->uniquePresetName("Warm"), "Warm_1");
    // A free base is answered as it is, whatever its numbered forms.
    library->createPreset("Cold_1", MOperationPresetLibrary::SequenceShared(MOperationSequence::Create()),
                          nullptr, false);
    EXPECT_EQ(library->uniquePresetName("Cold"), "Cold");
}

TEST(PresetTest, RemoveTakesThePresetOutOfEveryDirectory)
{
    auto library = MOperationPresetLibrary::Create();
    auto folder = MOperationPresetDirectory::Create();
    library->getOperationPresets()->addChild(folder);
    auto preset = library->createPreset("Warm", MOperationSequence::Create(), folder, false);
    // The preset lies in a folder below the root, and the library finds and removes it without
    // being told where it is.
    EXPECT_TRUE(library->removePreset(preset));
    EXPECT_FALSE(library->hasPresetName("Warm"));
    EXPECT_EQ(folder->getChildCount(), 0u);
    // Not in the tree: nothing to do, and still true.
    EXPECT_TRUE(library->removePreset(preset));
    EXPECT_TRUE(library->removePreset(nullptr));

    // With no root there is no tree to search: removal now answers false, where a preset missing
    // from an existing tree gave true, and each name counts as free.
    library->setOperationPresets(nullptr);
    EXPECT_FALSE(library->removePreset(preset));
    EXPECT_FALSE(library->hasPresetName("Warm"));
    EXPECT_EQ(library->uniquePresetName("Warm"), "Warm");
    // Without a root a new preset still finds a home.
    EXPECT_TRUE(library->createPreset("Cold", MOperationSequence::Create(), nullptr, false));
    EXPECT_TRUE(library->hasPresetName("Cold"));
}

TEST(PresetTest, IconFollowsTheFirstOperation)
{
    ReflectionProbes::NotificationSwitch on(true);
    auto library = MOperationPresetLibrary::Create();
    // The last argument has to be true here; otherwise the object would be left out and there
    // would be no first operation to take an icon from.
    auto preset = library->createPreset("Shape", sequenceOf({objectWith({})}), nullptr, true);
    EXPECT_EQ(iconOf(preset), "/icons/image/image-disk.png");
    // The update has to choose the icon anew, since the first operation changes from an object to
    // an effect.
    library->updatePreset(preset, sequenceOf({makeEffect(1)}), nullptr, false);
    EXPECT_EQ(iconOf(preset), "/icons/icons/puzzle-disk.png");
    // The type's own icon stays as it is.
    EXPECT_EQ(MOperationPreset::Class()->findDecoration(Attribute::UIIcon)->toString(),
              ":/icons/icons/puzzle-disk.png");
}

TEST(PresetTest, LibraryObserversHearOfPresetsNotOfDirectories)
{
    ReflectionProbes::NotificationSwitch on(true);
    auto library = MOperationPresetLibrary::Create();
    auto listener = std::make_shared<PresetListener>();
    listener->setIsShared(true);
    library->addObserver(listener);
    auto folder = MOperationPresetDirectory::Create();
    library->getOperationPresets()->addChild(folder);
    // Adding the folder gives no insert notice, so the counts that follow come from presets alone.
    EXPECT_EQ(listener->inserts, 0);
    library->createPreset("Deep", MOperationSequence::Create(), folder, false);
    // The preset went into a folder inside the root, so the notice has to climb both levels to
    // reach an observer of the library.
    EXPECT_EQ(listener->inserts, 1);
    library->removePreset(library->getPresetByName("Deep"));
    EXPECT_EQ(listener->removes, 1);
}

TEST(PresetTest, EveryPresetHasItsOwnIdentity)
{
    auto a = MOperationPreset::Create();
    auto b = MOperationPreset::Create();
    ASSERT_TRUE(a->getUUID());
    // Two identifiers that were never filled in would be equal and fail here; the nil check then
    // makes sure the first one holds a real value.
    EXPECT_NE(a->getUUID()->getString(), b->getUUID()->getString());
    EXPECT_NE(a->getUUID()->getValue(), MUUID::nil());
}

TEST(PresetTest, SubOperationPresetAddsTheEffectsOfObjectsInOrder)
{
    // Strengths 1, 2 and 3 mark the order in which the effects should arrive.
    auto first = makeEffect(1);
    auto second = makeEffect(2);
    auto plain = makeEffect(3);
    auto preset = MOperationPreset::Create();
    // The sequence is set directly, without the copying that createPreset does, so the preset
    // holds these very operations and the end of the test can check that they were not moved out.
    preset->setOperationSequence(sequenceOf({objectWith({first, second}), plain}));

    auto layer = PresetObject::Create();
    // A null preset and one that was given no operations are both refused.
    EXPECT_FALSE(layer->addSubOperationPreset(nullptr));
    EXPECT_FALSE(layer->addSubOperationPreset(MOperationPreset::Create()));
    layer->setSubOperations(MOperationSequence::Create());
    ASSERT_TRUE(layer->addSubOperationPreset(preset));

    auto added = layer->getSubOperations();
    ASSERT_EQ(added->getOperationCount(), 3u);
    // The object itself is not added, only its effects in its place: {object(1, 2), 3} becomes 1,
    // 2, 3. Each copy belongs to the layer's sequence and has the layer as its parent.
    for (uint64_t i = 0; i < 3; ++i) {
        auto copy = PresetEffect::Cast(added->getOperation(i));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->getStrengthValue(), static_cast<int>(i) + 1);
        EXPECT_EQ(copy->getOperationSequence(), added);
        EXPECT_EQ(copy->getParentOperation(), layer);
    }
    EXPECT_NE(added->getOperation(0), first);
    EXPECT_EQ(preset->getOperationSequence()->getOperationCount(), 2u);
    EXPECT_EQ(preset->getOperationSequence()->getOperation(1), plain);
    // Nothing of the preset leads to a project.
    EXPECT_EQ(added->getOperation(0)->getModelItem(), nullptr);
    EXPECT_EQ(added->getOperation(0)->getModel(), nullptr);
}
