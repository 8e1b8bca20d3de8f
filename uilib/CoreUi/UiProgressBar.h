#pragma once

#include "CoreUi/WProgressBar.h"

#include <QElapsedTimer>
#include <QProgressBar>

namespace CoreUi {

// The bar that follows a progress monitor: shown by the first initialisation, hidden on completion, left
// shown with its last value after an abort. It also estimates the seconds left. GUI thread only.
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

    // Seconds until completion as estimated from the progress so far; 0 until the first estimate.
    int secondsLeft() const { return m_secondsLeft; }

private slots:
    void onProgressInitialized(const MProgressIndicator::Shared& theProgressIndicator);
    void onProgressChanged(const MProgressIndicator::Shared& theProgressIndicator);
    void onProgressCompleted(const MProgressIndicator::Shared& theProgressIndicator);
    void onProgressAborted(const MProgressIndicator::Shared& theProgressIndicator);

private:
    void updateEstimate(int value, int maximum);
    // Shows the value at once: progress reported on the GUI thread comes in the middle of work that keeps
    // the event loop from painting.
    void showValue(int value);

    WProgressBar::Shared m_object;
    QElapsedTimer m_start;
    int m_secondsLeft = 0;
};

} // namespace CoreUi
