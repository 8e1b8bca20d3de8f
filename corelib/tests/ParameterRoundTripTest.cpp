#include "ParameterProbes.h"
#include "ScratchFolder.h"

#include "Core/MessageLog.h"
#include "Process/MCubicSpline.h"
#include "Serialization/MSerializerFactory.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ParameterProbes;
using namespace NReflection;

namespace {

std::shared_ptr<EveryParameterOperation> readBack(const std::string& path)
{
    MObject::Shared read;
    NCore::MessageLog error;
    EXPECT_TRUE(MSerializerFactory::Singleton()->readAs(path, EveryParameterOperation::Class(), read, nullptr,
                                                        &error))
        << error;
    return std::dynamic_pointer_cast<EveryParameterOperation>(read);
}

bool writeTo(const std::string& path, const MObject::Shared& root)
{
    NCore::MessageLog error;
    const bool written = MSerializerFactory::Singleton()->write(path, root, nullptr, "", &error);
    EXPECT_TRUE(written) << error;
    return written;
}

// The values of every parameter read without a context, as text, in field order.
std::vector<std::string> valuesOf(EveryParameterOperation& operation)
{
    std::vector<std::string> values;
    for (uint64_t i = 0; i < operation.getParameterCount(); ++i) {
        auto parameter = operation.getParameter(i);
        // A curve's text is no value; the curves are compared by their values below.
        if (std::dynamic_pointer_cast<MCurveParameter>(parameter))
            continue;
        values.push_back(parameter ? parameter->getNameValue() + "=" + parameter->toString() : "<none>");
    }
    return values;
}

// Gives every parameter of the operation a value other than its default; returns the curve it set.
std::shared_ptr<MCubicSpline> setEveryValue(EveryParameterOperation& operation)
{
    operation.getFlag()->setValue(false);
    operation.getPush()->setValue(true);
    operation.getCount()->setValue(-7);
    operation.getBig()->setValue(-9000000000);
    operation.getRatio()->setValue(0.1f);
    operation.getAmount()->setValue(1.0 / 3.0);
    operation.getCentre()->updateBoundaries({0, 0, 8000, 6000}, {0, 0, 1000, 1000});
    operation.getCentre()->setValue({12.5, 87.5});
    operation.getExtent()->setAbsoluteValue({640, 480});
    operation.getPages()->setValue({30, 5});
    operation.getBorder()->setValue({-1, 0.25, 3, 1e6});
    operation.getTint()->setValue({300, -5, 0.5, 128});
    operation.getTint()->setIsExpandedValue(true);
    operation.getSettings()->setIsExpandedValue(false);
    operation.getTitle()->setValue("Sky, with \"quotes\"; and ;semicolons");
    operation.getNotes()->setValue("first\nsecond\n\ttabbed");
    operation.getImage()->setValue("$MYDOCUMENTS\\Pictures\\a.png");
    operation.getImage()->setRequestFileOpenValue(true);
    operation.getFolder()->setValue("/some/folder");
    operation.getBlend()->setCurrentIndex(2);
    operation.getFill()->setCurrentIndex(1);
    auto tone = std::dynamic_pointer_cast<MCubicSpline>(operation.getTone()->getDefault());
    if (!tone)
        return nullptr;
    auto edited = std::dynamic_pointer_cast<MCubicSpline>(tone->duplicate(true));
    edited->addKnot(NCore::Point2D{200, 180});
    edited->setNameValue("Red");
    operation.getTone()->setValue(edited);
    return edited;
}

} // namespace

