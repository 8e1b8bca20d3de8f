/*
 * Turns changes of a command and its target into the commandChanged signal, held back so that a
 * burst does not flood its listeners. A change comes in through the handle methods to
 * announceChange(), which emits at once or leaves a pending mark for heartbeat(). The beats come
 * from one timer shared by the instances and connected in initialize().
 */
#include "CoreUi/WAction.h"

#include "Command/CGenericCommands.h"
#include "CoreUi/UiAction.h"
#include "Reflection/ClassDefinition.h"

#include <QCoreApplication>
#include <QTimer>

namespace CoreUi {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(WAction, "MCommandController", WAction_FIELDS)

QTimer* WAction::heartbeatTimer()
{
    // The timer belongs to the application and dies with it; the QPointer then turns null, and a
    // new application gets a new timer.
    static QPointer<QTimer> timer;
    if (!timer && QCoreApplication::instance()) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(HeartbeatInterval);
        timer->start();
    }
    return timer.data();
}

bool WAction::initialize()
{
    (void)NCommand::MCommandController::initialize();
    setIsTransactionable(false);
    m_qaction.clear();
    m_clock.start();
    // Makes the first beat announce the action once, even without a change.
    m_changePending = true;
    if (QTimer* timer = heartbeatTimer())
        connect(timer, &QTimer::timeout, this, &WAction::heartbeat, Qt::UniqueConnection);
    return true;
}

UiAction* WAction::newQAction()
{
    return new UiAction();
}

QObject* WAction::getQObject()
{
    return m_qaction.data();
}

QObject* WAction::createQObject(bool initialize)
{
    if (!m_qaction) {
        UiAction* action = newQAction();
        // The link back is set before initialize(), so the action can reach its descriptor there.
        setQObject(action);
        if (initialize)
            action->initialize();
    }
    return m_qaction.data();
}

void WAction::setQObject(QObject* object)
{
    if (m_qaction.data() != object)
        m_qaction = object;
    if (auto* action = qobject_cast<UiAction*>(object))
        action->setAction(This());
}

void WAction::setCommand(const NCommand::MCommand::Shared& command)
{
    NCommand::MCommandController::setCommand(command);
    if (!command)
        return;
    auto self = shared_from_this();
    command->addObserver(self);
    if (auto target = command->getTarget())
        target->addObserver(self);
}

void WAction::announceChange()
{
    m_changePending = true;
    // With an interval of 100 ms, changes at 0, 30 and 60 ms after a pause emit at 0; the other
    // two share one signal if no beat falls between them.
    if (!m_clock.isValid() || m_clock.elapsed() >= HeartbeatInterval) {
        // Mark and clock are reset before emitting, so a change caused by a listener waits for a
        // beat instead of emitting again from within.
        m_changePending = false;
        m_clock.restart();
        emit commandChanged();
    }
}

void WAction::heartbeat()
{
    // The undo history changes without a word to the model's observers (a gesture's values reach only the
    // observers of its parameters, an undo tells nobody that a redo is now possible): the undo and redo
    // actions look again at every beat.
    if (!m_changePending && !followsUndoHistory())
        return;
    m_changePending = false;
    emit commandChanged();
}

bool WAction::followsUndoHistory()
{
    auto command = getCommand();
    return command && command->getType()->is(NCommand::CTransactionCommand::Class());
}

bool WAction::handleChange(const MObject::Shared&, const MObject::Shared&, const std::string&,
                           const MObject::Shared&)
{
    announceChange();
    return true;
}

bool WAction::handleInsert(const MObject::Shared&, const MObject::Shared&, uint64_t, const std::string&,
                           const MObject::Shared&)
{
    announceChange();
    return true;
}

bool WAction::handleRemove(const MObject::Shared&, const MObject::Shared&, const std::string&,
                           const MObject::Shared&)
{
    announceChange();
    return true;
}

} // namespace CoreUi
