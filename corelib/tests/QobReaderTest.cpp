#include "Serialization/QobReader.h"
#include "Core/MessageLog.h"
#include "Model/MApplication.h"
#include "Process/MProgressIndicator.h"
#include "Reflection/MField.h"
#include "Reflection/MStringList.h"
#include "Serialization/MSerializerDocument.h"
#include "Serialization/MSerializerFactory.h"
#include "Serialization/QobSerializer.h"
#include "Serialization/QozSerializer.h"
#include "SerializerTestTypes.h"
#include "ThreadCpuClock.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <locale>
#include <regex>
#include <sstream>

using namespace NReflection;
using namespace SerializerTestTypes;

namespace {

// The writer names objects by their addresses, whose length depends on where the allocator put them.
std::string withoutIds(const std::string& text)
{
    static const std::regex id("0x[0-9a-f]+");
    return std::regex_replace(text, id, "0x");
}

std::string stringOf(const MObject::Shared& object)
{
    auto text = MString::Cast(object);
    return text ? text->getValue() : std::string("<not a string>");
}

const std::string header = "Zavrek:qob:1.0.1:\n";

} // namespace

TEST(QobReader, ReadsTheSampleWithAnyLineEndsBlankAndCommentLines)
{
    for (const std::string& text : std::vector<std::string>{
             header + "Object:MString:=a\\:b\n", "Zavrek:qob:1.0.1:\r\nObject:MString:=a\\:b\r\n",
             "Zavrek:qob:1.0.1:\r\rObject:MString:=a\\:b",
             header + "\n# a comment\n\nObject:MString:=a\\:b\n\n", "Zavrek\nObject:MString:=a\\:b\n"}) {
        auto result = readText(text);
        EXPECT_TRUE(result.ok) << text << result.error;
        EXPECT_EQ(stringOf(result.object), "a:b") << text;
    }
}

TEST(QobReader, ChecksTheHeader)
{
    EXPECT_FALSE(readText("Zavrek:qoz:1.0.1:\nObject:MString:=x\n").ok);
    auto lower = readText("zavrek:qob:1.0.1:\nObject:MString:=x\n");
    EXPECT_FALSE(lower.ok);
    EXPECT_NE(lower.error.find("line 1"), std::string::npos) << lower.error;
    auto empty = readText("");
    EXPECT_FALSE(empty.ok);
    EXPECT_FALSE(empty.object);
    auto only = readText(header);
    EXPECT_TRUE(only.ok);
    EXPECT_FALSE(only.object);
    auto null = readText(header + "Object:MObject:NULL");
    EXPECT_TRUE(null.ok);
    EXPECT_FALSE(null.object);
}

TEST(QobReader, ContinuesValuesOverEscapedLineBreaks)
{
    struct Case
    {
        std::string lines, value;
    } cases[] = {
        {"Object:MString:=a\\\nb\n", "a\nb"},
        {"Object:MString:=a\\\n\n", "a\n"},
        {"Object:MString:=a\\\\\n", "a\\"},
        {"Object:MString:=a\\\nb\\\nc\n", "a\nb\nc"},
    };
    for (const auto& c : cases) {
        auto result = readText(header + c.lines);
        EXPECT_TRUE(result.ok) << result.error;
        EXPECT_EQ(stringOf(result.object), c.value);
    }
    // After a value ending in a line break the next line is a line of its own.
    auto vector = readText(header + "Object:MObjectVector:0x1\n\t0:MString:=a\\\n\n\t1:MString:=b\n");
    ASSERT_TRUE(vector.ok) << vector.error;
    auto items = MObjectVector::Cast(vector.object);
    ASSERT_EQ(items->getItemCount(), 2u);
    EXPECT_EQ(stringOf(items->getItem(0)), "a\n");
    EXPECT_EQ(stringOf(items->getItem(1)), "b");
}

