/*
 * Lays out the parts of parameter editors in a three-column grid, appending rows as editors are
 * added. m_row is the next free row and only grows; the hidden editors become children of the list
 * and stay findable by parameter name.
 */
#include "ProcessUi/UiParameterWidgetList.h"

#include "Process/MParameter.h"
#include "ProcessUi/PanelWheel.h"
#include "ProcessUi/UiParameterWidget.h"

#include <QGridLayout>
#include <QLabel>

namespace ProcessUi {

UiParameterWidgetList::UiParameterWidgetList(QWidget* parent)
    : QWidget(parent), m_grid(new QGridLayout(this)), m_wheel(new PanelWheel(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(1);
    m_grid->setColumnStretch(0, 2);
    m_grid->setColumnStretch(1, 6);
    m_grid->setColumnStretch(2, 1);
    setMinimumWidth(300);
}

bool UiParameterWidgetList::addParameterWidget(UiParameterWidget* editor)
{
    if (!editor)
        return false;
    editor->setVisible(false);
    // An editor already in the list is refused, so its parts are not placed twice.
    if (editor->isObjectHidden() || m_editors.contains(editor))
        return false;
    editor->setParent(this);
    editor->setVisible(false);
    m_editors.append(editor);

    QWidget* label = editor->isLabelVisible() ? editor->getLabelWidget() : nullptr;
    QLabel* labelText = editor->isLabelVisible() ? editor->getLabel() : nullptr;
    // An empty label counts as none, which lets the other parts start in column 0.
    if (label && labelText && labelText->text().isEmpty())
        label = nullptr;
    QWidget* slider = editor->isSliderVisible() ? editor->getSliderWidget() : nullptr;
    QWidget* value = editor->isValueVisible() ? editor->getValueWidget() : nullptr;
    QWidget* content = editor->isContentVisible() ? editor->getContentWidget() : nullptr;

    // isHidden() is also true for a part that has not been shown yet; the second test singles out
    // those hidden by an explicit call.
    auto place = [this](QWidget* part, int row, int column, int span) {
        // A part its editor hid on purpose (the content of a folded section) stays hidden.
        const bool hidden = part->isHidden() && part->testAttribute(Qt::WA_WState_ExplicitShowHide);
        part->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        m_grid->addWidget(part, row, column, 1, span);
        part->setVisible(!hidden);
        m_wheel->guard(part);
    };
    const int first = label ? 1 : 0;
    const bool mainRow = label || slider || value;
    if (label)
        place(label, m_row, 0, slider || value ? 1 : 3);
    // Missing neighbours give their columns to the slider: with label and value it fills column 1,
    // with a label only columns 1 and 2, alone all three.
    if (slider)
        place(slider, m_row, first, (label ? 1 : 2) + (value ? 0 : 1));
    if (value) {
        if (slider)
            place(value, m_row, 2, 1);
        else
            place(value, m_row, first, label ? 2 : 3);
    }
    const int contentRow = m_row + (mainRow ? 1 : 0);
    // Content goes below the main row and leaves the value's column free: with label and value it
    // spans column 1 only.
    if (content)
        place(content, contentRow, first, value ? (label ? 1 : 2) : (label ? 2 : 3));
    // From row 4, a slider with content uses rows 4 and 5 and leaves 6; content alone leaves 5.
    m_row = contentRow + (content ? 1 : 0);
    return true;
}

// The first match in order of adding wins; editors without a parameter are passed over.
UiParameterWidget* UiParameterWidgetList::findParameterWidget(const std::string& name) const
{
    for (UiParameterWidget* editor : m_editors) {
        auto parameter = editor->getParameter();
        if (parameter && parameter->getNameValue() == name)
            return editor;
    }
    return nullptr;
}

} // namespace ProcessUi
