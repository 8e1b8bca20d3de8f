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
    // A write of an edit span (a drag, a pick with the eye dropper): written live, then shown on every
    // control.
    void writeColorValue(const NCore::RGBColor& color);
    // Records the edit from the start colour to the parameter's colour as one undo step, when they differ,
    // and makes the parameter's colour the new start, so that a second end of the same edit records
    // nothing.
    void recordColorEdit(NCore::RGBColor& start);
    // What is typed into the text field writes nothing: a text that is refused is marked, and the project
    // has the text accepted before it steps through its history or is saved.
    void colorTextTyped(UiColorLineEdit* edit);
    // The end of an edit of the text (Return, the focus leaving): a text that reads as another colour is
    // written as one undo step of its own; a refused one gives way to the colour the parameter has. The
    // span is the caller's to end.
    void acceptColorText(UiColorLineEdit* edit);
    // Shows the parameter's colour on the editor's controls.
    virtual void showParameterColor() = 0;
};

} // namespace ProcessUi
