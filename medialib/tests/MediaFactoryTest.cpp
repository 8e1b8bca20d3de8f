/*
 * Checks how the media factory turns the extension lists declared on registered classes into
 * lookup tables, file objects, labels and dialog filters. Five small media file types are defined
 * with lists that overlap, are inherited, hold blanks or belong to an abstract type. Each test
 * registers them first, because the expected owners, key order and filter order follow from the
 * order of registration. The class registry is shared by the tests, while the first two make
 * factories of their own and the last uses the singleton.
 */
#include "Media/MImageInfo.h"
#include "Media/MMediaFactory.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

using namespace NMedia;
using namespace NReflection;
using namespace ZavrekTest;

namespace {

// Twenty extensions, in the order the tests expect back from the tables and lists. The filter test
// states the count as a literal, so a change here must be made there too.
const char* const imageInputs =
    ".jpg,.jpeg,.jpe,.bmp,.jfif,.jif,.gif,.png,.tif,.tiff,.ppm,.cr2,.crw,.dcr,.mrw,.nef,"
    ".orf,.pix,.ptx,.raf";

// A media file of pictures, as the image document model declares one: it reads the information of its file.
class TestImageFile : public MMediaFile
{
    ZAVREK_CLASS(TestImageFile, MMediaFile, ZAVREK_NO_FIELDS)

public:
    bool loadInfo(NCore::MessageLog* log = nullptr) override
    {
        // The result depends on the file's content, so a file with a known extension but
        // unreadable data yields no object from the factory.
        return MImageInfo::Create(getPathValue(), log) != nullptr;
    }
};

// Two unrelated types claiming one extension, a subtype without lists of its own, and an abstract type.
class TestFileA : public MMediaFile
{
    ZAVREK_CLASS(TestFileA, MMediaFile, ZAVREK_NO_FIELDS)

public:
    // Succeeds without touching the path, so an object can be made for a file that does not exist.
    // TestFileC inherits this.
    bool loadInfo(NCore::MessageLog* = nullptr) override { return true; }
};
class TestFileB : public MMediaFile
{
    ZAVREK_CLASS(TestFileB, MMediaFile, ZAVREK_NO_FIELDS)
};
class TestFileAbstract : public MMediaFile
{
    ZAVREK_CLASS(TestFileAbstract, MMediaFile, ZAVREK_NO_FIELDS)
};
class TestFileC : public TestFileA
{
    ZAVREK_CLASS(TestFileC, TestFileA, ZAVREK_NO_FIELDS)
};

void lists(const std::shared_ptr<MType>& type, const char* input, const char* output, const char* label)
{
    // A null list leaves the attribute unset instead of setting an empty one. That is what lets
    // TestFileC show the lists of TestFileA.
    if (input)
        type->setDecoration(Attribute::CustomInputExtensions, MString::Create(std::string(input)));
    if (output)
        type->setDecoration(Attribute::CustomOutputExtensions, MString::Create(std::string(output)));
    if (label)
        type->setDecoration(Attribute::InfoLabel, MString::Create(std::string(label)));
}

} // namespace

ZAVREK_DEFINE_CLASS(TestImageFile, "MMediaFile", ZAVREK_NO_FIELDS,
                    lists(type, imageInputs, ".jpg,.png,.tif,.ppm,.bmp", "@Image");)
ZAVREK_DEFINE_CLASS(TestFileA, "MMediaFile", ZAVREK_NO_FIELDS, lists(type, " .AAA , ,.zzz,  ", ".Out", "A");)
ZAVREK_DEFINE_CLASS(TestFileB, "MMediaFile", ZAVREK_NO_FIELDS, lists(type, ".zzz", nullptr, "B");)
ZAVREK_DEFINE_CLASS(TestFileAbstract, "MMediaFile", ZAVREK_NO_FIELDS,
                    lists(type, ".abs", nullptr, "Abstract");
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);)
ZAVREK_DEFINE_CLASS(TestFileC, "TestFileA", ZAVREK_NO_FIELDS, lists(type, nullptr, nullptr, "C");)

