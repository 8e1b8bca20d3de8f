// How a deep copy is made: the copy of a class that makes its defaults in initialize may leave out the
// ones its source gives (and must make those the source does not give); scalars take their values as they
// are where their text gives them back exactly, and through their text otherwise; a compound is copied field
// by field with every class's own answers to which items are references.

#include "Reflection/ClassDefinition.h"
#include "Reflection/MBitField.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MCompound.h"
#include "Reflection/MDouble.h"
#include "Reflection/MField.h"
#include "Reflection/MFloat.h"
#include "Reflection/MIndex.h"
#include "Reflection/MInteger.h"
#include "Reflection/MLong.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MString.h"
#include "Reflection/MType.h"
#include "Reflection/MValueList.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>

using namespace NReflection;

namespace {

#define CopyProbe_FIELDS(F, C)                                                                               \
    F(C, OBJECT, Part, MObjectVector)                                                                        \
    F(C, SCALAR, Value, MDouble)                                                                             \
    F(C, WEAK, Peer, MObject)                                                                                \
    F(C, OBJECT, Stamp, MString)                                                                             \
    F(C, OBJECT, Inner, MObject)

// A record whose part is costly to make: initialize makes it, and so does the copy's initializer, but only
// when the source gives none the copy takes. Its stamp is its own (a field no copy takes).
class CopyProbe : public MCompound
{
    ZAVREK_CLASS(CopyProbe, MCompound, CopyProbe_FIELDS)

public:
    static int partsMade;

    bool initialize() override
    {
        MCompound::initialize();
        makePart();
        setValueValue(1.0);
        setStamp(MString::Create(std::string("made")));
        return true;
    }
    bool initializeAsCopyOf(const MObject& source) override
    {
        MCompound::initialize();
        if (!copyTakesField(source, "Part", static_cast<const CopyProbe&>(source).getPart()))
            makePart();
        setValueValue(1.0);
        setStamp(MString::Create(std::string("made")));
        // Another record of the same class, made while the copy is being made, is a new record.
        if (makeInner)
            setInner(CopyProbe::Create());
        return true;
    }

    static bool makeInner;

private:
    void makePart()
    {
        ++partsMade;
        auto part = MObjectVector::Create();
        part->add(MString::Create(std::string("default")));
        setPart(part);
    }
};

int CopyProbe::partsMade = 0;
bool CopyProbe::makeInner = false;

// Makes defaults of its own in initialize alone, as a subclass written before copy initializers would: its
// copies must run it, not its base's copy initializer.
class PlainCopyProbe : public CopyProbe
{
    ZAVREK_CLASS(PlainCopyProbe, CopyProbe, ZAVREK_NO_FIELDS)

public:
    bool initialize() override
    {
        CopyProbe::initialize();
        setStamp(MString::Create(std::string("plain")));
        return true;
    }
};

#define SharingProbe_FIELDS(F, C) F(C, OBJECT, Held, MObject)

// Holds its one item strongly by its field's definition, but answers itself that the item is a reference.
class SharingProbe : public MCompound
{
    ZAVREK_CLASS(SharingProbe, MCompound, SharingProbe_FIELDS)

public:
    bool isWeakItem(const std::string& key) override { return key == "Held" || MCompound::isWeakItem(key); }
};

// A text whose reading is its own: it keeps what it reads in capitals.
class CapitalText : public MString
{
    ZAVREK_CLASS(CapitalText, MString, ZAVREK_NO_FIELDS)

public:
    bool setString(const std::string& text) override
    {
        std::string upper = text;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        setValue(upper);
        return true;
    }
};

std::string textOf(const MObject::Shared& object)
{
    const auto text = MString::Cast(object);
    return text ? text->getValue() : std::string("<none>");
}

} // namespace

ZAVREK_DEFINE_CLASS(CopyProbe, "MCompound", CopyProbe_FIELDS,
                    type->getFieldDef("Peer")->setIsReferenceValue(true);
                    type->getFieldDef("Stamp")->setIsCopyable(false);)
