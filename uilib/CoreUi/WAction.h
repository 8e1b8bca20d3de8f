#pragma once

#include "Command/MCommandController.h"
#include "CoreUi/WObject.h"
#include "CoreUi/WWidget.h"

#include <QElapsedTimer>
#include <QPointer>

class QTimer;

namespace CoreUi {

class UiAction;

#define WAction_FIELDS(F, C) F(C, OBJECT, Widget, WWidget)

// The reflected half of a command action: the task controller of one command's task. It turns the
// task's reports into signals, and every change of the command or of the command's target into
// commandChanged, at once when the last announcement is a second or more old, else at the next tick of
// the one heartbeat timer that all actions share. GUI thread only.
class WAction : public WObject, public NCommand::MCommandController
{
    Q_OBJECT
    ZAVREK_CLASS(WAction, NCommand::MCommandController, WAction_FIELDS)

public:
    bool initialize() override;

    QObject* getQObject() override;
    QObject* createQObject(bool initialize) override;
    virtual void setQObject(QObject* object);
    virtual QObject* getQAction() { return getQObject(); }
    virtual QObject* createQAction(bool initialize) { return createQObject(initialize); }

    void setCommand(const NCommand::MCommand::Shared& command) override;

    // Announces a change of the command now or at the next heartbeat tick.
    void announceChange();
    bool isChangePending() const { return m_changePending; }

    bool handleChange(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;
    bool handleInsert(const MObject::Shared& source, const MObject::Shared& container, uint64_t position,
                      const std::string& key, const MObject::Shared& item) override;
    bool handleRemove(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;

    // The timer every action's heartbeat follows: made with the first action, ticking each second, and
    // gone with the application object.
    static QTimer* heartbeatTimer();
    static constexpr int HeartbeatInterval = 1000;

signals:
    void commandChanged();
    void commandInitialized();
    void commandValidated();
    void commandExecuted();
    void commandCompleted();
    void commandAborted();
    void commandPaused();
    void commandResumed();
    void commandErrored();
    void commandWarning();
    void commandConfirmation();

private slots:
    void heartbeat();

private:
    bool followsUndoHistory();

protected:
    // The Qt action class of this descriptor, made without parent.
    virtual UiAction* newQAction();

    void onInitialized() override { emit commandInitialized(); }
    void onValidated() override { emit commandValidated(); }
    void onAborted() override { emit commandAborted(); }
    void onPaused() override { emit commandPaused(); }
    void onCompleted() override { emit commandCompleted(); }
    void onError() override { emit commandErrored(); }
    void onWarning() override { emit commandWarning(); }
    void onConfirmation() override { emit commandConfirmation(); }

    QPointer<QObject> m_qaction;
    QElapsedTimer m_clock;
    bool m_changePending = false;
};

} // namespace CoreUi