TEST(QobReader, RestoresSharedObjectsAndReferences)
{
    // The reference comes first and makes the object; the content line fills it later.
    auto result =
        readText(header + "Object:SerSample:0x1\n\tTarget:SerLeaf:0x2\n\tChild:SerLeaf:0x2\n\t\tFlag::=4\n"
                          "\tLeaf::0x2\n");
    ASSERT_TRUE(result.ok) << result.error;
    auto sample = SerSample::Cast(result.object);
    ASSERT_TRUE(sample && sample->getChild());
    EXPECT_EQ(sample->getChild(), sample->getTarget());
    EXPECT_EQ(sample->getChild(), sample->getLeaf());
    EXPECT_EQ(sample->getLeaf()->getFlagValue(), 4);
    EXPECT_EQ(sample->getLeaf()->getOwner(), sample);

    // A default child made by initialize is filled in place.
    auto defaulted = SerDefaulted::Create();
    defaulted->getLeaf()->setFlagValue(9);
    auto back = readText(writeText(defaulted));
    ASSERT_TRUE(back.ok) << back.error;
    auto read = SerDefaulted::Cast(back.object);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getLeaf()->getFlagValue(), 9);
}

TEST(QobReader, RefusesBadLinesAndGoesOn)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::string errorLine;
    } cases[] = {
        {"too deep", header + "Object:SerSample:0x1\n\tChild:SerLeaf:0x2\n\t\t\tFlag::=1\n\tName::=ok\n",
         "line 4"},
        {"two parts", header + "Object:SerSample:0x1\n\tChild:0x2\n\t\tFlag::=1\n\tName::=ok\n", "line 3"},
        {"no such field", header + "Object:SerSample:0x1\n\tNope::=1\n\tName::=ok\n", "line 3"},
        {"MObject field without class", header + "Object:SerSample:0x1\n\tChild::0x2\n\tName::=ok\n",
         "line 3"},
        {"wrong class for field", header + "Object:SerSample:0x1\n\tLeaf:MString:=x\n\tName::=ok\n",
         "line 3"},
        {"wrong class by identifier",
         header + "Object:SerSample:0x1\n\tChild:MObjectVector:0x2\n\tLeaf::0x2\n\tName::=ok\n", "line 4"},
        {"wrong class for vector",
         header + "Object:SerSample:0x1\n\tTexts::0x2\n\t\t0:SerLeaf:0x3\n\tName::=ok\n", "line 4"},
        {"internal field", header + "Object:SerSample:0x1\n\tOwner:SerSample:0x1\n\tName::=ok\n", "line 3"},
        {"field that is not kept", header + "Object:SerSample:0x1\n\tHidden::=x\n\tName::=ok\n", "line 3"},
        {"holds itself", header + "Object:SerSample:0x1\n\tItems::0x2\n\t\t0:SerSample:0x1\n\tName::=ok\n",
         "line 4"},
        {"vector position far beyond",
         header + "Object:SerSample:0x1\n\tItems::0x2\n\t\t99999999999:MString:=x\n"
                  "\tName::=ok\n",
         "line 4"},
        {"no vector position",
         header + "Object:SerSample:0x1\n\tItems::0x2\n\t\t-1:MString:=x\n\tName::=ok\n", "line 4"},
        {"abstract class", header + "Object:SerSample:0x1\n\tChild:MContainer:0x2\n\tName::=ok\n", "line 3"},
    };
    for (const auto& c : cases) {
        auto result = readText(c.text);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.error.rfind(c.errorLine + ":", 0), 0u) << c.what << ": " << result.error;
        EXPECT_FALSE(result.object) << c.what << ": a read that fails hands back nothing";
        // The lines after the refused one are still read.
        auto sample = SerSample::Cast(readTree(c.text));
        ASSERT_TRUE(sample) << c.what;
        EXPECT_EQ(sample->getNameValue(), "ok") << c.what;
    }
}