TEST(ParameterRoundTrip, AnOperationWithEveryKindKeepsItsValuesAndDefaults)
{
    ZavrekTest::ScratchFolder folder;
    auto operation = EveryParameterOperation::Create();
    auto edited = setEveryValue(*operation);
    ASSERT_TRUE(edited);

    const std::string path = folder / "every.qoz";
    ASSERT_TRUE(writeTo(path, operation));
    auto read = readBack(path);
    ASSERT_TRUE(read);

    EXPECT_EQ(valuesOf(*read), valuesOf(*operation));
    EXPECT_FALSE(read->getFlag()->getValue());
    EXPECT_TRUE(read->getFlag()->getDefaultValue());
    EXPECT_EQ(read->getFlag()->getTextValue(), "Overlay");
    EXPECT_TRUE(read->getPush()->getValue());
    EXPECT_EQ(read->getCount()->getValue(), -7);
    EXPECT_EQ(read->getCount()->getMaximumValue(), 10);
    EXPECT_EQ(read->getBig()->getValue(), -9000000000);
    EXPECT_EQ(read->getBig()->getDefaultValue(), 5000000000);
    EXPECT_EQ(read->getRatio()->getValue(), 0.1f);
    EXPECT_EQ(read->getRatio()->getIncrementValue(), 0.01f);
    EXPECT_EQ(read->getAmount()->getValue(), 1.0 / 3.0);
    EXPECT_EQ(read->getAmount()->getDecimalsValue(), 2);
    EXPECT_EQ(read->getCentre()->getValue(), (NCore::Point2D{12.5, 87.5}));
    EXPECT_EQ(read->getCentre()->getAbsoluteValue(), (NCore::Point2D{100, 525}));
    EXPECT_EQ(read->getCentre()->getDefaultValue(), (NCore::Point2D{500, 500}));
    EXPECT_TRUE(read->getCentre()->getUsePercentileValue());
    EXPECT_EQ(read->getExtent()->getMPoint2D()->getValue(),
              operation->getExtent()->getMPoint2D()->getValue());
    EXPECT_TRUE(read->getExtent()->getUseRatioValue());
    EXPECT_EQ(read->getPages()->getValue(), (NCore::Point2D{30, 5}));
    EXPECT_EQ(read->getPages()->getBoundariesValue(), (NCore::Point2D{1, 99}));
    EXPECT_EQ(read->getBorder()->getValue(), (NCore::Rectangle{-1, 0.25, 3, 1e6}));
    EXPECT_EQ(read->getBorder()->getMaximumValue(), (NCore::Rectangle{10, 10, 10, 10}));
    EXPECT_EQ(read->getTint()->getValue(), (NCore::RGBColor{300, -5, 0.5, 128}));
    EXPECT_EQ(read->getTint()->getDefaultValue(), (NCore::RGBColor{255, 128, 0, 255}));
    EXPECT_TRUE(read->getTint()->getIsExpandedValue());
    EXPECT_TRUE(read->getTint()->getCanSampleValue());
    EXPECT_FALSE(read->getSettings()->getIsExpandedValue());
    EXPECT_EQ(read->getTitle()->getValue(), "Sky, with \"quotes\"; and ;semicolons");
    EXPECT_EQ(read->getTitle()->getDefaultValue(), "Untitled");
    EXPECT_EQ(read->getNotes()->getValue(), "first\nsecond\n\ttabbed");
    EXPECT_EQ(read->getCaption()->getValue(), "Caption");
    EXPECT_EQ(read->getImage()->getValue(), "$MYDOCUMENTS\\Pictures\\a.png");
    EXPECT_TRUE(read->getImage()->getRequestFileOpenValue());
    EXPECT_EQ(read->getFolder()->getValue(), "/some/folder");
    EXPECT_EQ(read->getBlend()->getValue(), "Screen");
    EXPECT_EQ(read->getBlend()->getItemCount(), 3u);
    EXPECT_EQ(read->getBlend()->getDefaultValue(), 1u);
    EXPECT_EQ(read->getFill()->getCurrentIndex(), 1u);
    EXPECT_EQ(read->getFill()->getValue(), read->getFill()->getItem(1));

    // The curve read from the file gives values without an edit.
    auto readTone = std::dynamic_pointer_cast<MCubicSpline>(read->getTone()->getValue());
    ASSERT_TRUE(readTone);
    EXPECT_EQ(readTone->getNameValue(), "Red");
    EXPECT_EQ(readTone->getKnotCount(), 4);
    for (double x : {0.0, 50.0, 128.0, 199.0, 255.0}) {
        double expected = 0, actual = 0;
        ASSERT_TRUE(edited->getValue(x, expected));
        ASSERT_TRUE(readTone->getValue(x, actual)) << x;
        EXPECT_EQ(actual, expected) << x;
    }
    auto readDefault = std::dynamic_pointer_cast<MCubicSpline>(read->getTone()->getDefault());
    ASSERT_TRUE(readDefault);
    EXPECT_EQ(readDefault->getKnotCount(), 3);

    // Read back, every parameter still belongs to its operation and resets to its default.
    EXPECT_EQ(read->getAmount()->getRunnable(), read);
    EXPECT_TRUE(read->resetToDefault());
    EXPECT_TRUE(read->getCount()->hasDefaultValue());
    EXPECT_EQ(read->getBlend()->getValue(), "Add");
}

