/*
 * Checks a preference manager that keeps objects under text keys and reads those keys in three
 * ways: as a plain text, as a type name, or as a path of a type name and fields. A field path is
 * split at its first part, the type preference of that name is found or made, and the rest is
 * followed through its fields. The small classes declared here give such paths something to walk
 * through. The last test writes a manager to a file and loads it back.
 */
#include "Reflection/ClassDefinition.h"
#include "Reflection/MCompound.h"
#include "Reflection/MField.h"
#include "Reflection/MInteger.h"
#include "Reflection/MString.h"
#include "Reflection/MType.h"
#include "Runtime/MPreferenceManager.h"
#include "ScratchFolder.h"
#include "Serialization/MSerializerFactory.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace NReflection;

// Named, so that the accessors the class macros declare and these tests never call draw no warnings.
namespace PreferenceTestTypes {

// A field list is a macro because it is expanded twice, by ZAVREK_CLASS inside the class and by
// ZAVREK_DEFINE_CLASS further down. Both must be given the same list.
#define PrefInner_FIELDS(F, C) F(C, SCALAR, Level, MInteger)

class PrefInner : public MCompound
{
    ZAVREK_CLASS(PrefInner, MCompound, PrefInner_FIELDS)
};

// One field of each sort a path can meet: a plain value, an owned object that has fields of its
// own, and a weak link.
#define PrefSettings_FIELDS(F, C)                                                                            \
    F(C, SCALAR, DefaultDir, MString)                                                                        \
    F(C, OBJECT, Inner, PrefInner)                                                                           \
    F(C, WEAK, Target, MObject)

class PrefSettings : public MCompound
{
    ZAVREK_CLASS(PrefSettings, MCompound, PrefSettings_FIELDS)
};

class PrefDerivedSettings : public PrefSettings
{
    ZAVREK_CLASS(PrefDerivedSettings, PrefSettings, ZAVREK_NO_FIELDS)
};

// The extra statement for PrefSettings marks Target as a reference. The refusal tests depend on
// that mark: field paths neither set nor read such a field.
ZAVREK_DEFINE_CLASS(PrefInner, "MCompound", PrefInner_FIELDS)
ZAVREK_DEFINE_CLASS(PrefSettings, "MCompound", PrefSettings_FIELDS,
                    type->getFieldDef("Target")->setIsReferenceValue(true);)
ZAVREK_DEFINE_CLASS(PrefDerivedSettings, "PrefSettings", ZAVREK_NO_FIELDS)

// Reading a file finds classes by name, so every class the files name must be registered first.
const bool registered = [] {
    // The Class() calls in the list are made for their effect; the loop body just keeps the
    // compiler from warning about an unused variable. A new test class that goes into a file
    // belongs in this list too.
    for (auto type : {MString::Class(), MInteger::Class(), PrefInner::Class(), PrefSettings::Class(),
                      PrefDerivedSettings::Class(), MPreferenceMap::Class(), MPreferenceManager::Class()})
        (void)type;
    return true;
}();

// Exposes the protected path split.
struct PathSplit : MPreferenceManager
{
    using MPreferenceManager::getPreferencePaths;
};

std::string objectText(const MObject::Shared& object)
{
    // A missing object becomes a text of its own, so a failed lookup shows up as a failed
    // comparison instead of a null access.
    return object ? object->toString() : std::string("<none>");
}

} // namespace PreferenceTestTypes

using namespace PreferenceTestTypes;