TEST(QobReader, RefusesFilesThatAreNoObjectTree)
{
    struct Case
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"garbage", std::string("Zavrek\n\x01\xff\x80garbage:::\\\"\n\t\t\x7f", 20)},
        {"unknown class at the root", header + "Object:NoSuchClass:0x1\n"},
        {"second root", header + "Object:MString:=a\nObject:MString:=b\n"},
        {"unknown escape", header + "Object:SerSample:0x1\n\tNa\\me::=x\n"},
        {"escape at the end", header + "Object:SerSample:0x1\n\tName\\"},
        {"compact root that is no document",
         "Zavrek:qob:1.0.1:compact\n0:Object:SerSample:0x1\n1:Name::=x\n"},
        {"not the brand", "PK\x03\x04 something else\n"},
    };
    for (const auto& c : cases) {
        auto result = readText(c.text);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_FALSE(result.error.empty()) << c.what;
        EXPECT_EQ(result.error.rfind("line ", 0), 0u) << c.what << ": " << result.error;
    }
    // A compact file whose root is no document hands back nothing.
    EXPECT_FALSE(readText(cases[5].text).object);
}

TEST(QobReader, RoundTripsEveryKindOfContentInBothForms)
{
    auto sample = makeSample();
    for (const std::string options : {"", "compact"}) {
        auto result = readText(writeText(sample, options));
        ASSERT_TRUE(result.ok) << options << ": " << result.error;
        auto back = SerSample::Cast(result.object);
        ASSERT_TRUE(back);
        EXPECT_EQ(canonicalText(back), canonicalText(sample)) << options;
        EXPECT_EQ(back->getRatioValue(), 0.1 + 0.2);
        EXPECT_EQ(back->getChild(), back->getTarget());
        EXPECT_EQ(back->getHiddenValue(), "");
        auto items = back->getItems();
        ASSERT_EQ(items->getItemCount(), 4u);
        EXPECT_FALSE(items->getItem(1));
        EXPECT_EQ(items->getItem(2), back->getLeaf());
    }
}

TEST(QobReader, RoundTripIsLosslessForEveryByteAndAnyLocale)
{
    // A process locale with a decimal comma and digit grouping must change nothing in the files.
    struct Grouping : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new Grouping));

    std::string allBytes;
    for (int c = 1; c < 256; ++c)
        allBytes.push_back(static_cast<char>(c));
    auto map = MStringObjectMap::Create();
    auto collection = MStringObjectCollection::Create();
    const std::vector<std::string> keys{allBytes, "=",     "a=b", "#lead", "\tlead", "cr\r",
                                        "lf\n",   "\"q\"", "x:y", "\\",    "\\n"};
    for (const auto& key : keys) {
        map->set(key, MString::Create(key + allBytes));
        collection->setItem(key, MString::Create(allBytes + key));
    }
    const std::vector<double> doubles{0.1,       1.0 / 3.0,           1e308,
                                      -4.9e-324, 123456789.123456789, 2.2250738585072014e-308};
    auto numbers = MObjectVector::Create();
    for (double d : doubles)
        numbers->addItem(MDouble::Create(d));
    auto root = MObjectVector::Create();
    root->addItem(map);
    root->addItem(collection);
    root->addItem(numbers);
    root->addItem(MString::Create(allBytes));

    for (const std::string options : {"", "compact"}) {
        const std::string text = writeText(root, options);
        auto result = readText(text);
        ASSERT_TRUE(result.ok) << result.error;
        auto back = MObjectVector::Cast(result.object);
        ASSERT_TRUE(back && back->getItemCount() == 4);
        auto backMap = std::dynamic_pointer_cast<MStringObjectMap>(back->getItem(0));
        auto backCollection = std::dynamic_pointer_cast<MStringObjectCollection>(back->getItem(1));
        ASSERT_TRUE(backMap && backCollection);
        for (const auto& key : keys) {
            EXPECT_EQ(stringOf(backMap->get(key)), key + allBytes);
            EXPECT_EQ(stringOf(backCollection->getItem(key)), allBytes + key);
        }
        auto backNumbers = MObjectVector::Cast(back->getItem(2));
        for (std::size_t i = 0; i < doubles.size(); ++i)
            EXPECT_EQ(MDouble::Cast(backNumbers->getItem(i))->getValue(), doubles[i]);
        EXPECT_EQ(stringOf(back->getItem(3)), allBytes);
        // The writer writes no CR of its own.
        EXPECT_EQ(text.find('\r'), std::string::npos);
    }
    std::locale::global(saved);
}

