#pragma once

#include "CoreUi/WProgressBar.h"
#include "ProcessUi/UiCommandDialog.h"
#include "ProcessUi/WCommandProgressDialog.h"

#include <QPointer>

#include <cstdint>

class QLabel;

namespace CoreUi {
class UiProgressBar;
}

namespace ProcessUi {

using NProcess::MProgressIndicator;

// Shown while a command runs: the command's "Info.Progress" text (later the indicator's messages), the
// run's progress bar, the time left and "Cancel", which asks the run's process to stop; the window goes
// when the indicator reports the end of the run. The indicator may report from any thread: its news come
// through the progress bar object, queued to the GUI thread.
class UiCommandProgressDialog : public UiCommandDialog
{
    Q_OBJECT

public:
    explicit UiCommandProgressDialog(QWidget* parent = nullptr) : UiCommandDialog(parent) {}

    // False, and nothing laid out, without a task or when the task has no progress indicator.
    bool setupDialog(const NCommand::MCommand::Shared& command) override;

    QLabel* messageLabel() const { return m_message; }
    QLabel* captionLabel() const { return m_caption; }
    QLabel* timeLabel() const { return m_time; }
    CoreUi::UiProgressBar* progressBar() const;

    // Seconds as a time of day, "hh:mm:ss"; a day or more wraps round.
    static QString formatTimeLeft(int64_t seconds);

public slots:
    void cancelProgress();
    void onProgressInitialized(const MProgressIndicator::Shared& theProgressIndicator);
    void onProgressChanged(const MProgressIndicator::Shared& theProgressIndicator);
    void onProgressCompleted(const MProgressIndicator::Shared& theProgressIndicator);
    void onProgressAborted(const MProgressIndicator::Shared& theProgressIndicator);

private:
    QLabel* m_message = nullptr;
    CoreUi::WProgressBar::Shared m_progress;
    QPointer<CoreUi::UiProgressBar> m_bar;
    QLabel* m_caption = nullptr;
    QLabel* m_time = nullptr;
};

} // namespace ProcessUi
