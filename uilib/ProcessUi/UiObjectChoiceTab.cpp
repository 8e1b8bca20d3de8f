/*
 * Builds a tab widget from the parameter's items and keeps its current tab and the parameter's
 * value in step. A tab change enters through setValue and is written in a transaction; a change in
 * the model comes back through updateWidgetValue. Both directions block the tab widget's signals,
 * so neither sets off the other.
 */
#include "ProcessUi/UiObjectChoiceTab.h"

#include "CoreUi/UiTabWidget.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WTabWidget.h"
#include "Process/MObjectChoiceParameter.h"

#include <QSignalBlocker>

namespace ProcessUi {

std::shared_ptr<NProcess::MObjectChoiceParameter> UiObjectChoiceTab::parameter() const
{
    auto descriptor = getObjectChoiceTabWidget();
    return descriptor ? descriptor->getObjectChoiceParameter() : nullptr;
}

bool UiObjectChoiceTab::doUpdate(const MObject::Shared&)
{
    auto parameter = this->parameter();
    if (!parameter)
        return false;
    const uint64_t current = parameter->getCurrentIndex(getContext());
    setFocusPolicy(Qt::NoFocus);
    if (m_tabWidget)
        m_tabWidget->deleteLater();
    m_tabWidget = qobject_cast<CoreUi::UiTabWidget*>(
        CoreUi::WObjectFactory::Singleton()->instantiateWidget(CoreUi::WTabWidget::Class(), this, nullptr));
    // The cast gives null if the factory returns nothing or a widget of another type; the update
    // then fails.
    if (!m_tabWidget)
        return false;
    m_tabWidget->setFocusPolicy(Qt::NoFocus);
    if (auto tabs = m_tabWidget->getTabWidget())
        tabs->setDataObject(parameter->getItems());
    // The items must be in place before one can be chosen, and the signal is connected afterwards
    // so that the initial choice is not written as an edit.
    m_tabWidget->setCurrentIndex(static_cast<int>(current));
    connect(m_tabWidget, &CoreUi::UiTabWidget::currentIndexChanged, this, &UiObjectChoiceTab::setValue);
    return true;
}

QWidget* UiObjectChoiceTab::getContentWidget()
{
    return m_tabWidget;
}

void UiObjectChoiceTab::setValue(int index)
{
    auto parameter = this->parameter();
    // A tab widget reports -1 when it has no current tab; the test comes before the cast, which
    // would turn -1 into a huge unsigned index.
    auto choice = parameter && index >= 0 ? parameter->getItem(static_cast<uint64_t>(index)) : nullptr;
    if (!choice)
        return;
    // If the write moves the tabs while it runs, that move does not re-enter this slot.
    const QSignalBlocker blocker(m_tabWidget.data());
    writeInTransaction([&] { parameter->setValue(choice, getContext()); });
}

bool UiObjectChoiceTab::updateWidgetValue()
{
    auto parameter = this->parameter();
    if (!parameter || !m_tabWidget)
        return true;
    m_tabWidget->setEnabled(isEnabled() && parameter->getIsEnabledValue());
    const int current = static_cast<int>(parameter->getCurrentIndex(getContext()));
    if (m_tabWidget->currentIndex() != current) {
        // Without the block, showing an outside change would write it again in a new transaction.
        const QSignalBlocker blocker(m_tabWidget.data());
        m_tabWidget->setCurrentIndex(current);
    }
    return true;
}

} // namespace ProcessUi