TEST(QobReader, ReadsIdsThatTheIndexLacks)
{
    // Builds the process-wide index first, then registers a class it cannot hold.
    writeText(MString::Create("x"), "compact");
    auto late = SerLate::Create();
    late->setLateTextValue("late");
    auto root = MObjectVector::Create();
    root->addItem(late);
    const std::string text = writeText(root, "compact");
    EXPECT_NE(text.find(":" + SerLate::Class()->getTypeId() + ":"), std::string::npos);
    EXPECT_NE(text.find(":" + SerLate::Class()->getFieldDef("LateText")->getFieldId() + "::="),
              std::string::npos);
    auto result = readText(text);
    ASSERT_TRUE(result.ok) << result.error;
    auto back = MObjectVector::Cast(result.object);
    ASSERT_TRUE(back && back->getItemCount() == 1);
    auto backLate = SerLate::Cast(back->getItem(0));
    ASSERT_TRUE(backLate);
    EXPECT_EQ(backLate->getLateTextValue(), "late");
}

TEST(QobReader, ReportsProgressByLines)
{
    auto progress = NProcess::MProgressIndicator::Create();
    const std::string text = writeText(makeSample());
    std::istringstream in(text);
    MObject::Shared out;
    ASSERT_TRUE(MSerializerFactory::Singleton()->read(in, "qob", out, progress));
    EXPECT_EQ(progress->getMax(), static_cast<int32_t>(text.size()));
    EXPECT_GT(progress->getValue(), 0);
    EXPECT_LE(progress->getValue(), progress->getMax());
}

// An object met again under its identifier is held in a second place; holding something there must
// not let it come to hold what holds it, whatever path leads from one to the other.
TEST(QobReader, RefusesCyclesThroughObjectsHeldInSeveralPlaces)
{
    const std::string text = header + "Object:SerSample:0x1\n"
                                      "\tItems::0x2\n"
                                      "\t\t0:SerSample:0x3\n"
                                      "\t\t1:SerSample:0x5\n"
                                      "\t\t\tItems::0x6\n"
                                      "\t\t\t\t0:SerSample:0x7\n"
                                      "\t\t2:SerSample:0x3\n"
                                      "\t\t\tChild:SerSample:0x5\n"
                                      "\t\t3:SerSample:0x7\n"
                                      "\t\t\tChild:SerSample:0x3\n"
                                      "\tName::=ok\n";
    auto result = readText(text);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.rfind("line 11:", 0), 0u) << result.error;
    EXPECT_FALSE(result.object);
    auto root = SerSample::Cast(readTree(text));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getNameValue(), "ok");
    auto items = root->getItems();
    ASSERT_TRUE(items && items->getItemCount() == 4);
    auto x = SerSample::Cast(items->getItem(0));
    auto w = SerSample::Cast(items->getItem(3));
    ASSERT_TRUE(x && w);
    EXPECT_EQ(x->getChild(), items->getItem(1)) << "the shared object holds what it may";
    EXPECT_FALSE(w->getChild()) << "the line that closes the cycle is refused";
}

