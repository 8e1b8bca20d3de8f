#pragma once

#include "Controls/AccordionPanel.h"
#include "Controls/HsvColorPicker.h"
#include "ProcessUi/EyeDropperButton.h"
#include "ProcessUi/UiColorEditor.h"
#include "ProcessUi/UiColorLineEdit.h"
#include "ProcessUi/WColorParameter.h"

#include <QPointer>

namespace ProcessUi {

// A colour parameter's row: a swatch that folds the editor open and shut (the fold is kept in the
// parameter), the colour as text and, where the parameter allows it, an eye dropper; folded open, a
// hue-saturation wheel beside a brightness slider. A pick on the wheel (press to release) and a pick with
// the eye dropper are written live, bring the other controls along and are one undo step each, to the value
// the user set. A text is written when its edit ends (Return, the focus leaving), as one undo step, and
// only when the whole text reads as a colour; a text that cannot be read gives way to the colour the
// parameter has.
class UiColorParameter : public UiColorEditor
{
    Q_OBJECT

public:
    explicit UiColorParameter(QWidget* parent = nullptr) : UiColorEditor(parent) {}

    virtual WColorParameter::Shared getColorParameterWidget() const
    {
        return std::dynamic_pointer_cast<WColorParameter>(getWidget());
    }
    bool doUpdate(const MObject::Shared& object) override;
    QWidget* getSliderWidget() override;
    QWidget* getContentWidget() override;

    UiColorLineEdit* colorEdit() const { return m_colorEdit; }
    AccordionPanel* panel() const { return m_panel; }
    HsvColorPicker* picker() const { return m_picker; }
    EyeDropperButton* eyeDropper() const { return m_eyeDropper; }
    const NCore::RGBColor& editStartColor() const { return m_editStartColor; }

public slots:
    void isExpandedChanged(bool expanded);
    void colorEditStarted();
    void colorEditFinished();
    void colorEditChanged(const QString& text);
    void colorPickerChanged(const QColor& color);
    void colorEyeDroppperChanging(QRgb color);
    void colorEyeDroppperChanged(QRgb color);
    bool updateWidgetValue() override;

protected:
    void showParameterColor() override;
    void finishEditSpan() override;

private:
    void updatePicker(const NCore::RGBColor& color);

    QPointer<UiColorLineEdit> m_colorEdit;
    QPointer<AccordionPanel> m_panel;
    QPointer<HsvColorPicker> m_picker;
    QPointer<EyeDropperButton> m_eyeDropper;
    NCore::RGBColor m_editStartColor;
    // Whether an eye-dropper pick is under way, started from m_editStartColor.
    bool m_sampling = false;
};

} // namespace ProcessUi