TEST(PreferenceManager, PlainKeysAreWholeTextsAndReplacingIsReported)
{
    auto manager = MPreferenceManager::Create();
    const std::string key = "PrefSettings.DefaultDir";

    EXPECT_FALSE(manager->hasPreference(key));
    EXPECT_EQ(manager->getPreference(key), nullptr);
    // A null value is not stored, as the item count of 0 below confirms.
    EXPECT_FALSE(manager->addPreference(key, nullptr));
    EXPECT_EQ(manager->getPreferences()->getItemCount(), 0u);

    // The result tells whether an earlier value was replaced, not whether the call worked: false
    // for the first value, true for the second.
    EXPECT_FALSE(manager->addPreference(key, MString::Create("/home/a")));
    EXPECT_TRUE(manager->addPreference(key, MString::Create("/home/b")));
    EXPECT_EQ(objectText(manager->getPreference(key)), "/home/b");
    EXPECT_EQ(manager->getPreferences()->getItemCount(), 1u);

    // The same text as a field path looks for the type preference of PrefSettings instead.
    EXPECT_EQ(manager->getFieldPreference(key), nullptr);
}

TEST(PreferenceManager, TypePreferencesAcceptTheTypeAndItsDescendantsOnly)
{
    auto manager = MPreferenceManager::Create();
    // PrefInner does not descend from PrefSettings, so it cannot stand as that type's preference.
    EXPECT_FALSE(manager->addTypePreference(PrefSettings::Class(), PrefInner::Create()));
    EXPECT_FALSE(manager->addTypePreference(PrefSettings::Class(), nullptr));
    EXPECT_FALSE(manager->addTypePreference("NoSuchPreferenceType", PrefSettings::Create()));

    auto derived = PrefDerivedSettings::Create();
    EXPECT_TRUE(manager->addTypePreference("PrefSettings", derived));
    EXPECT_EQ(manager->getTypePreference("PrefSettings"), derived);
    EXPECT_EQ(manager->getTypePreference(""), nullptr);
    // A path that is just a type name has no field to follow and gives the type preference itself.
    EXPECT_EQ(manager->getFieldPreference("PrefSettings"), derived);
}

TEST(PreferenceManager, FieldPreferencesMakeTheTypePreferenceAndReadBack)
{
    auto manager = MPreferenceManager::Create();
    // The manager is still empty, so this call has to make the PrefSettings object before it can
    // set the field in it.
    EXPECT_TRUE(manager->addFieldPreference("PrefSettings.DefaultDir", MString::Create("/data/pictures")));
    auto settings = std::dynamic_pointer_cast<PrefSettings>(manager->getTypePreference("PrefSettings"));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->getDefaultDirValue(), "/data/pictures");
    EXPECT_EQ(objectText(manager->getFieldPreference("PrefSettings.DefaultDir")), "/data/pictures");

    // Missing intermediate objects are made as their field declares.
    EXPECT_TRUE(manager->addFieldPreference("PrefSettings..Inner.Level", MInteger::Create(7)));
    EXPECT_EQ(objectText(manager->getFieldPreference("PrefSettings.Inner.Level")), "7");

    // A type preference that is not a container answers no field.
    manager->addPreference("MString", MString::Create("plain"));
    EXPECT_EQ(manager->getFieldPreference("MString.Anything"), nullptr);
}

TEST(PreferenceManager, FieldPathsRefuseInternalAndReferenceFieldsAndWrongValues)
{
    auto manager = MPreferenceManager::Create();
    auto settings = PrefSettings::Create();
    settings->setTarget(PrefInner::Create());
    ASSERT_TRUE(manager->addTypePreference(PrefSettings::Class(), settings));
    // Kept for the comparison after the loop, which shows that the refused write to Owner really
    // left the object's owner alone.
    auto owner = settings->getOwner();

    struct Case
    {
        const char* path;
        MObject::Shared value;
    };
    // The rows fail for different reasons: internal fields, a reference and a path through it, a
    // value of the wrong class, an unknown type, a null value, and paths without any part.
    const Case refused[] = {
        {"PrefSettings.Owner", PrefInner::Create()},
        {"PrefSettings.Referees", PrefInner::Create()},
        {"PrefSettings.BitField", MInteger::Create(3)},
        {"PrefSettings.Target", PrefInner::Create()},
        {"PrefSettings.Target.Level", MInteger::Create(3)},
        {"PrefSettings.Inner", MString::Create("not an inner object")},
        {"NoSuchPreferenceType.Field", MString::Create("x")},
        {"...", MString::Create("x")},
        {"PrefSettings.DefaultDir", nullptr},
        {"", MString::Create("x")},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(manager->addFieldPreference(c.path, c.value));
    }
    EXPECT_EQ(settings->getOwner(), owner);
    EXPECT_EQ(manager->getFieldPreference("PrefSettings.Owner"), nullptr);
    EXPECT_EQ(manager->getFieldPreference("PrefSettings.Target"), nullptr);
    EXPECT_EQ(manager->getFieldPreference("PrefSettings.Referees"), nullptr);

    // A refused path on an empty manager leaves no type preference behind.
    auto empty = MPreferenceManager::Create();
    // The type name in this path is good and just the field is refused, so the refusal must not
    // leave a half-finished PrefSettings behind.
    EXPECT_FALSE(empty->addFieldPreference("PrefSettings.Owner", PrefInner::Create()));
    EXPECT_FALSE(empty->hasPreference("PrefSettings"));
}

