/*
 * Builds the colour row and leads its three inputs, the text, the wheel and the eye dropper, to
 * one parameter. Picks are written at once through writeColorValue, while a text waits for
 * colorEditFinished. All of them share m_editStartColor, against which recordColorEdit compares
 * the final colour, so it has to be taken before the first write of an edit. A refresh through
 * updateWidgetValue takes it anew.
 */
#include "ProcessUi/UiColorParameter.h"

#include "Controls/IconBundle.h"

#include "Controls/AccordionContent.h"
#include "Controls/AccordionTab.h"
#include "Controls/ExpandButton.h"
#include "Process/MColorParameter.h"
#include "ProcessUi/ColorText.h"
#include "Reflection/MColor.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace ProcessUi {

using NReflection::MColor;

// May run again on the same row: the layout is kept, the old controls are given up and new ones
// take their place. Without a parameter it returns before touching anything.
bool UiColorParameter::doUpdate(const MObject::Shared&)
{
    auto parameter = colorParameter();
    if (!parameter)
        return false;
    const NCore::RGBColor value = parameter->getValue(getContext());
    m_editStartColor = value;
    const bool enabled = parameter->getIsEnabledValue();
    getLabel()->setEnabled(enabled);
    auto* column = qobject_cast<QVBoxLayout*>(layout());
    if (!column)
        column = new QVBoxLayout(this);
    // deleteLater leaves the old controls alive until control is back in the event loop, so a
    // rebuild set off by a signal of one of them does not destroy its sender in mid-call.
    for (QWidget* old : {static_cast<QWidget*>(m_panel.data()), static_cast<QWidget*>(m_colorEdit.data()),
                         static_cast<QWidget*>(m_eyeDropper.data()), static_cast<QWidget*>(m_picker.data())})
        if (old)
            old->deleteLater();
    // The header and the content are handed out on their own by getSliderWidget and
    // getContentWidget, so they are deleted on their own as well, not left to the panel.
    if (m_panel) {
        m_panel->getHeader()->deleteLater();
        m_panel->getContent()->deleteLater();
    }

    m_colorEdit = new UiColorLineEdit(this);
    m_colorEdit->setEnabled(enabled);
    m_panel = new AccordionPanel(this, parameter->getIsExpandedValue());
    ExpandButton* swatch = m_panel->getExpandButton();
    swatch->setToggleIcon(":/icons/control/control-000-small.png", ":/icons/control/control-270-small.png");
    swatch->setFixedWidth(25);
    connect(swatch, &ExpandButton::changedToggleState, this, &UiColorParameter::isExpandedChanged);
    m_panel->addHeaderWidget(m_colorEdit);
    m_panel->setEnabled(enabled);
    updateSwatch(m_panel, value);

    // The QPointer clears itself only when the deferred deletion has run. Without this reset, a
    // parameter that no longer allows sampling would leave the old button reachable through
    // eyeDropper().
    m_eyeDropper = nullptr;
    if (parameter->getCanSampleValue()) {
        m_eyeDropper = new EyeDropperButton(this);
        m_eyeDropper->setFocusPolicy(Qt::NoFocus);
        m_eyeDropper->setCheckable(true);
        m_eyeDropper->setEnabled(enabled);
        m_eyeDropper->setIcon(IconBundle::icon(QStringLiteral(":/icons/icons/pipette-color.png")));
        m_eyeDropper->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_panel->addHeaderWidget(m_eyeDropper);
        connect(m_eyeDropper, &EyeDropperButton::grabbedColorChanging, this,
                &UiColorParameter::colorEyeDroppperChanging);
        connect(m_eyeDropper, &EyeDropperButton::grabbedColorChanged, this,
                &UiColorParameter::colorEyeDroppperChanged);
    }

    m_picker = new HsvColorPicker();
    m_picker->setColor(qtColor(value));
    m_picker->setEnabled(enabled);
    m_colorEdit->setText(ColorText::format(value));
    m_panel->addContentWidget(m_picker);
    column->addWidget(m_panel);

    // The signals are connected after the text and the wheel have their first colour, so filling
    // them is not taken for an edit.
    connect(m_colorEdit, &UiColorLineEdit::editingStarted, this, &UiColorParameter::colorEditStarted);
    connect(m_colorEdit, &QLineEdit::textChanged, this, &UiColorParameter::colorEditChanged);
    connect(m_colorEdit, &QLineEdit::editingFinished, this, &UiColorParameter::colorEditFinished);
    connect(m_picker, &HsvColorPicker::colorChanged, this, &UiColorParameter::colorPickerChanged);
    connect(m_picker, &HsvColorPicker::editingStarted, this, &UiColorParameter::colorEditStarted);
    connect(m_picker, &HsvColorPicker::editingFinished, this, &UiColorParameter::colorEditFinished);
    return true;
}

