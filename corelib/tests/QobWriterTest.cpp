/*
 * Pins the exact text that the qob writer produces, in the indented form and in the compact one,
 * and the index that the compact form relies on. The tests build small object trees, write them
 * through the helper writeText and compare whole texts or single lines. Identifiers in the output
 * are object addresses, so expected texts are put together at run time from the objects
 * themselves. The last test looks at the document class directly, without writing anything.
 */
#include "Core/MessageLog.h"
#include "Reflection/MField.h"
#include "Serialization/MSerializerDocument.h"
#include "Serialization/MSerializerFactory.h"
#include "Serialization/QobSerializer.h"
#include "SerializerTestTypes.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace NReflection;
using namespace SerializerTestTypes;

namespace {

// Rebuilds the identifier the writer gives an object: its address in lower-case hex after 0x. The
// object must be the very one that was written, since an equal copy has another address.
std::string id(const MObject::Shared& object)
{
    std::ostringstream out;
    out << "0x" << std::hex << reinterpret_cast<uintptr_t>(object.get());
    return out.str();
}

// Cuts at line feeds and drops them. A final line feed adds no empty entry, so the counts below
// are counts of written lines.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

} // namespace

TEST(QobWriter, WritesTheSamplesCharacterForCharacter)
{
    EXPECT_EQ(writeText(MString::Create("a:b")), "Zavrek:qob:1.0.1:\nObject:MString:=a\\:b\n");

    auto root = SerSample::Create();
    root->setNameValue("x");
    auto child = SerLeaf::Create();
    child->setFlagValue(3);
    root->setChild(child);
    EXPECT_EQ(writeText(root), "Zavrek:qob:1.0.1:\nObject:SerSample:" + id(root) +
                                   "\n\tName::=x\n\tChild:SerLeaf:" + id(child) + "\n\t\tFlag::=3\n");
}