namespace {

// Registered in one order in every test, before any table is built.
void registerTypes()
{
    // The order decides who owns a shared extension: .zzz is claimed by A, then B, then C through
    // its inherited list, so C ends up with it. Moving C ahead of B would give it to B.
    TestImageFile::Class();
    TestFileA::Class();
    TestFileB::Class();
    TestFileAbstract::Class();
    TestFileC::Class();
}

std::vector<std::string> texts(const std::shared_ptr<MStringVector>& vector)
{
    std::vector<std::string> out;
    // A null item becomes a visible text, so a comparison fails with a readable difference instead
    // of dereferencing null.
    for (const auto& item : vector->getItems())
        out.push_back(item ? item->getValue() : "<null>");
    return out;
}

std::vector<std::string> split(const std::string& list)
{
    std::vector<std::string> out;
    MString::split(list, ",", out, true);
    return out;
}

} // namespace

TEST(MediaFactory, ExtensionTablesFromTheRegistry)
{
    registerTypes();
    auto factory = MMediaFactory::Create();
    EXPECT_EQ(factory->findInputFileMediaType("/p/A.JPG"), TestImageFile::Class());
    EXPECT_EQ(factory->findInputFileMediaType("/p/a.jpeg"), TestImageFile::Class());
    EXPECT_EQ(factory->findInputExtensionMediaType(".TIF"), TestImageFile::Class());
    // The dot is part of the key, so a bare "tif" finds nothing although ".TIF" does once its case
    // is lowered.
    EXPECT_EQ(factory->findInputExtensionMediaType("tif"), nullptr);
    // An item of blanks alone is the empty extension, which a file name without a dot finds.
    EXPECT_EQ(factory->findInputFileMediaType("/p/README"), TestFileC::Class());
    EXPECT_EQ(factory->findInputFileMediaType("/p/a.webp"), nullptr);
    EXPECT_EQ(factory->findOutputFileMediaType("/p/a.png"), TestImageFile::Class());
    // Input and output tables are separate: .gif stands in the image type's input list but not in
    // its output list.
    EXPECT_EQ(factory->findOutputFileMediaType("/p/a.gif"), nullptr);

    // Later in the registry wins, at the place where the extension was first met.
    EXPECT_EQ(factory->findInputExtensionMediaType(".zzz"), TestFileC::Class());
    // C has no list of its own, yet it takes .aaa from A because the inherited list counts as C's
    // claim and C is registered later.
    EXPECT_EQ(factory->findInputExtensionMediaType(".aaa"), TestFileC::Class());
    EXPECT_EQ(factory->findInputExtensionMediaType(".abs"), nullptr);
    auto keys = factory->getInputMediaFileExtensions();
    std::vector<std::string> names;
    for (const auto& key : keys)
        names.push_back(key->getValue());
    const auto image = split(imageInputs);
    // A's list splits into .aaa, an empty item, .zzz and a second empty item, which adds no new
    // key. B and C repeat known keys and .abs is not entered, so 20 + 3 = 23. The assertion also
    // guards the indexing below.
    ASSERT_EQ(names.size(), image.size() + 3);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + image.size()), image);
    EXPECT_EQ(names[image.size()], ".aaa");
    EXPECT_EQ(names[image.size() + 1], "");
    EXPECT_EQ(names[image.size() + 2], ".zzz");

    // Abstract types are listed by name but claim no extension.
    EXPECT_TRUE(factory->getMediaFileTypes()->hasItemKey("TestFileAbstract"));
    EXPECT_TRUE(factory->getMediaObjectTypes()->hasItemKey("MMediaFile"));
    EXPECT_TRUE(factory->getMediaObjectTypes()->hasItemKey("TestFileC"));

    // A copy starts with empty tables. The const accessor reports what is there and the other one
    // builds the table first, so the const check has to come before it.
    auto copy = MMediaFactory::Create(*factory);
    EXPECT_EQ(static_cast<const MMediaFactory&>(*copy).getInputMediaFileTypesByExtension()->getItemCount(),
              0u);
    EXPECT_EQ(copy->getInputMediaFileTypesByExtension()->getItemCount(), names.size());
}

