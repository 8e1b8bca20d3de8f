/*
 * Converts colours to and from the text of a colour field and compares them with a tolerance. The
 * first character that is not blank decides how a text is read: "#" leads to the hexadecimal
 * reader, anything else is split as an escaped comma list. Both ways write the caller's colour
 * only after the whole text has been accepted, and explain a refusal if a reason is asked for.
 */
#include "ProcessUi/ColorText.h"

#include "Core/ValueText.h"
#include "Process/MValueParameter.h"

#include <QColor>
#include <QCoreApplication>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace ProcessUi {

namespace {

// A text of blanks gives an empty string, as both ends meet. The cast matters because isspace is
// undefined for negative values, which bytes of UTF-8 can be where char is signed.
std::string trimmedField(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

// ColorText is no QObject and has no tr() of its own, so the translation context is named here.
QString refusal(const char* text)
{
    return QCoreApplication::translate("ProcessUi::ColorText", text);
}

// "#rrggbb", the form colour pickers and style sheets write.
bool readHexForm(const std::string& text, NCore::RGBColor& color, QString* reason)
{
    // QColor reads other forms too (#rgb, #aarrggbb, names): only the one of six digits is taken.
    const QColor read = text.size() == 7 ? QColor::fromString(text) : QColor();
    if (!read.isValid()) {
        if (reason)
            *reason = refusal("A colour in hexadecimal is written #rrggbb, as #ff8000");
        return false;
    }
    // QColor answers from 0 to 255: "#ff8000" gives 255, 128 and 0.
    color.red = read.red();
    color.green = read.green();
    color.blue = read.blue();
    return true;
}

} // namespace

QString ColorText::format(const NCore::RGBColor& color)
{
    const std::string red = NCore::ValueText::formatFixed(color.red, 1);
    // Padding never shortens: 5 becomes "  5.0", 255 just fills the five places, and a longer
    // number keeps all its digits.
    return QString::fromStdString(red).rightJustified(5, ' ') + "," +
           QString::fromStdString(NCore::ValueText::formatFixed(color.green, 1)) + "," +
           QString::fromStdString(NCore::ValueText::formatFixed(color.blue, 1)) + "," +
           QString::fromStdString(NCore::ValueText::formatFixed(color.alpha, 1));
}

bool ColorText::read(const QString& text, NCore::RGBColor& color, QString* reason)
{
    const std::string whole = trimmedField(text.toStdString());
    if (!whole.empty() && whole.front() == '#')
        return readHexForm(whole, color, reason);
    std::vector<std::string> fields;
    if (!NCore::ValueText::splitEscapedList(text.toStdString(), ',', fields)) {
        if (reason)
            *reason = refusal("A backslash may only stand before a backslash, a comma, a quote or \"n\"");
        return false;
    }
    // Starting from the given colour lets blank fields keep their component: ",20" read over
    // 10,30,40,255 gives 10,20,40,255.
    NCore::RGBColor read = color;
    double* components[] = {&read.red, &read.green, &read.blue, &read.alpha};
    // Fields after the fourth are not looked at, so even one that is no number is accepted there.
    for (std::size_t i = 0; i < fields.size() && i < 4; ++i) {
        const std::string field = trimmedField(fields[i]);
        if (field.empty())
            continue;
        double value = 0;
        if (!NCore::ValueText::parseDouble(field, value)) {
            if (reason)
                *reason = refusal("\"%1\" is not a number").arg(QString::fromStdString(field));
            return false;
        }
        // A component that is no finite number would be stored and then drawn as anything at all.
        if (!std::isfinite(value)) {
            if (reason)
                *reason = refusal("\"%1\" is not a finite number").arg(QString::fromStdString(field));
            return false;
        }
        *components[i] = value;
    }
    color = read;
    return true;
}

bool ColorText::equal(const NCore::RGBColor& a, const NCore::RGBColor& b)
{
    return NProcess::ParameterValue::near(a, b);
}

} // namespace ProcessUi