// One rule for both sides: a line without a class holds the class its place declares, and where any
// object may stand the writer names the class, so every kind of place takes a plain object back.
TEST(QobReader, ReadsBackWhatTheWriterWritesForPlainObjects)
{
    auto sample = SerSample::Create();
    sample->setChild(MObject::Create());
    sample->setItems(MObjectVector::Create());
    sample->getItems()->addItem(MObject::Create());
    sample->setNamed(MStringObjectMap::Create());
    sample->getNamed()->set("plain", MObject::Create());
    sample->setBag(MObjectSet::Create());
    sample->getBag()->insertValue(MObject::Create());
    sample->setKeyed(MStringObjectCollection::Create());
    sample->getKeyed()->setItem(std::string("plain"), MObject::Create());
    for (const std::string options : {"", "compact"}) {
        const std::string text = writeText(sample, options);
        auto result = readText(text);
        ASSERT_TRUE(result.ok) << options << ": " << result.error;
        auto back = SerSample::Cast(result.object);
        ASSERT_TRUE(back);
        EXPECT_EQ(canonicalText(back), canonicalText(sample)) << options;
        EXPECT_EQ(withoutIds(writeText(back, options)), withoutIds(text)) << options;
        ASSERT_TRUE(back->getChild());
        EXPECT_EQ(back->getChild()->getType(), MObject::Class());
        EXPECT_EQ(back->getItems()->getItemCount(), 1u);
        EXPECT_EQ(back->getBag()->count(), 1u);
        EXPECT_TRUE(back->getNamed()->get("plain"));
        EXPECT_TRUE(back->getKeyed()->getItem(std::string("plain")));
    }
    // Lines that do not say what to make are refused in every kind of place alike.
    for (const std::string& lines :
         {std::string("\tChild::0x2\n"), std::string("\tItems::0x2\n\t\t0::0x3\n"),
          std::string("\tBag::0x2\n\t\t::0x3\n"), std::string("\tNamed::0x2\n\t\tk::0x3\n"),
          std::string("\tKeyed::0x2\n\t\tk::0x3\n")}) {
        const std::string text = header + "Object:SerSample:0x1\n" + lines + "\tName::=ok\n";
        auto result = readText(text);
        EXPECT_FALSE(result.ok) << lines;
        EXPECT_NE(result.error.find("does not say which class"), std::string::npos) << result.error;
        EXPECT_FALSE(result.object);
        auto back = SerSample::Cast(readTree(text));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->getNameValue(), "ok");
    }
}

// The writer writes no tree deeper than the reader takes: what it writes reads back, and a deeper tree
// makes the write fail with a clear error. The bound counts the lines that are written: the owner link and
// the unwritten fields of the deepest object stand a level below it but never reach the file.
TEST(QobReader, TreesAreWrittenOnlyAsDeepAsTheyAreRead)
{
    // Chains of objects, the root at depth 0 and the last at depth nodes - 1, built from the inside out, so
    // that no insertion climbs a long chain of owners.
    using Chain = MObject::Shared (*)(int nodes);
    const std::pair<const char*, Chain> chains[] = {
        {"vectors down to a text",
         [](int nodes) -> MObject::Shared {
             auto current = MObjectVector::Create();
             current->addItem(MString::Create("deep"));
             for (int level = 2; level < nodes; ++level) {
                 auto outer = MObjectVector::Create();
                 outer->addItem(current);
                 current = outer;
             }
             return current;
         }},
        {"objects with fields, the deepest holding only what is never written",
         [](int nodes) -> MObject::Shared {
             auto current = SerSample::Create();
             current->setHidden(MString::Create("never written"));
             for (int level = 1; level < nodes; ++level) {
                 auto outer = SerSample::Create();
                 outer->setNameValue("level");
                 outer->setChild(current);
                 outer->setTarget(current);
                 current = outer;
             }
             return current;
         }},
    };
    for (const auto& [name, chain] : chains) {
        SCOPED_TRACE(name);
        // The compact form's document is a level of its own: the deepest tree goes into both forms, and
        // what either gives back can be saved in the other.
        auto deepest = chain(QobReader::MaxDepth + 1);
        for (const auto& forms : {std::make_pair("", "compact"), std::make_pair("compact", "")}) {
            auto result = readText(writeText(deepest, forms.first));
            ASSERT_TRUE(result.ok) << forms.first << ": " << result.error;
            EXPECT_EQ(canonicalText(result.object), canonicalText(deepest));
            auto again = readText(writeText(result.object, forms.second));
            ASSERT_TRUE(again.ok) << forms.second << ": " << again.error;
            EXPECT_EQ(canonicalText(again.object), canonicalText(deepest));
        }
        auto tooDeep = chain(QobReader::MaxDepth + 2);
        for (const std::string options : {"", "compact"}) {
            std::ostringstream out;
            NCore::MessageLog error;
            EXPECT_FALSE(
                MSerializerFactory::Singleton()->write(out, "qob", tooDeep, nullptr, options, &error));
            EXPECT_NE(error.errorText().find("nested deeper"), std::string::npos) << error;
        }
    }
}

