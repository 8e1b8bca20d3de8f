#pragma once

#include "Controls/AccordionPanel.h"
#include "Controls/ColorSlider.h"
#include "ProcessUi/UiColorEditor.h"
#include "ProcessUi/UiColorLineEdit.h"
#include "ProcessUi/WRGBColorParameter.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace ProcessUi {

// A colour parameter's row with a swatch that folds it open and shut (always shut when built), the colour
// as text and an eye-dropper toggle that sets the parameter's sampling flag; folded open, a red, a green
// and a blue slider. Changes from the sliders are written live; a slider drag from press to release and a
// slider step by key or click are one undo step each. A slider writes alpha 255. A text is written when its
// edit ends, as one undo step, and only when the whole text reads as a colour; a text that cannot be read
// gives way to the colour the parameter has.
class UiRGBColorParameter : public UiColorEditor
{
    Q_OBJECT

public:
    explicit UiRGBColorParameter(QWidget* parent = nullptr) : UiColorEditor(parent) {}

    virtual WRGBColorParameter::Shared getRGBColorParameterWidget() const
    {
        return std::dynamic_pointer_cast<WRGBColorParameter>(getWidget());
    }
    bool doUpdate(const MObject::Shared& object) override;
    QWidget* getSliderWidget() override;
    QWidget* getContentWidget() override;

    UiColorLineEdit* colorEdit() const { return m_colorEdit; }
    AccordionPanel* colorPanel() const { return m_colorPanel; }
    ColorSlider* redSlider() const { return m_redSlider; }
    ColorSlider* greenSlider() const { return m_greenSlider; }
    ColorSlider* blueSlider() const { return m_blueSlider; }
    QPushButton* eyeDropperButton() const { return m_eyeDropperButton; }

public slots:
    void colorEditChanged(const QString& text);
    void colorSliderChanged(const QColor& color);
    void colorEyeDroppperChanged(bool checked);
    bool updateWidgetValue() override;
    void colorEditStarted();
    void colorEditFinished();

protected:
    void showParameterColor() override;
    void finishEditSpan() override;

private:
    NCore::RGBColor sliderColor() const;
    void updateSliders(const NCore::RGBColor& color);

    QPointer<UiColorLineEdit> m_colorEdit;
    QPointer<AccordionPanel> m_colorPanel;
    QPointer<ColorSlider> m_redSlider;
    QPointer<ColorSlider> m_greenSlider;
    QPointer<ColorSlider> m_blueSlider;
    QPointer<QPushButton> m_eyeDropperButton;
    NCore::RGBColor m_editStartColor;
};

} // namespace ProcessUi
