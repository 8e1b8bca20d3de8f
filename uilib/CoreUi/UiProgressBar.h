#pragma once

#include "CoreUi/WProgressBar.h"

#include <QElapsedTimer>
#include <QProgressBar>

#include <cstdint>

namespace CoreUi {

// The bar that follows a progress monitor: shown by the first initialisation, hidden on completion, left
// shown with its last value after an abort. It keeps an estimate of the seconds left, from the time since
// the initialisation and the share of the work done. GUI thread only.
class UiProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit UiProgressBar(QWidget* parent = nullptr);
    ~UiProgressBar() override;

    virtual MObject::Shared getObject() const;
    virtual void setObject(const WProgressBar::Shared& object);
    virtual WProgressBar::Shared getProgressBarObject() const;
    virtual bool initialize();

    // The estimate of the seconds left; 0 until the first estimate.
    int64_t getSecondsLeft() const { return m_secondsLeft; }
    // elapsed x (maximum - value) / (value + 1), in 64 bits; a value of 0 is allowed. The range's minimum is
    // not subtracted; a value above the maximum leaves nothing to do.
    static int64_t estimateSecondsLeft(int64_t elapsedSeconds, int64_t value, int64_t maximum);

private slots:
    void onProgressInitialized(const MProgressIndicator::Shared& theProgressIndicator);
    void onProgressChanged(const MProgressIndicator::Shared& theProgressIndicator);
    void onProgressCompleted(const MProgressIndicator::Shared& theProgressIndicator);
    void onProgressAborted(const MProgressIndicator::Shared& theProgressIndicator);

private:
    // Shows the value at once: progress reported on the GUI thread comes in the middle of work that keeps
    // the event loop from painting.
    void showValue(int value);
    // Takes the indicator's value and maximum into the estimate; less than a second after the start, or
    // before any start, the estimate stays as it is.
    void updateEstimate(const MProgressIndicator::Shared& indicator);

    WProgressBar::Shared m_object;
    QElapsedTimer m_started;
    int64_t m_secondsLeft = 0;
};

} // namespace CoreUi