// A number or a point list that does not convert is no reason to lose the file, nor to turn a value into 0
// unseen: the place keeps the value it had and the reader says which line and field.
TEST(QobReader, ValuesThatDoNotConvertKeepTheirDefaultsAndAreTold)
{
    const std::string defaults = canonicalText(SerDefaults::Create());
    struct Case
    {
        const char* line;
        const char* field;
    } cases[] = {
        {"\tCount::=abc\n", "Count"},
        {"\tCount::=1.5\n", "Count"},
        {"\tBig::=99999999999999999999\n", "Big"},
        {"\tScale::=\n", "Scale"},
        {"\tRatio::=1,5\n", "Ratio"},
        {"\tCorner::=3,y\n", "Corner"},
        {"\tTint::=1,2,blue\n", "Tint"},
        {"\tKnots::=0,0;0.5,x;1,1\n", "Knots"},
        {"\tKnots::=0,0;1\\q,1\n", "Knots"},
        {"\tSteps::=1;two;3\n", "Steps"},
    };
    for (const auto& c : cases) {
        auto result = readText(header + "Object:SerDefaults:0x1\n" + c.line);
        EXPECT_TRUE(result.ok) << c.line << result.error;
        EXPECT_EQ(canonicalText(result.object), defaults) << c.line;
        ASSERT_EQ(result.warnings.size(), 1u) << c.line;
        EXPECT_EQ(result.warnings[0].rfind("line 3:", 0), 0u) << result.warnings[0];
        EXPECT_NE(result.warnings[0].find(std::string("field ") + c.field), std::string::npos)
            << result.warnings[0];
    }

    // Values that convert are taken, and say nothing.
    auto good = readText(header + "Object:SerDefaults:0x1\n\tCount::=-3\n\tKnots::=0,0;0.5,0.25;1,1\n"
                                  "\tCorner::=5\n");
    ASSERT_TRUE(good.ok) << good.error;
    EXPECT_TRUE(good.warnings.empty());
    auto read = SerDefaults::Cast(good.object);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getCountValue(), -3);
    EXPECT_EQ(read->getKnots()->getItemCount(), 3u);
    EXPECT_EQ(read->getCornerValue(), (NCore::Point2D{5, 0}));

    // A file full of them tells of the first ones and counts the rest.
    std::string many = header + "Object:SerDefaults:0x1\n";
    for (int i = 0; i < 25; ++i)
        many += "\tRatio::=x\n";
    auto counted = readText(many);
    EXPECT_TRUE(counted.ok);
    ASSERT_EQ(counted.warnings.size(), QobReader::MaxWarnings + 1);
    EXPECT_EQ(counted.warnings.back().rfind("5 more values", 0), 0u) << counted.warnings.back();
}