QWidget* UiColorParameter::getSliderWidget()
{
    return m_panel ? m_panel->getHeader() : nullptr;
}

QWidget* UiColorParameter::getContentWidget()
{
    return m_panel ? m_panel->getContent() : nullptr;
}

void UiColorParameter::updatePicker(const NCore::RGBColor& color)
{
    // After a pick on the wheel the picker has the colour already and is left as it is; only a
    // colour from another source goes on to setColor.
    if (!m_picker || ColorText::equal(colorOf(m_picker->getColor()), color))
        return;
    // With signals on, a colorChanged from this call would reach colorPickerChanged and write the
    // colour back as Qt holds it, cut to whole numbers: a red of 127.6 would become 127 in the
    // parameter.
    const QSignalBlocker blocker(m_picker.data());
    m_picker->setColor(qtColor(color));
}

bool UiColorParameter::updateWidgetValue()
{
    if (!colorParameter())
        return true;
    // A change from elsewhere (undo, redo, a preset, an accepted text) is where the next edit starts from.
    m_editStartColor = parameterColor();
    showParameterColor();
    return true;
}

// Leaves m_editStartColor alone, unlike updateWidgetValue, so that showing a colour in the middle
// of a pick does not move the start of the undo step.
void UiColorParameter::showParameterColor()
{
    auto parameter = colorParameter();
    if (!parameter)
        return;
    const NCore::RGBColor value = parameter->getValue(getContext());
    updatePicker(value);
    updateColorEdit(m_colorEdit, value);
    updateSwatch(m_panel, value);
    const bool enabled = parameter->getIsEnabledValue();
    for (QWidget* control :
         {static_cast<QWidget*>(m_picker.data()), static_cast<QWidget*>(m_eyeDropper.data()),
          static_cast<QWidget*>(m_colorEdit.data()), static_cast<QWidget*>(m_panel.data())})
        if (control)
            control->setEnabled(enabled);
    if (m_eyeDropper && parameter->getCanSampleValue()) {
        // Notifications are off just while the button takes over the sampling state. The two calls
        // belong together: a return between them would leave the parameter silent.
        parameter->setNotifyAll(false);
        m_eyeDropper->setChecked(parameter->getIsSamplingValue());
        parameter->setNotifyAll(true);
    }
}

void UiColorParameter::colorEditChanged(const QString&)
{
    colorTextTyped(m_colorEdit);
}

void UiColorParameter::colorPickerChanged(const QColor& picked)
{
    writeColorValue(colorOf(picked));
}

void UiColorParameter::colorEyeDroppperChanging(QRgb sampled)
{
    // The pick is one edit, from the colour before its first sample to the one under the release.
    if (!m_sampling) {
        // Only the first sample sets the start. For samples A and B and a release on C, the step
        // runs from the colour before A to C.
        m_sampling = true;
        m_editStartColor = parameterColor();
    }
    writeColorValue(colorOf(sampled));
}

void UiColorParameter::colorEyeDroppperChanged(QRgb sampled)
{
    // The release takes the same way as a sample, so a pick without any earlier sample still gets
    // its start colour and is written before the edit is recorded.
    colorEyeDroppperChanging(sampled);
    m_sampling = false;
    colorEditFinished();
}

void UiColorParameter::colorEditStarted()
{
    m_editStartColor = parameterColor();
}

void UiColorParameter::colorEditFinished()
{
    // The end of the text's edit, of a pick on the wheel or with the eye dropper: the text shows the
    // picked colour after a pick, so it is accepted as it is.
    acceptColorText(m_colorEdit);
    recordColorEdit(m_editStartColor);
}

void UiColorParameter::finishEditSpan()
{
    // A pick cut short from outside ends here; with the flag cleared, the next sample opens a new
    // edit with its own start colour.
    m_sampling = false;
    colorEditFinished();
}

void UiColorParameter::isExpandedChanged(bool expanded)
{
    // doUpdate reads this value back, so the fold outlives a rebuild of the panel.
    if (auto parameter = colorParameter())
        (void)parameter->setIsExpandedValue(expanded);
}

} // namespace ProcessUi
