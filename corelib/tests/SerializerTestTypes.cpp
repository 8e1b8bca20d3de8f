/*
 * Defines the reflected classes that the serializer tests work on, builds a sample tree, and turns
 * trees into text and back. A static initializer asks for nearly all the classes up front, so that
 * a reader can find them by name. The text and file helpers mostly go through the shared factory
 * and gather its log into plain values for comparison. readTree instead drives a reader directly,
 * to reach the tree of a text that was refused.
 */
#include "SerializerTestTypes.h"

#include "Core/MessageLog.h"
#include "Core/ZlibHelper.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MField.h"
#include "Serialization/MSerializerFactory.h"
#include "Serialization/QobReader.h"
#include "Serialization/QobSerializer.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>

namespace SerializerTestTypes {

// The extra statements for SerSample run on its type: Target becomes a reference to an object, and
// Hidden is left out of what is written.
ZAVREK_DEFINE_CLASS(SerLeaf, "MCompound", SerLeaf_FIELDS)
ZAVREK_DEFINE_CLASS(SerSample, "MCompound", SerSample_FIELDS,
                    type->getFieldDef("Target")->setIsReferenceValue(true);
                    type->getFieldDef("Hidden")->setIsSerializable(false);)
ZAVREK_DEFINE_CLASS(SerDefaulted, "MCompound", SerDefaulted_FIELDS)
ZAVREK_DEFINE_CLASS(SerThrowing, "MScalar", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(SerLate, "MCompound", SerLate_FIELDS)
ZAVREK_DEFINE_CLASS(SerDefaults, "MCompound", SerDefaults_FIELDS)
ZAVREK_DEFINE_CLASS(SerUnwritten, "MCompound", ZAVREK_NO_FIELDS)

int SerUnwritten::made = 0;

namespace {

// Start-up registers every class before any file is read; these tests read files that name classes which
// nothing has asked for yet. SerLate stays out on purpose.
const bool registered = [] {
    // Class() is called for its side effect, as asking for a class registers it. A new test class
    // that a file names before any code has used it must be added here.
    for (auto type : {MString::Class(),
                      MIndex::Class(),
                      MInteger::Class(),
                      MDouble::Class(),
                      MBoolean::Class(),
                      MLong::Class(),
                      MObjectVector::Class(),
                      MStringVector::Class(),
                      MStringObjectMap::Class(),
                      MObjectSet::Class(),
                      MStringObjectCollection::Class(),
                      MContainer::Class(),
                      SerLeaf::Class(),
                      SerSample::Class(),
                      SerDefaulted::Class(),
                      SerThrowing::Class(),
                      MFloat::Class(),
                      MPoint2D::Class(),
                      MColor::Class(),
                      MPoint2DList::Class(),
                      MIntegerList::Class(),
                      SerDefaults::Class(),
                      SerUnwritten::Class()})
        (void)type;
    return true;
}();

} // namespace

bool SerDefaulted::initialize()
{
    MCompound::initialize();
    setLeaf(SerLeaf::Create());
    return true;
}

// The values differ from zero and mostly from each other, so a field that a read left alone can be
// told from one it reset. 1.5 and 0.25 are exact in binary, so they can be compared without a
// tolerance.
bool SerDefaults::initialize()
{
    MCompound::initialize();
    setCountValue(7);
    setBigValue(9);
    setScaleValue(1.5f);
    setRatioValue(0.25);
    setCornerValue(NCore::Point2D{3, 4});
    setTintValue(NCore::RGBColor{10, 20, 30, 255});
    auto knots = MPoint2DList::Create();
    knots->setValue({NCore::Point2D{0, 0}, NCore::Point2D{1, 1}});
    setKnots(knots);
    auto steps = MIntegerList::Create();
    steps->setValue({1, 2, 3});
    setSteps(steps);
    return true;
}

// The flag is set on each object as it is made, not on the class.
bool SerUnwritten::initialize()
{
    MCompound::initialize();
    setIsSerializable(false);
    // One counter serves all objects and nothing here sets it back, so a test has to compare it
    // with an earlier count or reset it first.
    ++made;
    return true;
}

// FailedWritesLeaveTheOldFileAsItWas looks for this message in the error log, so the two must
// change together.
std::string SerThrowing::getString() const
{
    throw std::runtime_error("no text");
}

std::shared_ptr<SerSample> makeSample()
{
    auto sample = SerSample::Create();
    // The line break would split a line-based text and the backslash is the escape sign itself, so
    // both show whether escaping works in each direction.
    sample->setNameValue("sample: \"one\"\nsecond line\\");
    sample->setCountValue(-42);
    // The sum is 0.30000000000000004 as a double and needs 17 significant digits. Written with 15
    // it would come back as 0.3, a different number.
    sample->setRatioValue(0.1 + 0.2);
    sample->setFlagValue(true);
    // This is -(2^53 + 1), which a double cannot hold; a detour through one would give
    // -9007199254740992.
    sample->setBigValue(-9007199254740993LL);
    // The greatest unsigned 64-bit value, which does not fit a signed 64-bit number.
    sample->setPositionValue(18446744073709551615ULL);
    sample->setHiddenValue("not written");
    auto leaf = SerLeaf::Create();
    leaf->setFlagValue(3);
    sample->setLeaf(leaf);
    auto child = SerLeaf::Create();
    child->setFlagValue(7);
    sample->setChild(child);
    // Target and Child are the same object, and leaf stands both in Leaf and in Items, so the tree
    // has objects that are reached by two paths.
    sample->setTarget(child);

    auto items = MObjectVector::Create();
    items->addItem(MString::Create("first"));
    // The null takes a place of its own: if it were dropped, leaf would move from position 2 to 1.
    items->addItem(nullptr);
    items->addItem(leaf);
    auto nested = MObjectVector::Create();
    nested->addItem(MInteger::Create(5));
    items->addItem(nested);
    sample->setItems(items);

    auto texts = MStringVector::Create();
    // An empty text, then one that begins with "=", the sign that precedes a value in the plain
    // form.
    texts->addItem(MString::Create(""));
    texts->addItem(MString::Create("=x"));
    sample->setTexts(texts);

    auto named = MStringObjectMap::Create();
    named->set(std::string("a:b"), MDouble::Create(2.5));
    named->set(std::string("#hash"), MString::Create("h"));
    sample->setNamed(named);

    auto bag = MObjectSet::Create();
    bag->add(SerLeaf::Create());
    sample->setBag(bag);

    auto keyed = MStringObjectCollection::Create();
    // Keys that hold "=" or begin with a tab, which a reader could take for the start of a value
    // or trim away.
    keyed->setItem(std::string("k=1"), MBoolean::Create(false));
    keyed->setItem(std::string("\tk2"), MLong::Create(12));
    sample->setKeyed(keyed);
    return sample;
}

// Goes through the text line by line and replaces an identifier with "#" and a number. The first
// becomes #0, the next new one #1, and a repeat gets the number it already has, so shared objects
// stay recognizable.
std::string canonicalText(const MObject::Shared& root)
{
    std::ostringstream out;
    (void)MSerializerFactory::Singleton()->write(out, "qob", root, nullptr, "");
    const std::string text = out.str();
    std::map<std::string, std::string> names;
    std::string result;
    std::size_t pos = 0;
    // Identifiers stand after ":" at the end of a line and begin with "0x".
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        // With the colon as the last sign, colon + 1 equals the line's size. compare allows that
        // and sees an empty piece, so the line stays as it is. A line with "=" holds a value, and
        // a "0x" in it is content.
        const std::size_t colon = line.rfind(':');
        if (colon != std::string::npos && line.compare(colon + 1, 2, "0x") == 0 &&
            line.find('=') == std::string::npos) {
            const std::string id = line.substr(colon + 1);
            auto known = names.find(id);
            if (known == names.end())
                known = names.emplace(id, "#" + std::to_string(names.size())).first;
            line = line.substr(0, colon + 1) + known->second;
        }
        result += line;
        result += '\n';
        pos = end + 1;
    }
    return result;
}

ReadResult readText(const std::string& text, const std::string& format)
{
    ReadResult result;
    std::istringstream in(text);
    NCore::MessageLog log;
    result.ok = MSerializerFactory::Singleton()->read(in, format, result.object, nullptr, &log);
    result.error = log.errorText();
    result.warnings = log.texts(NCore::MessageLog::Severity::Warning);
    return result;
}

// The compressed data comes in pieces through the callback and is joined in out. A result other
// than 0 fails the test.
std::string deflateAt(const std::string& text, int level)
{
    std::string out;
    EXPECT_EQ(NCore::ZlibHelper::compress(
                  text.data(), text.size(),
                  [&out](const char* data, std::size_t size) {
                      out.append(data, size);
                      return true;
                  },
                  level),
              0);
    return out;
}

// The header line has to be taken before readObjects can start. Without one the result is null;
// after a good read it is the object handed back, and after a refused one the root that the reader
// still holds.
MObject::Shared readTree(const std::string& text)
{
    // Declared before the reader and so destroyed after it, because the reader is given only a raw
    // pointer.
    auto serializer = QobSerializer::Create();
    auto reader = QobReader::Create();
    reader->attach(text.data(), text.size());
    reader->setSerializer(serializer.get());
    std::string header;
    MObject::Shared out;
    if (!reader->readLine(header) || reader->readObjects(out))
        return out;
    return reader->getRoot();
}

// Differs from readText in that the path's extension chooses the format.
ReadResult readFile(const std::string& path)
{
    ReadResult result;
    NCore::MessageLog log;
    result.ok = MSerializerFactory::Singleton()->read(path, result.object, nullptr, &log);
    result.error = log.errorText();
    result.warnings = log.texts(NCore::MessageLog::Severity::Warning);
    return result;
}

// EXPECT_TRUE does not stop the test, so after a failure the caller still gets whatever reached
// the stream.
std::string writeText(const MObject::Shared& root, const std::string& options, const std::string& format)
{
    std::ostringstream out;
    NCore::MessageLog error;
    EXPECT_TRUE(MSerializerFactory::Singleton()->write(out, format, root, nullptr, options, &error)) << error;
    return out.str();
}

} // namespace SerializerTestTypes
