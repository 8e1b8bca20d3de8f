#pragma once

#include "CoreUi/WProgressBar.h"

#include <QProgressBar>

namespace CoreUi {

// The bar that follows a progress monitor: shown by the first initialisation, hidden on completion, left
// shown with its last value after an abort. GUI thread only.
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

private slots:
    void onProgressInitialized(const MProgressIndicator::Shared& theProgressIndicator);
    void onProgressChanged(const MProgressIndicator::Shared& theProgressIndicator);
    void onProgressCompleted(const MProgressIndicator::Shared& theProgressIndicator);
    void onProgressAborted(const MProgressIndicator::Shared& theProgressIndicator);

private:
    // Shows the value at once: progress reported on the GUI thread comes in the middle of work that keeps
    // the event loop from painting.
    void showValue(int value);

    WProgressBar::Shared m_object;
};

} // namespace CoreUi
