/*
 * Edits one colour through a text, three channel sliders and an eye-dropper toggle, all kept in
 * step with the parameter. An edit is a span: colorEditStarted() notes the parameter's colour in
 * m_editStartColor, slider changes are written as they come, and colorEditFinished() takes over
 * the text and records the span from that start. updateWidgetValue() moves the start along with
 * the display, while showParameterColor() changes the display alone. The sliders are set with
 * their signals blocked, so showing a colour does not write it back.
 */
#include "ProcessUi/UiRGBColorParameter.h"

#include "Controls/IconBundle.h"

#include "Controls/AccordionContent.h"
#include "Controls/AccordionTab.h"
#include "Controls/ExpandButton.h"
#include "Process/MColorParameter.h"
#include "ProcessUi/ColorText.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace ProcessUi {

bool UiRGBColorParameter::doUpdate(const MObject::Shared&)
{
    auto parameter = colorParameter();
    if (!parameter)
        return false;
    getLabel()->setEnabled(parameter->getIsEnabledValue());
    const NCore::RGBColor value = parameter->getValue(getContext());
    auto* column = qobject_cast<QVBoxLayout*>(layout());
    if (!column)
        column = new QVBoxLayout(this);
    if (m_colorPanel) {
        // The header and the content are handed out by getSliderWidget() and getContentWidget()
        // and may sit under another parent by now, so deleting the panel alone would not be sure
        // to remove them.
        m_colorPanel->getHeader()->deleteLater();
        m_colorPanel->getContent()->deleteLater();
        m_colorPanel->deleteLater();
    }
    m_colorEdit = new UiColorLineEdit(this);
    m_colorPanel = new AccordionPanel(this, false);
    ExpandButton* swatch = m_colorPanel->getExpandButton();
    swatch->setToggleIcon(":/icons/control/control-000-small.png", ":/icons/control/control-270-small.png");
    swatch->setFixedWidth(25);
    m_colorPanel->addHeaderWidget(m_colorEdit);
    updateSwatch(m_colorPanel, value);

    m_eyeDropperButton = new QPushButton(this);
    m_eyeDropperButton->setFocusPolicy(Qt::NoFocus);
    m_eyeDropperButton->setCheckable(true);
    m_eyeDropperButton->setIcon(IconBundle::icon(QStringLiteral(":/icons/icons/pipette-color.png")));
    m_eyeDropperButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_colorPanel->addHeaderWidget(m_eyeDropperButton);
    // The clicked signal comes from the user's press and not from setChecked(), so showing the
    // sampling flag does not set it again.
    connect(m_eyeDropperButton, &QPushButton::clicked, this, &UiRGBColorParameter::colorEyeDroppperChanged);

    const QColor mains[] = {QColor(255, 0, 0, 255), QColor(0, 255, 0, 255), QColor(0, 0, 255, 255)};
    QPointer<ColorSlider>* sliders[] = {&m_redSlider, &m_greenSlider, &m_blueSlider};
    for (std::size_t i = 0; i < 3; ++i) {
        auto* slider = new ColorSlider(m_colorPanel);
        slider->setMainColor(mains[i]);
        m_colorPanel->addContentWidget(slider);
        connect(slider, &ColorSlider::colorChanged, this, &UiRGBColorParameter::colorSliderChanged);
        // Press and release frame a drag. A change that comes without a press is framed by
        // colorSliderChanged() itself.
        connect(slider, &QSlider::sliderPressed, this, &UiRGBColorParameter::colorEditStarted);
        connect(slider, &QSlider::sliderReleased, this, &UiRGBColorParameter::colorEditFinished);
        *sliders[i] = slider;
    }
    column->addWidget(m_colorPanel);
    connect(m_colorEdit, &QLineEdit::textChanged, this, &UiRGBColorParameter::colorEditChanged);
    connect(m_colorEdit, &UiColorLineEdit::editingStarted, this, &UiRGBColorParameter::colorEditStarted);
    connect(m_colorEdit, &QLineEdit::editingFinished, this, &UiRGBColorParameter::colorEditFinished);
    m_editStartColor = value;
    updateWidgetValue();
    return true;
}

QWidget* UiRGBColorParameter::getSliderWidget()
{
    return m_colorPanel ? m_colorPanel->getHeader() : nullptr;
}

QWidget* UiRGBColorParameter::getContentWidget()
{
    return m_colorPanel ? m_colorPanel->getContent() : nullptr;
}

