#pragma once

#include "CoreUi/WObject.h"
#include "Process/MProgressIndicator.h"
#include "Process/MProgressMonitor.h"

#include <QPointer>

namespace CoreUi {

class UiProgressBar;

using NProcess::MProgressIndicator;

// A progress monitor that turns an indicator's news into Qt signals, in whatever thread reports the
// progress; queued connections bring them to the bar on the GUI thread. It never runs the event loop
// itself, so work on the GUI thread cannot fire timers (the autosave, the heartbeat) in its middle.
class WProgressBar : public WObject, public NProcess::MProgressMonitor
{
    Q_OBJECT
    ZAVREK_CLASS(WProgressBar, NProcess::MProgressMonitor, ZAVREK_NO_FIELDS)

public:
    bool initialize() override;

    QObject* getQObject() override;
    QObject* createQObject(bool initialize) override;
    virtual void setUiProgressBar(UiProgressBar* bar);
    virtual UiProgressBar* getUiProgressBar() const;
    virtual UiProgressBar* createUiProgressBar(bool initialize);

    void emitProgressInitialized(const std::shared_ptr<MProgressIndicator>& indicator) override;
    void emitProgressChanged(const std::shared_ptr<MProgressIndicator>& indicator) override;
    void emitProgressCompleted(const std::shared_ptr<MProgressIndicator>& indicator) override;
    void emitProgressAborted(const std::shared_ptr<MProgressIndicator>& indicator) override;

signals:
    void progressInitialized(const MProgressIndicator::Shared& theProgressIndicator);
    void progressChanged(const MProgressIndicator::Shared& theProgressIndicator);
    void progressCompleted(const MProgressIndicator::Shared& theProgressIndicator);
    void progressAborted(const MProgressIndicator::Shared& theProgressIndicator);

private:
    QPointer<UiProgressBar> m_bar;
};

} // namespace CoreUi
