/*
 * Lets tests treat effect parameters as text: describe renders one, changeValue moves one to
 * another value, and setValue fills one from a string. Each tries casts to the concrete types in
 * turn, and the first branch that matches decides, so a new parameter type needs a branch in each
 * chain. What describe writes for a number is not input for setValue, since it also holds the
 * range and the increment.
 */
#include "ParameterText.h"

#include "Process/MBooleanParameter.h"
#include "Process/MButtonParameter.h"
#include "Process/MColorParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MFileParameter.h"
#include "Process/MFloatParameter.h"
#include "Process/MGroupParameter.h"
#include "Process/MIntegerParameter.h"
#include "Process/MObjectChoiceParameter.h"
#include "Process/MPositionParameter.h"
#include "Process/MStringChoiceParameter.h"
#include "Reflection/MString.h"
#include "Reflection/MType.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

using namespace NProcess;
using NReflection::MObject;

namespace EffectTest {

namespace {

// Six significant digits hide the rounding of a float, so 0.1f reads "0.1" just as a double would;
// values that differ only beyond them read alike.
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A value of 5 in 0 to 10 with increment 1 and default 3 gives "5 [0, 10] 1 default 3"; the
// default is left out when the value equals it.
template <class P> std::string numberText(const P& parameter)
{
    std::string text = number(parameter.getValue()) + " [" + number(parameter.getMinimumValue()) + ", " +
                       number(parameter.getMaximumValue()) + "] " + number(parameter.getIncrementValue());
    if (parameter.getValue() != parameter.getDefaultValue())
        text += " default " + number(parameter.getDefaultValue());
    return text;
}

template <class P> std::string switchText(const P& parameter)
{
    std::string text =
        std::string(parameter.getValue() ? "true" : "false") + " \"" + parameter.getTextValue() + "\"";
    if (parameter.getValue() != parameter.getDefaultValue())
        text += std::string(" default ") + (parameter.getDefaultValue() ? "true" : "false");
    return text;
}

std::string colourText(const NCore::RGBColor& colour)
{
    return "(" + number(colour.red) + ", " + number(colour.green) + ", " + number(colour.blue) + ", " +
           number(colour.alpha) + ")";
}

// Gives the current index, counted from 0, and all items in order, such as "1 of a|b|c", so an
// added, renamed or moved item changes the text.
template <class P, class Name> std::string choiceText(const P& parameter, Name name)
{
    std::string text = std::to_string(parameter.getCurrentIndex()) + " of ";
    for (uint64_t i = 0; i < parameter.getItemCount(); ++i)
        text += (i ? "|" : "") + name(parameter.getItem(i));
    return text;
}

// The parameter must not be null, as the fallback at the end reads its type; describe sees to
// that.
std::string text(const MObject::Shared& parameter)
{
    if (const auto p = MDoubleParameter::Cast(parameter))
        return numberText(*p);
    if (const auto p = MFloatParameter::Cast(parameter))
        return numberText(*p);
    if (const auto p = MIntegerParameter::Cast(parameter))
        return numberText(*p);
    if (const auto p = MButtonParameter::Cast(parameter))
        return switchText(*p);
    if (const auto p = MBooleanParameter::Cast(parameter))
        return switchText(*p);
    if (const auto p = MColorParameter::Cast(parameter))
        return colourText(p->getValue());
    if (const auto p = MStringChoiceParameter::Cast(parameter))
        return choiceText(*p, [](const NReflection::MString::Shared& item) {
            return item ? item->getValue() : std::string("?");
        });
    if (const auto p = MObjectChoiceParameter::Cast(parameter))
        return choiceText(*p, [](const MObject::Shared& item) {
            return item && item->getType() ? item->getType()->getNameValue() : std::string("?");
        });
    if (const auto p = MGroupParameter::Cast(parameter))
        return p->getIsExpandedValue() ? "expanded" : "collapsed";
    // The position in percent, then the percentile and the absolute increment, such as "(50, 50) %
    // 1 / 10".
    if (const auto p = MPositionParameter::Cast(parameter)) {
        const auto value = p->getPercentileValue();
        return "(" + number(value.x) + ", " + number(value.y) + ") % " +
               number(p->getPercentileIncrementValue()) + " / " + number(p->getAbsoluteIncrementValue());
    }
    if (const auto p = MFileParameter::Cast(parameter)) {
        // Only the number of filters is shown, and a missing list counts as 0.
        const auto filters = p->getFileFilters();
        return "\"" + p->getValue() + "\" filters " + std::to_string(filters ? filters->count() : 0);
    }
    // A type without a branch shows up by name in the text instead of passing unnoticed.
    return "unknown " + (parameter->getType() ? parameter->getType()->getNameValue() : std::string());
}

} // namespace

std::string describe(const MObject::Shared& parameter)
{
    if (!parameter)
        return "none";
    std::string result = text(parameter);
    if (const auto p = MParameter::Cast(parameter); p && !p->getIsEnabledValue())
        result += " disabled";
    return result;
}

// True means that a branch took the parameter, not that its value differs: the colour, position
// and file branches set fixed values, so a second call changes nothing there.
bool changeValue(const MObject::Shared& parameter)
{
    // A value between the default and the maximum, or below the default at the top of the range.
    const auto other = [](double value, double minimum, double maximum) {
        // In a range of 0 to 100, 20 becomes 40 and 100 becomes 25; a range of no width gives the
        // value back.
        return value < maximum ? value + (maximum - value) / 4 : minimum + (value - minimum) / 4;
    };
    // Integers step by 1 and go from the maximum to the minimum; choices move to the next item and
    // from the last to the first, so a single item stays chosen.
    if (const auto p = MDoubleParameter::Cast(parameter))
        p->setValue(other(p->getValue(), p->getMinimumValue(), p->getMaximumValue()));
    else if (const auto p = MFloatParameter::Cast(parameter))
        p->setValue(static_cast<float>(other(p->getValue(), p->getMinimumValue(), p->getMaximumValue())));
    else if (const auto p = MIntegerParameter::Cast(parameter))
        p->setValue(p->getValue() < p->getMaximumValue() ? p->getValue() + 1 : p->getMinimumValue());
    else if (const auto p = MButtonParameter::Cast(parameter))
        p->setValue(!p->getValue());
    else if (const auto p = MBooleanParameter::Cast(parameter))
        p->setValue(!p->getValue());
    else if (const auto p = MColorParameter::Cast(parameter))
        p->setValue(NCore::RGBColor{10, 20, 30, 40});
    else if (const auto p = MStringChoiceParameter::Cast(parameter))
        p->setCurrentIndex((p->getCurrentIndex() + 1) % p->getItemCount());
    else if (const auto p = MObjectChoiceParameter::Cast(parameter))
        p->setCurrentIndex((p->getCurrentIndex() + 1) % p->getItemCount());
    else if (const auto p = MGroupParameter::Cast(parameter))
        p->setIsExpandedValue(!p->getIsExpandedValue());
    else if (const auto p = MPositionParameter::Cast(parameter))
        p->setPercentileValue(NCore::Point2D{25, 75});
    else if (const auto p = MFileParameter::Cast(parameter))
        p->setValue("/pictures/out.png");
    else
        return false;
    return true;
}

namespace {

// The numbers of a text such as "12.5" or "(10, 20, 30, 255)".
std::vector<double> numbersOf(const std::string& text)
{
    std::string spaced = text;
    for (char& c : spaced)
        if (c == '(' || c == ')' || c == ',')
            c = ' ';
    std::istringstream in(spaced);
    std::vector<double> numbers;
    for (double value = 0; in >> value;)
        numbers.push_back(value);
    // The loop ends at the end of the text or at the first thing that is no number. Only the
    // former counts, so "12 px" gives no numbers rather than 12.
    if (!in.eof())
        return {};
    return numbers;
}

} // namespace

// A branch also demands the right form: one number, four for a colour, two for a position, or
// exactly "true" or "false". Otherwise the chain runs on to false and nothing is set; buttons,
// groups and files have no branch. Integers drop the fraction, so "2.7" sets 2. Object choices go
// by index, and with three items "3" is refused.
bool setValue(const MObject::Shared& parameter, const std::string& text)
{
    const auto numbers = numbersOf(text);
    const bool one = numbers.size() == 1;
    if (const auto p = MDoubleParameter::Cast(parameter); p && one)
        p->setValue(numbers[0]);
    else if (const auto p = MFloatParameter::Cast(parameter); p && one)
        p->setValue(static_cast<float>(numbers[0]));
    else if (const auto p = MIntegerParameter::Cast(parameter); p && one)
        p->setValue(static_cast<int32_t>(numbers[0]));
    else if (const auto p = MBooleanParameter::Cast(parameter); p && (text == "true" || text == "false"))
        p->setValue(text == "true");
    else if (const auto p = MColorParameter::Cast(parameter); p && numbers.size() == 4)
        p->setValue(NCore::RGBColor{numbers[0], numbers[1], numbers[2], numbers[3]});
    else if (const auto p = MPositionParameter::Cast(parameter); p && numbers.size() == 2)
        p->setPercentileValue(NCore::Point2D{numbers[0], numbers[1]});
    else if (const auto p = MStringChoiceParameter::Cast(parameter)) {
        // Looks for the item whose text matches exactly; null items are passed over and the first
        // of several equal ones wins. An index equal to the count means none was found, and the
        // choice stays as it was.
        uint64_t index = 0;
        while (index < p->getItemCount() && !(p->getItem(index) && p->getItem(index)->getValue() == text))
            ++index;
        if (index == p->getItemCount())
            return false;
        p->setCurrentIndex(index);
    } else if (const auto p = MObjectChoiceParameter::Cast(parameter);
               p && one && numbers[0] >= 0 && numbers[0] < double(p->getItemCount()))
        p->setCurrentIndex(static_cast<uint64_t>(numbers[0]));
    else
        return false;
    return true;
}

} // namespace EffectTest
