/*
 * Holds an operation's parameter list as the body of its accordion panel. The first successful
 * doUpdate() builds the list and later ones refresh only the title, while selection changes
 * recolour that title wherever the panel header has placed it.
 */
#include "ProcessUi/UiOperationSequenceItem.h"

#include "ProcessUi/UiParameterWidgetList.h"

#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace ProcessUi {

bool UiOperationSequenceItem::initialize()
{
    UiRunnableWidget::initialize();
    auto* layout = new QVBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setLayout(layout);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    return true;
}

bool UiOperationSequenceItem::doUpdate(const NReflection::MObject::Shared&)
{
    auto descriptor = getOperationSequenceItem();
    // Leaving before the list is built lets a later update, once a runnable is there, still build
    // it.
    if (!descriptor || !descriptor->getRunnable())
        return false;
    (void)updateTitle();
    if (!hasParameterList()) {
        auto* box = qobject_cast<QVBoxLayout*>(layout());
        QWidget* list = getParameterList();
        auto* spacer = new QWidget(this);
        // With stretch 10 against 0 the empty spacer takes the spare height, keeping the rows at
        // the top.
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        if (box) {
            box->addWidget(list, 0);
            box->addWidget(spacer, 10);
        }
    }
    return true;
}

void UiOperationSequenceItem::onSelected()
{
    if (QLabel* title = getTitleLabel())
        title->setStyleSheet(QStringLiteral("QLabel{color:#010101;}"));
}

void UiOperationSequenceItem::onDeselected()
{
    if (QLabel* title = getTitleLabel())
        title->setStyleSheet(QStringLiteral("QLabel{color:#b1b1b1;}"));
}

bool UiOperationSequenceItem::showPopup(const QPoint& globalPos)
{
    QMenu menu;
    addActionsToMenu(&menu, getVisibleActions());
    // An empty menu is not opened, and false reports that nothing was shown.
    if (menu.actions().isEmpty())
        return false;
    return execMenu(menu, globalPos);
}

} // namespace ProcessUi
