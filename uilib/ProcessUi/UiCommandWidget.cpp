/*
 * Sets the panel up in two stages: initialize makes the empty column, and doUpdate fills it once
 * the descriptor has a runnable. An existing parameter list marks the column as filled, so later
 * rebuilds leave it alone.
 */
#include "ProcessUi/UiCommandWidget.h"

#include "Process/MRunnable.h"
#include "ProcessUi/UiParameterWidgetList.h"

#include <QVBoxLayout>

namespace ProcessUi {

bool UiCommandWidget::initialize()
{
    UiRunnableWidget::initialize();
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    return true;
}

bool UiCommandWidget::doUpdate(const MObject::Shared&)
{
    if (hasParameterList())
        return true;
    auto descriptor = getCommandWidget();
    if (!descriptor || !descriptor->getRunnable())
        return false;
    auto* box = qobject_cast<QVBoxLayout*>(layout());
    if (!box)
        return false;
    box->addWidget(getParameterList(), 0);
    // The filler's stretch of 10 against the list's 0 takes the spare height and keeps the list at
    // the top.
    auto* filler = new QWidget(this);
    filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    box->addWidget(filler, 10);
    return true;
}

} // namespace ProcessUi
