/*
 * Joins a progress monitor to a Qt progress bar that is created on first request, and passes
 * progress on as Qt signals. Monitor and bar refer to each other, and setUiProgressBar keeps both
 * ends in step.
 */
#include "CoreUi/WProgressBar.h"

#include "CoreUi/UiProgressBar.h"
#include "Reflection/ClassDefinition.h"

namespace CoreUi {

ZAVREK_DEFINE_CLASS(WProgressBar, "MProgressMonitor", ZAVREK_NO_FIELDS)

bool WProgressBar::initialize()
{
    NProcess::MProgressMonitor::initialize();
    m_bar.clear();
    return true;
}

QObject* WProgressBar::getQObject()
{
    return m_bar.data();
}

QObject* WProgressBar::createQObject(bool initialize)
{
    return createUiProgressBar(initialize);
}

void WProgressBar::setUiProgressBar(UiProgressBar* bar)
{
    if (m_bar.data() != bar)
        m_bar = bar;
    // Binding back only when the bar points elsewhere ends the exchange should the bar call this
    // method in turn.
    if (bar && bar->getProgressBarObject().get() != this)
        bar->setObject(This());
}

UiProgressBar* WProgressBar::getUiProgressBar() const
{
    return m_bar.data();
}

UiProgressBar* WProgressBar::createUiProgressBar(bool initialize)
{
    // An existing bar is returned as it is, whatever the flag says; if it has been destroyed, the
    // guarded pointer is null and a new one is made.
    if (m_bar)
        return m_bar.data();
    auto* bar = new UiProgressBar();
    setUiProgressBar(bar);
    if (initialize)
        bar->initialize();
    return m_bar.data();
}

void WProgressBar::emitProgressInitialized(const std::shared_ptr<MProgressIndicator>& indicator)
{
    emit progressInitialized(indicator);
}

void WProgressBar::emitProgressChanged(const std::shared_ptr<MProgressIndicator>& indicator)
{
    emit progressChanged(indicator);
}

void WProgressBar::emitProgressCompleted(const std::shared_ptr<MProgressIndicator>& indicator)
{
    emit progressCompleted(indicator);
}

void WProgressBar::emitProgressAborted(const std::shared_ptr<MProgressIndicator>& indicator)
{
    emit progressAborted(indicator);
}

} // namespace CoreUi
