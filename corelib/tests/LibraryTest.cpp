#include "Reflection/MCompound.h"
#include "Reflection/MField.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MType.h"
#include "Runtime/MLibrary.h"
#include "Runtime/MPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>

using NCore::MLibrary;

namespace {

const std::string kLibrary = std::string(ZAVREK_TEST_PLUGIN_DIR) + "/noentry-model.so";
using VersionFunction = int (*)();

int callVersion(MLibrary::Symbol address)
{
    return reinterpret_cast<VersionFunction>(address)();
}

} // namespace

TEST(LibraryTest, OpensAPathOnceAndFindsItsExports)
{
    auto library = MLibrary::Create(kLibrary);
    EXPECT_FALSE(library->isOpen());
    EXPECT_EQ(library->getPath(), kLibrary);
    EXPECT_EQ(library->getType(), NReflection::MCompound::Class());

    library->open(kLibrary.c_str());
    ASSERT_TRUE(library->isOpen()) << library->getError();
    auto handle = library->getHandle();
    ASSERT_TRUE(handle);
    auto address = library->symbol("plugin_version");
    ASSERT_TRUE(address);
    EXPECT_EQ(callVersion(address), 1);

    // The same path again, also spelled with backslashes, keeps the loaded library and the path text.
    library->open(kLibrary.c_str());
    EXPECT_EQ(library->getHandle(), handle);
    std::string backslashed = kLibrary;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    library->open(backslashed.c_str());
    EXPECT_TRUE(library->isOpen());
    EXPECT_EQ(library->getHandle(), handle);
    EXPECT_EQ(library->getPath(), kLibrary);

    EXPECT_FALSE(library->symbol("no_such_export"));
    EXPECT_NE(library->getError().find("no_such_export"), std::string::npos) << library->getError();

    library->close();
    EXPECT_FALSE(library->isOpen());
    EXPECT_FALSE(library->getHandle());
    library->close();
    // Code of a freed library stays mapped, for objects it made that outlive its record.
    EXPECT_EQ(callVersion(address), 1);
}

TEST(LibraryTest, AnotherPathFreesTheFirst)
{
    auto library = MLibrary::Create();
    library->open(kLibrary.c_str());
    ASSERT_TRUE(library->isOpen());
    // Letter case makes another path; this one does not exist.
    std::string other = kLibrary;
    other.replace(other.find("noentry"), 7, "NOENTRY");
    library->open(other.c_str());
    EXPECT_FALSE(library->isOpen());
    EXPECT_FALSE(library->getHandle());
    EXPECT_EQ(library->getPath(), other);
    EXPECT_FALSE(library->getError().empty());
}

TEST(LibraryTest, FailuresLeaveTheirText)
{
    auto library = MLibrary::Create();
    library->open("/no/such/folder/missing-model.so");
    EXPECT_FALSE(library->isOpen());
    EXPECT_FALSE(library->getHandle());
    const std::string failure = library->getError();
    EXPECT_NE(failure.find("missing-model.so"), std::string::npos) << failure;
    // A closed record looks nothing up and keeps the text.
    EXPECT_FALSE(library->symbol("plugin_version"));
    EXPECT_EQ(library->getError(), failure);
    // A later success does not clear it.
    library->open(kLibrary.c_str());
    EXPECT_TRUE(library->isOpen());
    EXPECT_EQ(library->getError(), failure);

    // A name without "/" would be searched for along the library path: it is refused.
    auto bare = MLibrary::Create();
    bare->open("noentry-model.so");
    EXPECT_FALSE(bare->isOpen());
    EXPECT_NE(bare->getError().find("\"/\""), std::string::npos) << bare->getError();
    bare->open("");
    EXPECT_FALSE(bare->isOpen());
}

TEST(LibraryTest, CopyStartsClosed)
{
    auto library = MLibrary::Create();
    library->open(kLibrary.c_str());
    ASSERT_TRUE(library->isOpen());
    {
        auto copy = MLibrary::Create(*library);
        EXPECT_FALSE(copy->isOpen());
        EXPECT_FALSE(copy->getHandle());
        EXPECT_EQ(copy->getPath(), kLibrary);
        // The copy loads its own reference, and frees only that.
        copy->open();
        EXPECT_TRUE(copy->isOpen());
    }
    ASSERT_TRUE(library->isOpen());
    auto address = library->symbol("plugin_version");
    ASSERT_TRUE(address);
    EXPECT_EQ(callVersion(address), 1);
}

TEST(LibraryTest, LibraryVectorHoldsRecords)
{
    auto libraries = NCore::MLibraryVector::Create();
    EXPECT_EQ(libraries->getType()->getNameValue(), "MLibraryVector");
    EXPECT_TRUE(libraries->add(MLibrary::Create(kLibrary)));
    EXPECT_FALSE(libraries->add(NReflection::MCompound::Create()));
    EXPECT_EQ(libraries->getItemCount(), 1u);
}

// A field names its type as the type is registered, without the namespace the source spells: the
// plug-in record's libraries are read and written through reflection like any other field.
TEST(LibraryTest, FieldsNameTheirTypesWithoutNamespaces)
{
    auto librariesField = NReflection::MPlugin::Class()->getFieldDef("Libraries");
    ASSERT_TRUE(librariesField);
    EXPECT_EQ(librariesField->getFieldTypeNameValue(), "MLibraryVector");
    EXPECT_EQ(librariesField->getFieldType(), NCore::MLibraryVector::Class());
    auto plugin = NReflection::MPlugin::Create();
    auto libraries = NCore::MLibraryVector::Create();
    EXPECT_TRUE(plugin->setField("Libraries", libraries));
    EXPECT_EQ(plugin->getField("Libraries"), libraries);

    NReflection::MObjectFactory::Singleton()->defineTypes();
    for (uint64_t i = 0; i < NReflection::MObjectFactory::getClassCount(); ++i) {
        auto type = NReflection::MObjectFactory::getClass(i);
        auto fields = type ? type->getFieldDefs() : nullptr;
        if (!fields)
            continue;
        for (const auto& field : fields->getValues())
            EXPECT_EQ(field->getFieldTypeNameValue().find("::"), std::string::npos)
                << type->getNameValue() << "." << field->getNameValue();
    }
}