TEST(MediaFactory, MediaFileObjectsForPaths)
{
    registerTypes();
    ScratchFolder folder;
    ASSERT_TRUE(writePng(folder / "picture.png", 3, 3, 3, gradient(255)));
    // The extension is claimed, so the lookup succeeds and the refusal further down comes from
    // loading the information.
    ASSERT_TRUE(writeBytes(folder / "broken.png", "not a picture"));
    auto factory = MMediaFactory::Create();
    auto file = factory->createInputMediaFileObject(folder / "picture.png", MMediaFactory::TypeShared());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->getType(), TestImageFile::Class());
    EXPECT_EQ(file->getPathValue(), folder / "picture.png");
    EXPECT_EQ(file->getNameValue(), "picture.png");

    EXPECT_FALSE(factory->createInputMediaFileObject(folder / "broken.png", MMediaFactory::TypeShared()));
    EXPECT_FALSE(factory->createInputMediaFileObject(folder / "picture.webp", MMediaFactory::TypeShared()));
    // A type that is no media file type is refused even for a known extension.
    EXPECT_FALSE(factory->createInputMediaFileObject(folder / "picture.png", MImageInfo::Class()));
    // A type name that is not registered does not cause a refusal, unlike a registered type of the
    // wrong kind.
    EXPECT_TRUE(factory->createInputMediaFileObject(folder / "picture.png", std::string("NoSuchType")));
    // No x.zzz is ever written. The extension belongs to C, a subtype of the requested A, and the
    // loadInfo they share needs no file.
    EXPECT_TRUE(factory->createInputMediaFileObject(folder / "x.zzz", std::string("TestFileA")));
    // The base media file reads no information.
    EXPECT_FALSE(factory->createInputMediaFileObject(folder / "picture.png", MMediaFile::Class()));
}

TEST(MediaFactory, ExtensionListsLabelsAndFilters)
{
    registerTypes();
    auto& factory = MMediaFactory::Singleton();
    const auto image = TestImageFile::Class();
    EXPECT_EQ(texts(factory->getInputMediaFileExtensions(image)), split(imageInputs));
    EXPECT_FALSE(factory->getInputMediaFileExtensions(image)->isSerializable());
    EXPECT_EQ(texts(factory->getOutputMediaFileExtensions(image)),
              (std::vector<std::string>{".jpg", ".png", ".tif", ".ppm", ".bmp"}));
    // Labels run parallel to the output extensions, one for each, so the same label appears five
    // times.
    EXPECT_EQ(texts(factory->getOutputMediaTypeLabels(image)), std::vector<std::string>(5, "@Image"));
    // A null type gives an empty list, not a null one.
    EXPECT_EQ(factory->getOutputMediaFileExtensions(nullptr)->getItemCount(), 0u);

    auto outputs = factory->getOutputFileFilters(image);
    // Outputs get one filter per extension, so index 2 is .tif, whereas the inputs below share a
    // single filter holding all twenty.
    ASSERT_EQ(outputs->getItemCount(), 5u);
    EXPECT_EQ(outputs->getItem(2)->getDescriptionValue(), "@Image");
    EXPECT_EQ(outputs->getItem(2)->getExtensions()->getString(), ".tif");
    auto inputs = factory->getInputFileFilters(image);
    ASSERT_EQ(inputs->getItemCount(), 1u);
    EXPECT_EQ(inputs->getItem(0)->getExtensions()->getItemCount(), 20u);
    EXPECT_EQ(factory->getInputFileFilters(nullptr)->getItemCount(), 0u);
    EXPECT_EQ(factory->getOutputFileFilters(MMediaFile::Class())->getItemCount(), 0u);

    // The letter case of a list is kept in the lists and filters, lowered only in the tables.
    EXPECT_EQ(texts(factory->getInputMediaFileExtensions(TestFileA::Class())),
              (std::vector<std::string>{".AAA", "", ".zzz", ""}));
    // C inherits A's output list; each extension is labelled by the type that owns it in the table.
    auto inherited = factory->getOutputFileFilters(TestFileC::Class());
    ASSERT_EQ(inherited->getItemCount(), 1u);
    EXPECT_EQ(inherited->getItem(0)->getDescriptionValue(), "C");
    EXPECT_EQ(inherited->getItem(0)->getExtensions()->getString(), ".Out");

    auto all = MMediaFactory::getInputFileFilters();
    // Both calls must return the same object, not merely equal lists.
    EXPECT_EQ(all, MMediaFactory::getInputFileFilters());
    EXPECT_FALSE(all->isSerializable());
    std::vector<std::string> labels;
    for (const auto& filter : all->getItems())
        labels.push_back(filter->getDescriptionValue());
    // One filter per type with an input list, in registration order. B appears although it lost
    // .zzz in the table, and so does the abstract type.
    EXPECT_EQ(labels, (std::vector<std::string>{"@Image", "A", "B", "Abstract", "C"}));
    // The three are the image type, A, and C through A's list; B and the abstract type declare no
    // outputs.
    EXPECT_EQ(MMediaFactory::getOutputFileFilters()->getItemCount(), 3u);
}