TEST(PreferenceManager, PathsSplitAtTheFirstNonEmptyPart)
{
    struct Case
    {
        const char* path;
        const char* first;
        const char* rest;
    };
    // Empty parts are dropped on both sides of the split, so .Type.Field. gives Type and Field
    // without the outer dots. Spaces do not split. A path with no part at all leaves both outputs
    // as they were.
    const Case cases[] = {
        {"Type.Field.Sub", "Type", "Field.Sub"}, {"Type", "Type", ""},      {"Type..Field", "Type", "Field"},
        {".Type.Field.", "Type", "Field"},       {"A b.c d", "A b", "c d"}, {"...", "unchanged", "unchanged"},
        {"", "unchanged", "unchanged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Start values that no path contains, so an output that was never written can be told from
        // one set to an empty text.
        std::string first = "unchanged", rest = "unchanged";
        PathSplit::getPreferencePaths(c.path, first, rest);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(rest, c.rest);
    }
}

TEST(PreferenceManager, SavedPreferencesLoadBackAndDamagedFilesGiveNothing)
{
    ZavrekTest::ScratchFolder folder;
    // Gives the qor extension the serializer of qoz. It has to happen before the first save or
    // load here, because the files below end in .qor.
    ASSERT_TRUE(MSerializerFactory::Singleton()->defineSerializerAlias("qor", "qoz"));
    const std::string path = folder / "Preferences.qor";

    auto manager = MPreferenceManager::Create();
    // A plain key may look like a path: PrefSettings has no field Recent, and the whole text is
    // stored as the key. The next line does use a path and makes a PrefSettings object, so the
    // file holds both sorts.
    manager->addPreference("PrefSettings.Recent.ParentDir", MString::Create("/data/x"));
    manager->addFieldPreference("PrefSettings.Inner.Level", MInteger::Create(4));
    EXPECT_FALSE(MPreferenceManager::save(path, nullptr));
    ASSERT_TRUE(MPreferenceManager::save(path, manager));

    auto loaded = MPreferenceManager::load(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(objectText(loaded->getPreference("PrefSettings.Recent.ParentDir")), "/data/x");
    EXPECT_EQ(objectText(loaded->getFieldPreference("PrefSettings.Inner.Level")), "4");
    EXPECT_NE(MPreferenceManager::Create(path), nullptr);

    // Another root, a damaged file and a missing file give no manager; the caller falls back to defaults.
    const std::string other = folder / "Other.qor";
    // A well-formed file whose root is a PrefSettings and not a manager: reading works, but load
    // must still give null.
    ASSERT_TRUE(MSerializerFactory::Singleton()->write(other, PrefSettings::Create(), nullptr, ""));
    EXPECT_EQ(MPreferenceManager::load(other), nullptr);

    const std::string damaged = folder / "Damaged.qor";
    std::ofstream(damaged, std::ios::binary) << "x\x9c garbage that is not deflated";
    EXPECT_EQ(MPreferenceManager::load(damaged), nullptr);
    EXPECT_EQ(MPreferenceManager::load(folder / "Missing.qor"), nullptr);
}
