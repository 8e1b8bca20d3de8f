/*
 * Lays out the window of a running task and lets the task's indicator drive it. setupDialog
 * registers a progress bar object as the indicator's monitor, and that object's signals reach the
 * slots here, which set the message and the time left and close the dialog. Cancelling only asks
 * the controller to abort; the window itself closes when the abort is reported.
 */
#include "ProcessUi/UiCommandProgressDialog.h"

#include "CoreUi/UiProgressBar.h"
#include "Process/MProcessController.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

namespace ProcessUi {

CoreUi::UiProgressBar* UiCommandProgressDialog::progressBar() const
{
    return m_bar.data();
}

QString UiCommandProgressDialog::formatTimeLeft(int64_t seconds)
{
    constexpr int64_t day = 24 * 60 * 60;
    // The second modulo brings a negative count into the day as well: -1 becomes 86399, shown as
    // 23:59:59, and 90000 becomes 3600, shown as 01:00:00.
    const int64_t ofDay = ((seconds % day) + day) % day;
    return QTime(0, 0).addSecs(static_cast<int>(ofDay)).toString(QStringLiteral("hh:mm:ss"));
}

// Needs the descriptor to have its task already, which setupForCommand sees to. The checks come
// before the first widget is made, so a false return leaves the dialog empty.
bool UiCommandProgressDialog::setupDialog(const NCommand::MCommand::Shared& command)
{
    auto descriptor = getCommandDialog();
    auto task = descriptor ? descriptor->getTask() : nullptr;
    auto indicator = task ? task->getProgressIndicator() : nullptr;
    if (!indicator)
        return false;
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(10, 10, 10, 10);
    box->setSpacing(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);

    // The command's own text stands until the indicator reports a message that is not empty.
    m_message = new QLabel(
        QString::fromStdString(CoreUi::readStringDecoration(command, NReflection::Attribute::InfoProgress)),
        this);
    m_message->setObjectName(QStringLiteral("medium"));
    box->addWidget(m_message);

    m_progress = CoreUi::WProgressBar::Create();
    m_bar = m_progress->createUiProgressBar(true);
    // The dialog becomes the bar's parent and deletes it; m_bar is a QPointer and turns null if
    // the bar goes earlier.
    m_bar->setParent(this);
    m_bar->setMinimumWidth(250);
    // The bar's own slots were connected when it was initialised: it has its value and estimate before
    // these run.
    auto* source = m_progress.get();
    connect(source, &CoreUi::WProgressBar::progressInitialized, this,
            &UiCommandProgressDialog::onProgressInitialized);
    connect(source, &CoreUi::WProgressBar::progressChanged, this,
            &UiCommandProgressDialog::onProgressChanged);
    connect(source, &CoreUi::WProgressBar::progressCompleted, this,
            &UiCommandProgressDialog::onProgressCompleted);
    connect(source, &CoreUi::WProgressBar::progressAborted, this,
            &UiCommandProgressDialog::onProgressAborted);
    // Registered only after the four connections, so that no report passed on by the monitor finds
    // the slots unconnected.
    indicator->addProgressMonitor(m_progress);
    box->addWidget(m_bar);

    auto* timeRow = new QWidget(this);
    auto* timeBox = new QHBoxLayout(timeRow);
    timeBox->setContentsMargins(0, 0, 0, 0);
    timeBox->setSpacing(0);
    timeBox->setSizeConstraint(QLayout::SetMinimumSize);
    // Stays until the first progressChanged, which puts the caption of the time left in its place.
    m_caption = new QLabel(QStringLiteral("Preparing ..."), timeRow);
    m_time = new QLabel(timeRow);
    m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    timeBox->addWidget(m_caption);
    timeBox->addWidget(m_time);
    box->addWidget(timeRow);

    auto* buttons = new QHBoxLayout();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    buttons->addWidget(cancel, 0, Qt::AlignHCenter);
    connect(cancel, &QPushButton::clicked, this, &UiCommandProgressDialog::cancelProgress);
    box->addLayout(buttons);
    return true;
}

void UiCommandProgressDialog::onProgressInitialized(const MProgressIndicator::Shared& theProgressIndicator)
{
    // m_message is null until setupDialog has found an indicator, so it also tells whether there
    // is a layout to write to.
    if (!theProgressIndicator || !m_message)
        return;
    const std::string message = theProgressIndicator->getMessage();
    if (!message.empty())
        m_message->setText(QString::fromStdString(message));
}

void UiCommandProgressDialog::onProgressChanged(const MProgressIndicator::Shared& theProgressIndicator)
{
    if (!theProgressIndicator || !m_message)
        return;
    const std::string message = theProgressIndicator->getMessage();
    // An empty message keeps the last text in place instead of blanking the label.
    if (!message.empty())
        m_message->setText(QString::fromStdString(message));
    m_caption->setText(QStringLiteral("Estimated time left (hh:mm:ss): "));
    // The estimate is the bar's own; if the bar is gone the time reads 00:00:00.
    m_time->setText(formatTimeLeft(m_bar ? m_bar->getSecondsLeft() : 0));
}

void UiCommandProgressDialog::onProgressCompleted(const MProgressIndicator::Shared&)
{
    // A completed run gives the caller of the dialog the accepted result, an aborted one the
    // rejected result.
    accept();
}

void UiCommandProgressDialog::onProgressAborted(const MProgressIndicator::Shared&)
{
    reject();
}

// Does not call reject: the dialog stays open until progressAborted arrives, or progressCompleted
// if the run ends first. Without a descriptor, task or controller the click does nothing.
void UiCommandProgressDialog::cancelProgress()
{
    auto descriptor = getCommandDialog();
    auto task = descriptor ? descriptor->getTask() : nullptr;
    if (auto controller = task ? task->getProcessController() : nullptr)
        (void)controller->abort();
}

} // namespace ProcessUi