// A line break inside a value becomes a backslash followed by a real line break. So "a\n" gives
// the backslash, its line break and then the one that ends the line. A carriage return is written
// as \r, while a tab or # within a value stays as it is.
TEST(QobWriter, EscapesTextsAndContinuesLineBreaks)
{
    struct Case
    {
        std::string value, line;
    } cases[] = {
        {"a\nb", "Object:MString:=a\\\nb\n"},
        {"a\n", "Object:MString:=a\\\n\n"},
        {"", "Object:MString:=\n"},
        {"q\"=\\:", "Object:MString:=q\\\"\\=\\\\\\:\n"},
        {"cr\rtab\t#", "Object:MString:=cr\\rtab\t#\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(writeText(MString::Create(c.value)), "Zavrek:qob:1.0.1:\n" + c.line) << c.value;
}

// The first place that holds an object writes its content, a later one only its identifier. Here
// Child comes before Leaf, so Flag stands below Child and the Leaf line has no lines under it.
TEST(QobWriter, WritesSharedObjectsOnceAndSkipsWhatIsNotSerializable)
{
    auto root = SerSample::Create();
    auto leaf = SerLeaf::Create();
    leaf->setFlagValue(1);
    root->setChild(leaf);
    root->setLeaf(leaf);
    root->setHiddenValue("never");
    auto skipped = MObjectVector::Create();
    skipped->addItem(MString::Create("below"));
    // Clearing the bit on the vector drops its whole branch: neither an Items line nor the text
    // below it may appear.
    skipped->setIsSerializable(false);
    root->setItems(skipped);
    const std::string text = writeText(root);
    EXPECT_EQ(text, "Zavrek:qob:1.0.1:\nObject:SerSample:" + id(root) + "\n\tChild:SerLeaf:" + id(leaf) +
                        "\n\t\tFlag::=1\n\tLeaf::" + id(leaf) + "\n");

    // A root whose bit is clear leaves the header alone; an empty root the null line without line end.
    auto hidden = MString::Create("x");
    hidden->setIsSerializable(false);
    EXPECT_EQ(writeText(hidden), "Zavrek:qob:1.0.1:\n");
    EXPECT_EQ(writeText(nullptr), "Zavrek:qob:1.0.1:\nObject:MObject:NULL");
}

TEST(QobWriter, WritesContainerKeys)
{
    // The null item gets no line, but the items after it keep their positions, hence 0 and then 2.
    auto vector = MObjectVector::Create();
    vector->addItem(MString::Create("a"));
    vector->addItem(nullptr);
    vector->addItem(MString::Create("c"));
    EXPECT_EQ(lines(writeText(vector)),
              (std::vector<std::string>{"Zavrek:qob:1.0.1:", "Object:MObjectVector:" + id(vector),
                                        "\t0:MString:=a", "\t2:MString:=c"}));
    // Members of a set have no key, so their lines start with the bare colon.
    auto set = MObjectSet::Create();
    set->add(MString::Create("m"));
    EXPECT_EQ(lines(writeText(set)).at(2), "\t:MString:=m");
    auto collection = MStringObjectCollection::Create();
    // In a key a leading # and a tab are escaped, although both stay plain in a value: a raw one
    // at the start of a line would read as a comment or as indentation.
    collection->setItem(std::string("#k\t="), MString::Create("v"));
    collection->setItem(std::string(""), MString::Create("empty key"));
    EXPECT_EQ(lines(writeText(collection)).at(2), "\t\\#k\\t\\=:MString:=v");
    // An empty key is written as two quotes, which keeps it apart from the missing key of a set
    // member.
    EXPECT_EQ(lines(writeText(collection)).at(3), "\t\"\":MString:=empty key");
}

// In this form a number at the start of each line gives the depth instead of tabs. The expected
// positions come from a second document's index, which works because the index is the same for all
// documents of the process.
TEST(QobWriter, CompactFormNamesBelowDataByPosition)
{
    auto root = SerSample::Create();
    root->setNameValue("x");
    auto child = SerLeaf::Create();
    child->setFlagValue(3);
    root->setChild(child);
    const auto text = lines(writeText(root, "compact"));
    ASSERT_GT(text.size(), 5u);
    EXPECT_EQ(text[0], "Zavrek:qob:1.0.1:compact");
    EXPECT_EQ(text[1].rfind("0:Object:MSerializerDocument:0x", 0), 0u);
    EXPECT_EQ(text[2].rfind("1:Index::0x", 0), 0u);
    auto document = MSerializerDocument::Create();
    document->buildIndex();
    // The 3 are the header, the Object line and the Index line; the 6 are Data, Name, Child, Flag,
    // Names and its one entry. The check must stop the test, as the lines below are reached by
    // offsets from indexCount.
    const uint64_t indexCount = document->getIndex()->getItemCount();
    // Data, its three lines, and the names of the classes that the lines below Data name by position.
    ASSERT_EQ(text.size(), 3 + indexCount + 6);
    EXPECT_EQ(text[3], "2:0::=" + document->getIndex()->getItem(0)->getValue());
    // The Data line itself still spells out field and class; positions start one level further
    // down.
    const std::string dataLine = text[3 + indexCount];
    EXPECT_EQ(dataLine, "1:Data:SerSample:" + id(root));
    // A type registered after the process built its index is written by its id.
    auto position = [&](const std::string& idText) {
        const int32_t found = document->getIndexPosition(idText);
        return found >= 0 ? std::to_string(found) : idText;
    };
    const auto nameField = SerSample::Class()->getFieldDef("Name")->getFieldId();
    EXPECT_EQ(text[4 + indexCount], "2:" + position(nameField) + "::=x");
    EXPECT_EQ(text[5 + indexCount], "2:" + position(SerSample::Class()->getFieldDef("Child")->getFieldId()) +
                                        ":" + position(SerLeaf::Class()->getTypeId()) + ":" + id(child));
    EXPECT_EQ(text[6 + indexCount],
              "3:" + position(SerLeaf::Class()->getFieldDef("Flag")->getFieldId()) + "::=3");
    EXPECT_EQ(
        text[7 + indexCount].rfind(
            "1:" + position(MSerializerDocument::Class()->getFieldDef("Names")->getFieldId()) + "::0x", 0),
        0u);
    // SerLeaf is the only entry, since SerSample is already named in full on the Data line.
    EXPECT_EQ(text[8 + indexCount], "2:0::=SerLeaf");
}

// The loop nests 1499 vectors below the root, so the text in the innermost one stands at depth
// 1500. The line break before the tabs in the search makes their number exact, because a longer
// run would not match.
TEST(QobWriter, IndentsDeeperThanOneRunOfTabs)
{
    auto root = MObjectVector::Create();
    auto current = root;
    for (int depth = 1; depth < 1500; ++depth) {
        auto next = MObjectVector::Create();
        current->addItem(next);
        current = next;
    }
    current->addItem(MString::Create("deep"));
    const std::string text = writeText(root);
    EXPECT_NE(text.find("\n" + std::string(1500, '\t') + "0:MString:=deep\n"), std::string::npos);

    std::istringstream in(text);
    MObject::Shared back;
    NCore::MessageLog error;
    ASSERT_TRUE(MSerializerFactory::Singleton()->read(in, "qob", back, nullptr, &error)) << error;
    EXPECT_EQ(canonicalText(back), canonicalText(root));
}

// Both documents must hand out the same index object, not just equal ones. A repeated id would
// make the position of that id ambiguous, so each text has to be new to the set.
TEST(SerializerDocument, SharesOneIndexWithoutRepeatedIds)
{
    auto first = MSerializerDocument::Create();
    auto second = MSerializerDocument::Create();
    first->buildIndex();
    second->buildIndex();
    ASSERT_TRUE(first->getIndex());
    EXPECT_EQ(first->getIndex(), second->getIndex());
    const auto typeId = MString::Class()->getTypeId();
    EXPECT_GE(first->getIndexPosition(typeId), 0);
    EXPECT_EQ(first->getIndexPosition(typeId), second->getIndexPosition(typeId));
    EXPECT_EQ(first->getIndexPosition("no such id"), -1);
    std::set<std::string> seen;
    for (const auto& text : first->getIndex()->getItems())
        EXPECT_TRUE(seen.insert(text->getValue()).second) << text->getValue();

    // A reader's document: an unknown type id stays an id and so do the field ids after it.
    auto read = MSerializerDocument::Create();
    // A field id is resolved within the type id that precedes it. The Flag id at position 2
    // follows the unknown type and stays an id, while the same id at position 4 follows SerLeaf
    // and becomes "Flag".
    auto index = MStringVector::Create();
    for (const std::string& text :
         {MString::Class()->getTypeId(), std::string("unknown-type-id"),
          SerLeaf::Class()->getFieldDef("Flag")->getFieldId(), SerLeaf::Class()->getTypeId(),
          SerLeaf::Class()->getFieldDef("Flag")->getFieldId()})
        index->addItem(MString::Create(text));
    read->setIndex(index);
    EXPECT_EQ(read->getIndexName(0), "MString");
    EXPECT_EQ(read->getIndexName(1), "unknown-type-id");
    EXPECT_EQ(read->getIndexName(2), SerLeaf::Class()->getFieldDef("Flag")->getFieldId());
    EXPECT_EQ(read->getIndexName(3), "SerLeaf");
    EXPECT_EQ(read->getIndexName(4), "Flag");
    // Position 5 is one past the last entry and gives an empty name, as does any lookup in a
    // document that has no index, where searching for an id gives -1.
    EXPECT_EQ(read->getIndexName(5), "");
    EXPECT_TRUE(read->isIndexResolved());
    EXPECT_EQ(MSerializerDocument::Create()->getIndexName(0), "");
    EXPECT_EQ(MSerializerDocument::Create()->getIndexPosition(typeId), -1);
}
