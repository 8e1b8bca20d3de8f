/*
 * Shows a group as a combo box above a stack of pages, one page per member editor. doUpdate builds
 * both empty, addParameterWidget fills them in step, and a change in the box turns the stack to
 * the page of the same index.
 */
#include "ProcessUi/UiGroupParameterComboBox.h"

#include "Process/MGroupParameter.h"
#include "ProcessUi/UiStackedParameterWidgetList.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ProcessUi {

bool UiGroupParameterComboBox::doUpdate(const MObject::Shared&)
{
    auto descriptor = getGroupParameterComboBoxWidget();
    if (!descriptor || !descriptor->getGroupParameter())
        return false;
    // The box and the pages are children of the old content and are deleted with it.
    if (m_content)
        m_content->deleteLater();
    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    m_comboBox = new QComboBox(m_content);
    row->addWidget(m_comboBox, 0);
    // The filler takes the spare width through its stretch of 10 against 0, which keeps the box at
    // the left.
    auto* filler = new QWidget(m_content);
    filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    row->addWidget(filler, 10);
    column->addLayout(row);
    connect(m_comboBox, &QComboBox::currentIndexChanged, this,
            &UiGroupParameterComboBox::parameterSelectionChanged);
    m_pages = new UiStackedParameterWidgetList(m_content);
    m_pages->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_pages);
    return true;
}

QWidget* UiGroupParameterComboBox::getContentWidget()
{
    return m_content;
}

bool UiGroupParameterComboBox::addParameterWidget(QWidget* editor)
{
    auto* member = qobject_cast<UiParameterWidget*>(editor);
    if (!member || !m_comboBox || !m_pages)
        return false;
    // Without a parameter or a runnable widget the label stays empty, but the entry is still added
    // to keep the indices matched.
    std::string label;
    auto memberDescriptor = member->getAbstractParameterWidget();
    auto runnable = memberDescriptor ? memberDescriptor->getRunnableWidget() : nullptr;
    if (auto parameter = member->getParameter(); parameter && runnable)
        label = runnable->getItemLabel(parameter->getNameValue());
    // The entry and the page are added together, so that the entry's index is the page's.
    if (!m_pages->addParameterWidget(member))
        return false;
    // The first entry moves the box from index -1 to 0 and signals it at once; the page is already
    // there, so the slot accepts index 0.
    m_comboBox->addItem(QIcon(), QString::fromStdString(label));
    return true;
}

QWidget* UiGroupParameterComboBox::getGroupContainer()
{
    return m_pages;
}

void UiGroupParameterComboBox::parameterSelectionChanged(int index)
{
    // The box reports -1 when it has no current entry.
    if (m_pages && index >= 0 && index < m_pages->count())
        m_pages->setCurrentIndex(index);
}

} // namespace ProcessUi