// Each slider supplies only its own channel: red at 200, green at 100 and blue at 50 give (200,
// 100, 50) with alpha 255. Without all three sliders the result is a default colour.
NCore::RGBColor UiRGBColorParameter::sliderColor() const
{
    if (!m_redSlider || !m_greenSlider || !m_blueSlider)
        return {};
    return {static_cast<double>(m_redSlider->getColor().toRgb().red()),
            static_cast<double>(m_greenSlider->getColor().toRgb().green()),
            static_cast<double>(m_blueSlider->getColor().toRgb().blue()), 255.0};
}

void UiRGBColorParameter::updateSliders(const NCore::RGBColor& color)
{
    if (!m_redSlider || !m_greenSlider || !m_blueSlider || ColorText::equal(sliderColor(), color))
        return;
    const QColor rgb = qtColor(color);
    const std::pair<ColorSlider*, QColor> targets[] = {{m_redSlider.data(), QColor(rgb.red(), 0, 0, 255)},
                                                       {m_greenSlider.data(), QColor(0, rgb.green(), 0, 255)},
                                                       {m_blueSlider.data(), QColor(0, 0, rgb.blue(), 255)}};
    for (const auto& [slider, target] : targets) {
        // The sliders are set one after another, and a change report in between would write a
        // mixture. Going from pure red to pure blue, the first step alone reads as black.
        const QSignalBlocker blocker(slider);
        slider->setColor(target);
    }
}

bool UiRGBColorParameter::updateWidgetValue()
{
    if (!colorParameter())
        return true;
    // A change from elsewhere (undo, redo, a preset, an accepted text) is where the next edit starts from.
    m_editStartColor = parameterColor();
    showParameterColor();
    return true;
}

// Leaves m_editStartColor as it is, so the display can be refreshed in the middle of a drag.
// Moving the start as well would make the recorded step begin at a colour halfway through.
void UiRGBColorParameter::showParameterColor()
{
    auto parameter = colorParameter();
    if (!parameter)
        return;
    const NCore::RGBColor value = parameter->getValue(getContext());
    updateSliders(value);
    updateColorEdit(m_colorEdit, value);
    updateSwatch(m_colorPanel, value);
    if (m_eyeDropperButton) {
        const QSignalBlocker blocker(m_eyeDropperButton.data());
        m_eyeDropperButton->setChecked(parameter->getIsSamplingValue());
    }
}

void UiRGBColorParameter::colorEditChanged(const QString&)
{
    colorTextTyped(m_colorEdit);
}

void UiRGBColorParameter::colorSliderChanged(const QColor&)
{
    // A step by key or by a click beside the handle is an edit of its own; a drag ends at the release.
    const bool dragging = (m_redSlider && m_redSlider->isSliderDown()) ||
                          (m_greenSlider && m_greenSlider->isSliderDown()) ||
                          (m_blueSlider && m_blueSlider->isSliderDown());
    // The start has to be noted before the write below, as it is read from the parameter. Noted
    // afterwards, it would be the new colour and the step would have nothing to go back to. In a
    // drag from red 10 to red 80 this is skipped, so the start stays at 10.
    if (!dragging)
        colorEditStarted();
    writeColorValue(sliderColor());
    if (!dragging)
        colorEditFinished();
}

void UiRGBColorParameter::colorEditStarted()
{
    m_editStartColor = parameterColor();
}

void UiRGBColorParameter::colorEditFinished()
{
    // The end of the text's edit or of a slider's: after a slider the text shows its colour, so it is
    // accepted as it is.
    acceptColorText(m_colorEdit);
    // The start is read only after the text has been taken over, because an updateWidgetValue()
    // run on the way moves it to the accepted colour.
    recordColorEdit(m_editStartColor);
}

void UiRGBColorParameter::finishEditSpan()
{
    colorEditFinished();
}

void UiRGBColorParameter::colorEyeDroppperChanged(bool checked)
{
    auto parameter = colorParameter();
    if (!parameter)
        return;
    // The flag changes with notifications off. The colour is then written back unchanged with them
    // on again, so whoever reacts to that write already finds the new sampling state.
    parameter->setNotifyAll(false);
    (void)parameter->setIsSamplingValue(checked);
    parameter->setNotifyAll(true);
    parameter->setValue(parameter->getValue(getContext()), getContext());
    emit parameterValueChanged();
}

} // namespace ProcessUi
