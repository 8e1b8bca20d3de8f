#include "ProcessUi/ColorText.h"

#include "Core/ValueText.h"
#include "Process/MValueParameter.h"

#include <cctype>
#include <string>
#include <vector>

namespace ProcessUi {

namespace {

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

} // namespace

QString ColorText::format(const NCore::RGBColor& color)
{
    const std::string red = NCore::ValueText::formatFixed(color.red, 1);
    return QString::fromStdString(red).rightJustified(5, ' ') + "," +
           QString::fromStdString(NCore::ValueText::formatFixed(color.green, 1)) + "," +
           QString::fromStdString(NCore::ValueText::formatFixed(color.blue, 1)) + "," +
           QString::fromStdString(NCore::ValueText::formatFixed(color.alpha, 1));
}

bool ColorText::read(const QString& text, NCore::RGBColor& color)
{
    std::vector<std::string> fields;
    if (!NCore::ValueText::splitEscapedList(text.toStdString(), ',', fields))
        return false;
    double* components[] = {&color.red, &color.green, &color.blue, &color.alpha};
    for (std::size_t i = 0; i < fields.size() && i < 4; ++i) {
        double value = 0;
        if (NCore::ValueText::parseDouble(trimmedField(fields[i]), value))
            *components[i] = value;
    }
    return true;
}

bool ColorText::equal(const NCore::RGBColor& a, const NCore::RGBColor& b)
{
    return NProcess::ParameterValue::near(a, b);
}

} // namespace ProcessUi
