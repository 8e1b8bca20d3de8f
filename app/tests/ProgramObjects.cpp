/*
 * Drives the operations popup of a document's tile and edits the operation that was added.
 * addedThroughPopup counts the operations, lets addThroughPopup click through the menu with
 * findAddEntry choosing the entry, then checks that exactly one operation arrived. editObject
 * wraps a caller's edits in a transaction and afterwards triggers the parameters' reactions; place
 * is an edit suited to it.
 */
#include "ProgramObjects.h"

#include "ProgramDriving.h"

#include "Command/CModelItemAddOperation.h"
#include "CoreUi/UiAction.h"
#include "ModelUi/UiDocumentAssemblyItem.h"
#include "Process/MOperationContext.h"
#include "Process/MPositionParameter.h"
#include "Process/MSizeParameter.h"
#include "Reflection/MTransactionManager.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace TarneTest {

using NProcess::MOperation;

NProcess::MOperationSequence::Shared sequenceOf(const NModel::MDocument::Shared& document)
{
    return document ? document->getOperationSequence() : nullptr;
}

// Searches depth first in menu order and returns the first match. An action that opens a submenu
// is never a match itself.
QAction* findAddEntry(QMenu* menu, const char* commandClass, const char* operationClass)
{
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) {
            if (QAction* inner = findAddEntry(sub, commandClass, operationClass))
                return inner;
            continue;
        }
        auto* uiAction = qobject_cast<CoreUi::UiAction*>(action);
        auto command = uiAction ? uiAction->getCommand() : nullptr;
        auto adding = std::dynamic_pointer_cast<NProcess::CModelItemAddOperation>(command);
        auto operation = adding && isCommandOf(action, commandClass) ? adding->getOperation() : nullptr;
        if (operation && operation->getType()->getNameValue() == operationClass)
            return action;
    }
    return nullptr;
}

bool addThroughPopup(ModelUi::UiDocumentAssemblyItem* item, const char* commandClass,
                     const char* operationClass)
{
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(10, 10));
    QToolButton* button = nullptr;
    if (!QTest::qWaitFor(
            [&] { return (button = item->findChild<QToolButton*>("assembly-item-toolbutton")) != nullptr; },
            3000))
        return false;
    // Set from inside the timer's callback, and stays false when no popup appeared or it had no
    // such entry.
    bool picked = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // A tick that comes before the menu is visible does nothing and leaves the timer running
        // for the next one.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        // Stopped before the command runs: if that ran an event loop, another tick could pick a
        // second time.
        poll.stop();
        QAction* entry = findAddEntry(menu, commandClass, operationClass);
        // The popup closes as a clicked entry closes it, and the entry's command runs.
        for (QWidget* popup = QApplication::activePopupWidget(); popup;
             popup = QApplication::activePopupWidget())
            popup->close();
        // The popups are closed even without a match, so that the click which opened them can
        // return.
        if (entry) {
            picked = true;
            entry->trigger();
        }
    });
    // Must start before the click, which does not return until the popup has closed.
    poll.start();
    QTest::mouseClick(button, Qt::LeftButton);
    poll.stop();
    return picked;
}

MOperation::Shared addedThroughPopup(ModelUi::UiDocumentAssemblyItem* item,
                                     const NModel::MDocument::Shared& document, const char* commandClass,
                                     const char* operationClass)
{
    const auto sequence = sequenceOf(document);
    // The old count is also the index of an appended operation: with 3 before, the new one is at
    // index 3 and the count must be 4.
    const uint64_t before = sequence ? sequence->getOperationCount() : 0;
    if (!sequence || !addThroughPopup(item, commandClass, operationClass) ||
        sequence->getOperationCount() != before + 1)
        return nullptr;
    const auto added = sequence->getOperation(before);
    return added && added->getType()->getNameValue() == operationClass ? added : nullptr;
}

bool editObject(const NTarne::MTarneModel::Shared& project, const NModel::MDocument::Shared& document,
                const MOperation::Shared& operation, const std::function<bool()>& edits)
{
    // Raised before each use, so successive edits get different identifiers, from 7001 on.
    static int64_t identifier = 7000;
    const auto& manager = NReflection::MTransactionManager::Singleton();
    // The edits run whether or not a transaction was opened here, but only one opened here is
    // ended.
    const bool open = manager->beginTransaction(project, ++identifier);
    const bool done = edits();
    if (open)
        (void)manager->endTransaction(project, identifier);
    const auto context =
        NProcess::MOperationContext::Create(operation, document->getFrame(0), nullptr, nullptr);
    // Position reacts before Size, and a field that is absent or no parameter is skipped. This
    // happens even when the edits returned false.
    for (const char* name : {"Position", "Size"})
        if (const auto parameter = std::dynamic_pointer_cast<NProcess::MParameter>(operation->getField(name)))
            (void)operation->parameterChanged(parameter, context);
    return done;
}

bool place(const MOperation::Shared& operation, const QRectF& box)
{
    const auto position = parameterOf<NProcess::MPositionParameter>(operation, "Position");
    const auto size = parameterOf<NProcess::MSizeParameter>(operation, "Size");
    // Both are checked before either is set, so a failure changes nothing.
    if (!position || !size)
        return false;
    // The box's x and y are taken as the centre, not a corner: QRectF(50, 50, 20, 10) means
    // centred, 20 percent wide and 10 high.
    position->setPercentileValue(NCore::Point2D{box.x(), box.y()});
    size->setPercentileValue(NCore::Point2D{box.width(), box.height()});
    return true;
}

} // namespace TarneTest
