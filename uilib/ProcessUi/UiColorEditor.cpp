/*
 * Common ground for colour editors: converts between RGBColor and Qt colours, keeps text field and
 * swatch matching the parameter, and writes edits. A continuous edit calls writeColorValue for
 * each new colour and recordColorEdit at its end. Typing opens a span in colorTextTyped, and
 * acceptColorText writes a finished text in one transaction. Colours taken from Qt get alpha 255,
 * whatever alpha they had.
 */
#include "ProcessUi/UiColorEditor.h"

#include "Controls/AccordionPanel.h"
#include "Controls/ExpandButton.h"
#include "Process/MColorParameter.h"
#include "ProcessUi/ColorText.h"
#include "ProcessUi/UiColorLineEdit.h"
#include "Reflection/MColor.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include <cmath>

namespace ProcessUi {

QColor UiColorEditor::qtColor(const NCore::RGBColor& color)
{
    // Fractions are cut off: 127.9 gives 127 and 255.9 gives 255, while 256, -0.5 and NaN give -1
    // and make the whole colour invalid.
    auto channel = [](double value) { return value >= 0 && value < 256 ? static_cast<int>(value) : -1; };
    const int red = channel(color.red);
    const int green = channel(color.green);
    const int blue = channel(color.blue);
    if (red < 0 || green < 0 || blue < 0)
        return {};
    return QColor::fromRgb(red, green, blue, 255);
}

NCore::RGBColor UiColorEditor::colorOf(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return {static_cast<double>(rgb.red()), static_cast<double>(rgb.green()), static_cast<double>(rgb.blue()),
            255.0};
}

NCore::RGBColor UiColorEditor::colorOf(QRgb color)
{
    return {static_cast<double>(qRed(color)), static_cast<double>(qGreen(color)),
            static_cast<double>(qBlue(color)), 255.0};
}

QString UiColorEditor::swatchStyle(const NCore::RGBColor& color)
{
    // An invalid QColor has the name of black, so a colour out of range shows as a black swatch.
    return QStringLiteral("QPushButton { background-color: ") + qtColor(color).name() +
           QStringLiteral("; border-radius: 5px") + QStringLiteral("; padding: 0px; padding-left: 15px") +
           QStringLiteral("; padding-right: 5px;}");
}

std::shared_ptr<NProcess::MColorParameter> UiColorEditor::colorParameter() const
{
    return NProcess::MColorParameter::Cast(getParameter());
}

NCore::RGBColor UiColorEditor::parameterColor() const
{
    auto parameter = colorParameter();
    return parameter ? parameter->getValue(getContext()) : NCore::RGBColor();
}

void UiColorEditor::updateColorEdit(UiColorLineEdit* edit, const NCore::RGBColor& color)
{
    if (!edit)
        return;
    // A text that already reads as this colour is left alone, so the user's own spelling and
    // cursor position survive a refresh.
    NCore::RGBColor shown;
    if (ColorText::read(edit->text(), shown) && ColorText::equal(shown, color))
        return;
    edit->showColor(color);
}

void UiColorEditor::updateSwatch(AccordionPanel* panel, const NCore::RGBColor& color)
{
    if (panel)
        panel->getExpandButton()->setStyleSheet(swatchStyle(color));
}

void UiColorEditor::writeColorValue(const NCore::RGBColor& color)
{
    auto parameter = colorParameter();
    writeLive([&] {
        if (parameter)
            parameter->setValue(color, getContext());
    });
    // The live write blocks the descriptor's signals, so the refresh that would follow a change
    // has to be called here.
    showParameterColor();
}

void UiColorEditor::recordColorEdit(NCore::RGBColor& start)
{
    if (!colorParameter()) {
        endEditSpan(NModel::MModel::LiveEditEnd::Unrecorded);
        return;
    }
    const NCore::RGBColor current = parameterColor();
    if (ColorText::equal(current, start)) {
        endEditSpan(NModel::MModel::LiveEditEnd::Unchanged);
        return;
    }
    // The step holds the colour the user set, alpha and fractions included, as written live.
    (void)recordValueChange(NReflection::MColor::Create(start), NReflection::MColor::Create(current));
    // Moving the start on makes a second call find no difference and record nothing.
    start = current;
}

void UiColorEditor::colorTextTyped(UiColorLineEdit* edit)
{
    NCore::RGBColor color = parameterColor();
    if (!edit)
        return;
    (void)edit->readColor(color);
    beginEditSpan();
}

void UiColorEditor::acceptColorText(UiColorLineEdit* edit)
{
    auto parameter = colorParameter();
    if (!parameter || !edit)
        return;
    // Fields left out of the text keep the parameter's components.
    const NCore::RGBColor before = parameterColor();
    NCore::RGBColor color = before;
    // Unreadable text is replaced by the current colour. A text equal to that colour writes
    // nothing, so merely leaving the field makes no undo step.
    if (!edit->readColor(color))
        edit->showColor(before);
    else if (!ColorText::equal(color, before))
        writeInTransaction([&] { parameter->setValue(color, getContext()); });
}

} // namespace ProcessUi