ZAVREK_DEFINE_CLASS(PlainCopyProbe, "CopyProbe", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(SharingProbe, "MCompound", SharingProbe_FIELDS)
ZAVREK_DEFINE_CLASS(CapitalText, "MString", ZAVREK_NO_FIELDS)

TEST(DuplicateMaking, ACopyTakesTheSourcesFieldsAndMakesOnlyTheDefaultsTheSourceDoesNotGive)
{
    const auto peer = MObject::Create();
    const auto source = CopyProbe::Create();
    source->getPart()->add(MString::Create(std::string("second")));
    source->setValueValue(5.0);
    source->setPeer(peer);
    source->setStamp(MString::Create(std::string("source")));

    CopyProbe::partsMade = 0;
    const auto copy = CopyProbe::Cast(source->duplicate(true));
    ASSERT_TRUE(copy);
    EXPECT_EQ(CopyProbe::partsMade, 0) << "the part the copy takes is not made first";
    ASSERT_TRUE(copy->getPart());
    EXPECT_NE(copy->getPart(), source->getPart());
    ASSERT_EQ(copy->getPart()->count(), 2u);
    EXPECT_EQ(textOf(copy->getPart()->get(1)), "second");
    EXPECT_EQ(copy->getPart()->getOwner(), copy);
    EXPECT_DOUBLE_EQ(copy->getValueValue(), 5.0);
    EXPECT_EQ(copy->getPeer(), peer) << "a reference out of the copy stays shared";
    EXPECT_EQ(textOf(copy->getStamp()), "made") << "a field no copy takes keeps the copy's own";

    // A source without the part, or with one that may not be copied, leaves the copy its default.
    const struct
    {
        const char* name;
        bool unset;
    } cases[] = {{"no part", true}, {"an uncopyable part", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bare = CopyProbe::Create();
        if (c.unset)
            ASSERT_TRUE(bare->unsetField(std::string("Part")));
        else
            bare->getPart()->setIsCopyable(false);
        CopyProbe::partsMade = 0;
        const auto made = CopyProbe::Cast(bare->duplicate(true));
        ASSERT_TRUE(made && made->getPart());
        EXPECT_EQ(CopyProbe::partsMade, 1);
        EXPECT_NE(made->getPart(), bare->getPart());
        EXPECT_EQ(textOf(made->getPart()->get(0)), "default");
    }
}

// A caller that copies the fields itself but skips some (the snapshot of an assembly, without its
// documents) gets the defaults for the skipped ones.
TEST(DuplicateMaking, APartialCopyHasTheDefaultsOfTheFieldsItSkips)
{
    const auto source = CopyProbe::Create();
    source->getPart()->add(MString::Create(std::string("second")));
    MDuplicateMap copies;
    CopyProbe::partsMade = 0;
    const auto skipping = CopyProbe::Cast(source->makePartialDuplicate(copies, {"Part"}));
    ASSERT_TRUE(skipping && skipping->getPart());
    EXPECT_EQ(CopyProbe::partsMade, 1);
    EXPECT_EQ(skipping->getPart()->count(), 1u);
    EXPECT_EQ(copies[source.get()], skipping);

    CopyProbe::partsMade = 0;
    const auto taking = CopyProbe::Cast(source->makePartialDuplicate(copies, {"Value"}));
    ASSERT_TRUE(taking);
    EXPECT_EQ(CopyProbe::partsMade, 0);
    EXPECT_FALSE(taking->getPart()) << "the part is left to the caller, which copies it";
}

TEST(DuplicateMaking, ARecordMadeWhileACopyIsMadeIsANewRecord)
{
    const auto source = CopyProbe::Create();
    CopyProbe::makeInner = true;
    CopyProbe::partsMade = 0;
    const auto copy = CopyProbe::Cast(source->duplicate(true));
    CopyProbe::makeInner = false;
    ASSERT_TRUE(copy);
    const auto inner = CopyProbe::Cast(copy->getInner());
    ASSERT_TRUE(inner);
    EXPECT_EQ(CopyProbe::partsMade, 1) << "the inner record made its part as a new record does";
    ASSERT_TRUE(inner->getPart());
    EXPECT_EQ(textOf(inner->getPart()->get(0)), "default");
    // No later object takes the copy's source for its own.
    CopyProbe::partsMade = 0;
    EXPECT_TRUE(CopyProbe::Create()->getPart());
    EXPECT_EQ(CopyProbe::partsMade, 1);
}

TEST(DuplicateMaking, ASubclassWithoutACopyInitializerOfItsOwnIsCopiedThroughItsInitialize)
{
    const auto source = PlainCopyProbe::Create();
    source->setValueValue(7.0);
    const auto copy = PlainCopyProbe::Cast(source->duplicate(true));
    ASSERT_TRUE(copy);
    EXPECT_EQ(textOf(copy->getStamp()), "plain") << "the subclass's own default, which no copy takes";
    EXPECT_DOUBLE_EQ(copy->getValueValue(), 7.0);
    // The source was given to no later object.
    CopyProbe::partsMade = 0;
    EXPECT_TRUE(CopyProbe::Create()->getPart());
    EXPECT_EQ(CopyProbe::partsMade, 1);
}

TEST(DuplicateMaking, AnItemTheClassCallsAReferenceIsSharedByTheCopy)
{
    const auto held = MObject::Create();
    const auto source = SharingProbe::Create();
    source->setHeld(held);
    const auto copy = SharingProbe::Cast(source->duplicate(true));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getHeld(), held);
}

TEST(DuplicateMaking, ScalarsCopyTheirValuesExactly)
{
    const double doubles[] = {0.1,
                              1.0 / 3.0,
                              -0.0,
                              std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::lowest(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (const double value : doubles) {
        const auto copy = MDouble::Cast(MDouble::Create(value)->duplicate(true));
        ASSERT_TRUE(copy);
        EXPECT_EQ(std::signbit(copy->getValue()), std::signbit(value)) << value;
        EXPECT_EQ(copy->getValue(), value);
    }
    EXPECT_TRUE(std::isnan(MDouble::Cast(MDouble::Create(std::nan(""))->duplicate(true))->getValue()));
    for (const float value :
         {0.1f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()})
        EXPECT_EQ(MFloat::Cast(MFloat::Create(value)->duplicate(true))->getValue(), value);
    for (const std::string& value :
         {std::string(), std::string("two\nlines"), std::string("\xC3\xA9t\xC3\xA9")})
        EXPECT_EQ(MString::Cast(MString::Create(value)->duplicate(true))->getValue(), value);
    EXPECT_TRUE(MBoolean::Cast(MBoolean::Create(true)->duplicate(true))->getValue());
    EXPECT_EQ(MIndex::Cast(MIndex::Create(UINT64_MAX)->duplicate(true))->getValue(), UINT64_MAX);
    EXPECT_EQ(MInteger::Cast(MInteger::Create(INT32_MIN)->duplicate(true))->getValue(), INT32_MIN);
    EXPECT_EQ(MLong::Cast(MLong::Create(INT64_MIN)->duplicate(true))->getValue(), INT64_MIN);

    // A class that reads its text its own way gets its copy through the text.
    const auto capitals = CapitalText::Create();
    capitals->setValue("mixed Case");
    const auto copy = MString::Cast(capitals->duplicate(true));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getType(), CapitalText::Class());
    EXPECT_EQ(copy->getValue(), "MIXED CASE");
}

TEST(DuplicateMaking, ListsAndBitFieldsCopyAsTheirTextsGiveThemBack)
{
    const std::vector<NCore::Point2D> knots = {{0.1, 1.0 / 3.0}, {-0.0, 255.0}, {1e-300, 1e300}};
    const auto points = MPoint2DList::Create();
    points->setValue(knots);
    const auto pointsCopy = MPoint2DList::Cast(points->duplicate(true));
    ASSERT_TRUE(pointsCopy);
    ASSERT_EQ(pointsCopy->getItemCount(), knots.size());
    for (std::size_t i = 0; i < knots.size(); ++i) {
        EXPECT_EQ(pointsCopy->getItem(i).x, knots[i].x);
        EXPECT_EQ(pointsCopy->getItem(i).y, knots[i].y);
    }
    EXPECT_EQ(pointsCopy->getString(), points->getString());

    // A colour's text rounds: a list of colours is copied through its text, as before.
    const auto colours = MColorList::Create();
    colours->setString("#102030;#405060");
    EXPECT_EQ(MColorList::Cast(colours->duplicate(true))->getString(), colours->getString());

    // Bits without names are left out of the text, and so out of the copy.
    const auto bits = MObjectBitField::Create(0x80000000u | 0x5u);
    const auto bitsCopy = MObjectBitField::Cast(bits->duplicate(true));
    ASSERT_TRUE(bitsCopy);
    EXPECT_EQ(bitsCopy->getValue(), 0x5u);
    EXPECT_EQ(bitsCopy->getString(), bits->getString());
}