// A deep copy, as a render's snapshot takes one, holds every value of its own: the same values as the
// source, none of them the source's objects, and an edit of the source after the copy reaches none of them.
// Reading a parameter makes objects that live only for the read (the object bits); their addresses come
// free during the copy and must never be taken for those of the values copied after them.
TEST(ParameterRoundTrip, ADeepCopyHoldsEveryValueApartFromItsSource)
{
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        auto operation = EveryParameterOperation::Create();
        ASSERT_TRUE(setEveryValue(*operation));
        // A value equal to no default, and one at 0 where the default is not.
        operation->getAmount()->setValue(0);
        auto copy = std::dynamic_pointer_cast<EveryParameterOperation>(operation->duplicate(true));
        ASSERT_TRUE(copy);
        EXPECT_EQ(valuesOf(*copy), valuesOf(*operation));
        EXPECT_EQ(copy->getAmount()->getValue(), 0);
        EXPECT_FALSE(copy->getAmount()->hasDefaultValue());
        for (uint64_t i = 0; i < operation->getParameterCount(); ++i) {
            auto source = operation->getParameter(i);
            auto copied = copy->getParameter(i);
            ASSERT_TRUE(source && copied);
            EXPECT_NE(source, copied);
            if (source->getDataObject()) {
                EXPECT_NE(source->getDataObject(), copied->getDataObject()) << source->getNameValue();
            }
        }
        const auto before = valuesOf(*copy);
        operation->getAmount()->setValue(5);
        operation->getCount()->setValue(3);
        EXPECT_EQ(valuesOf(*copy), before);
    }
}

// A value an object keeps out of files (an editor's switch) stays out in a copy: the fresh object a
// reader fills marks it so too, and would refuse a file that held it.
TEST(ParameterRoundTrip, ACopyKeepsOutOfFilesWhatItsSourceKeepsOut)
{
    auto operation = EveryParameterOperation::Create();
    const auto hidden = operation->getCentre()->getUseRatio();
    ASSERT_TRUE(hidden);
    hidden->setIsSerializable(false);
    auto copy = std::dynamic_pointer_cast<EveryParameterOperation>(operation->duplicate(true));
    ASSERT_TRUE(copy && copy->getCentre()->getUseRatio());
    EXPECT_FALSE(copy->getCentre()->getUseRatio()->isSerializable());
    EXPECT_TRUE(copy->getCentre()->isSerializable()) << "what is kept stays kept";
    const auto ratioSwitches = [](const MObject::Shared& root) {
        std::ostringstream out;
        EXPECT_TRUE(MSerializerFactory::Singleton()->write(out, "qob", root, nullptr, ""));
        const std::string text = out.str();
        int count = 0;
        for (auto at = text.find("UseRatio::"); at != std::string::npos; at = text.find("UseRatio::", at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(ratioSwitches(copy), ratioSwitches(operation));
}

TEST(ParameterRoundTrip, AValueOfTheWrongClassInAFileCountsAsAbsent)
{
    ZavrekTest::ScratchFolder folder;
    auto operation = EveryParameterOperation::Create();
    // What a damaged or foreign file could hold: values of other classes.
    ASSERT_TRUE(operation->getAmount()->setDataObject(MString::Create("0.75")));
    ASSERT_TRUE(operation->getCount()->setDataObject(MDouble::Create(4.5)));
    ASSERT_TRUE(operation->getTitle()->setDataObject(MBoolean::Create(true)));
    ASSERT_TRUE(operation->getCentre()->setDataObject(MColor::Create(NCore::RGBColor())));
    ASSERT_TRUE(operation->getBlend()->setDataObject(MString::Create("2")));
    ASSERT_TRUE(operation->getTone()->setDataObject(MInteger::Create(3)));
    const std::string path = folder / "foreign.qoz";
    ASSERT_TRUE(writeTo(path, operation));
    auto read = readBack(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getAmount()->getValue(), 0.25);
    EXPECT_EQ(read->getCount()->getValue(), 3);
    EXPECT_EQ(read->getTitle()->getValue(), "Untitled");
    EXPECT_EQ(read->getCentre()->getValue(), (NCore::Point2D{500, 500}));
    EXPECT_EQ(read->getBlend()->getValue(), "Add");
    EXPECT_EQ(read->getTone()->getValue(), read->getTone()->getDefault());
    EXPECT_TRUE(read->getAmount()->hasDefaultValue());
}
