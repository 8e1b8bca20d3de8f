#pragma once

#include "Core/ValueTypes.h"
#include "ProcessUi/UiParameterWidget.h"

#include <QColor>

class AccordionPanel;

namespace NProcess {
class MColorParameter;
}

namespace ProcessUi {

class UiColorLineEdit;

// What the two colour editors share: the colour parameter, the conversions between its colours (four
// doubles on the 0 to 255 scale) and Qt's, the text field, the swatch and the live write.
class UiColorEditor : public UiParameterWidget
{
    Q_OBJECT

public:
    explicit UiColorEditor(QWidget* parent = nullptr) : UiParameterWidget(parent) {}

    // Red, green and blue cut toward zero, opaque; invalid for components outside 0 to 255.
    static QColor qtColor(const NCore::RGBColor& color);
    // The Qt colour's red, green and blue, alpha 255.
    static NCore::RGBColor colorOf(const QColor& color);
    static NCore::RGBColor colorOf(QRgb color);
    static QString swatchStyle(const NCore::RGBColor& color);

protected:
    std::shared_ptr<NProcess::MColorParameter> colorParameter() const;
    NCore::RGBColor parameterColor() const;
    // Sets the field's text to the colour's form unless the text reads as that colour already (a text
    // that cannot be read counts as another colour).
    static void updateColorEdit(UiColorLineEdit* edit, const NCore::RGBColor& color);
    static void updateSwatch(AccordionPanel* panel, const NCore::RGBColor& color);
    // Written live, without an undo step.
    void writeColorValue(const NCore::RGBColor& color);
    // Records the edit from the start colour to the parameter's colour as one undo step, when they differ,
    // and makes the parameter's colour the new start, so that a second end of the same edit records
    // nothing.
    void recordColorEdit(NCore::RGBColor& start);
};

} // namespace ProcessUi