// The writer leaves out every object that is not serializable, so a tree holding one could not be saved
// as it was read: no such object is made from a file, and a class found so is not made a second time.
TEST(QobReader, ClassesThatAreNotWrittenAreNotMadeFromFiles)
{
    (void)NModel::MApplication::Class();
    for (const std::string& text :
         {header + "Object:SerUnwritten:0x1\n",
          header + "Object:SerSample:0x1\n\tChild:SerUnwritten:0x2\n\tItems::0x3\n\t\t0:SerUnwritten:0x4\n"
                   "\tName::=ok\n",
          header + "Object:SerSample:0x1\n\tChild:MApplication:0x2\n\tName::=ok\n"}) {
        SerUnwritten::made = 0;
        auto result = readText(text);
        EXPECT_FALSE(result.ok) << text;
        EXPECT_FALSE(result.object);
        EXPECT_NE(result.error.find("are not kept in files"), std::string::npos) << result.error;
        EXPECT_LE(SerUnwritten::made, 1) << text;
        auto tree = SerSample::Cast(readTree(text));
        if (tree) {
            EXPECT_FALSE(tree->getChild()) << text;
            auto items = tree->getItems();
            EXPECT_TRUE(!items || items->getItemCount() == 0u) << text;
            EXPECT_EQ(tree->getNameValue(), "ok");
        }
    }
}

// A list of texts that reads "a, " as its elements is written so that it reads back the same.
TEST(QobReader, ListsReadBackAsTheyAreWritten)
{
    for (const std::string& text : {std::string("a, "), std::string(" ,a"), std::string("a, ,b"),
                                    std::string(" , "), std::string("a,b")}) {
        auto list = MStringList::CreateFromString(text);
        auto again = MStringList::CreateFromString(list->getString());
        EXPECT_EQ(again->getValue(), list->getValue()) << text;
        EXPECT_EQ(again->getString(), list->getString()) << text;
    }
    EXPECT_EQ(MStringList::CreateFromString("a, ")->getValue(), std::vector<std::string>{"a"});
}

// Refusing a line costs no more than the line itself: a line of separators, however long, is cut into
// no more than the parts a line can have.
TEST(QobReader, ALineOfSeparatorsCostsNoMoreThanItsLength)
{
    const std::string text =
        header + "Object:SerSample:0x1\n\t" + std::string(std::size_t(8) << 20, ':') + "\n\tName::=ok\n";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct rusage before
        {
        }, after{};
        ::getrusage(RUSAGE_SELF, &before);
        auto result = readText(text);
        ::getrusage(RUSAGE_SELF, &after);
        auto sample = SerSample::Cast(readTree(text));
        if (result.ok || result.object || !sample || sample->getNameValue() != "ok")
            ::_exit(2);
        // Kilobytes: the line and a few copies of it, not dozens of bytes for every byte of it.
        ::_exit(after.ru_maxrss - before.ru_maxrss < 160 * 1024 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the read took too much memory, 2: the line was not refused";
}

// Reading stays linear in the size of the file at any depth: lines deep down cost what lines near the
// root cost.
TEST(QobReader, DeepLinesCostWhatShallowOnesCost)
{
    // Below the document's Data line a file without an Index names types by their ids.
    const std::string vectorId = MObjectVector::Class()->getTypeId();
    const std::string stringId = MString::Class()->getTypeId();
    auto timeToRead = [&](int depth) {
        std::string text =
            "Zavrek:qob:1.0.1:compact\n0:Object:MSerializerDocument:0x1\n1:Data:MObjectVector:0x2\n";
        for (int level = 2; level < depth; ++level)
            text += std::to_string(level) + ":0:" + vectorId + ":0x" + std::to_string(level + 1) + "\n";
        const std::string line = std::to_string(std::max(depth, 2)) + "::" + stringId + ":=x\n";
        for (int i = 0; i < 60000; ++i)
            text += line;
        const auto start = ZavrekTest::ThreadCpuClock::now();
        auto result = readText(text);
        const auto taken = ZavrekTest::ThreadCpuClock::now() - start;
        EXPECT_TRUE(result.ok) << result.error;
        return taken;
    };
    timeToRead(2);
    const auto shallow = timeToRead(2);
    const auto deep = timeToRead(4000);
    EXPECT_LT(deep, shallow * 4 + std::chrono::milliseconds(200))
        << std::chrono::duration_cast<std::chrono::milliseconds>(shallow).count() << " ms near the root, "
        << std::chrono::duration_cast<std::chrono::milliseconds>(deep).count() << " ms at depth 4000";
}
