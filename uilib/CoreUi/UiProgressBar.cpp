#include "CoreUi/UiProgressBar.h"

#include <QMetaType>

namespace CoreUi {

UiProgressBar::UiProgressBar(QWidget* parent) : QProgressBar(parent) {}

UiProgressBar::~UiProgressBar()
{
    m_object.reset();
}

MObject::Shared UiProgressBar::getObject() const
{
    return m_object;
}

void UiProgressBar::setObject(const WProgressBar::Shared& object)
{
    m_object = object;
    if (object && object->getUiProgressBar() != this)
        object->setUiProgressBar(this);
}

WProgressBar::Shared UiProgressBar::getProgressBarObject() const
{
    return m_object;
}

bool UiProgressBar::initialize()
{
    qRegisterMetaType<MProgressIndicator::Shared>("MProgressIndicator::Shared");
    setMinimum(0);
    setMaximum(0);
    setValue(0);
    if (auto* object = m_object.get()) {
        connect(object, &WProgressBar::progressInitialized, this, &UiProgressBar::onProgressInitialized);
        connect(object, &WProgressBar::progressChanged, this, &UiProgressBar::onProgressChanged);
        connect(object, &WProgressBar::progressCompleted, this, &UiProgressBar::onProgressCompleted);
        connect(object, &WProgressBar::progressAborted, this, &UiProgressBar::onProgressAborted);
    }
    return true;
}

void UiProgressBar::showValue(int value)
{
    setValue(value);
    if (isVisible())
        repaint();
}

int64_t UiProgressBar::estimateSecondsLeft(int64_t elapsedSeconds, int64_t value, int64_t maximum)
{
    if (elapsedSeconds <= 0)
        return 0;
    // A value below -1 would turn the divisor round; the estimate then counts from nothing done.
    const int64_t done = value < 0 ? 0 : value;
    if (maximum <= done)
        return 0;
    return elapsedSeconds * (maximum - done) / (done + 1);
}

void UiProgressBar::updateEstimate(const MProgressIndicator::Shared& indicator)
{
    if (!m_started.isValid())
        return;
    const int64_t elapsed = m_started.elapsed() / 1000;
    if (elapsed <= 0)
        return;
    m_secondsLeft = estimateSecondsLeft(elapsed, indicator->getValue(), indicator->getMax());
}

void UiProgressBar::onProgressInitialized(const MProgressIndicator::Shared& theProgressIndicator)
{
    if (!theProgressIndicator)
        return;
    setMinimum(theProgressIndicator->getMin());
    setMaximum(theProgressIndicator->getMax());
    setValue(theProgressIndicator->getValue());
    show();
    m_started.restart();
}

void UiProgressBar::onProgressChanged(const MProgressIndicator::Shared& theProgressIndicator)
{
    if (!theProgressIndicator)
        return;
    showValue(theProgressIndicator->getValue());
    updateEstimate(theProgressIndicator);
}

void UiProgressBar::onProgressCompleted(const MProgressIndicator::Shared& theProgressIndicator)
{
    if (!theProgressIndicator)
        return;
    setValue(theProgressIndicator->getValue());
    updateEstimate(theProgressIndicator);
    hide();
}

void UiProgressBar::onProgressAborted(const MProgressIndicator::Shared& theProgressIndicator)
{
    if (!theProgressIndicator)
        return;
    showValue(theProgressIndicator->getValue());
}

} // namespace CoreUi
