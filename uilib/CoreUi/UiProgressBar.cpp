/*
 * Mirrors the progress signals of a WProgressBar object in a Qt progress bar. setObject must come
 * before initialize, which connects to the object held at that moment.
 */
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
    // The back link is written only if the object does not already point to this bar.
    if (object && object->getUiProgressBar() != this)
        object->setUiProgressBar(this);
}

WProgressBar::Shared UiProgressBar::getProgressBarObject() const
{
    return m_object;
}

bool UiProgressBar::initialize()
{
    // Queued connections, as used for signals from another thread, need the argument type
    // registered under this name.
    qRegisterMetaType<MProgressIndicator::Shared>("MProgressIndicator::Shared");
    setMinimum(0);
    // Equal limits of 0 make Qt show a busy indicator until a real range arrives.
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
    // repaint draws immediately, whereas update would wait for the event loop. A hidden bar just
    // stores the value.
    if (isVisible())
        repaint();
}

void UiProgressBar::onProgressInitialized(const MProgressIndicator::Shared& theProgressIndicator)
{
    if (!theProgressIndicator)
        return;
    // The range goes first because QProgressBar ignores values outside it. From 0..0, a minimum of
    // 10 gives 10..10, and a maximum of 50 then gives 10..50.
    setMinimum(theProgressIndicator->getMin());
    setMaximum(theProgressIndicator->getMax());
    setValue(theProgressIndicator->getValue());
    show();
}

void UiProgressBar::onProgressChanged(const MProgressIndicator::Shared& theProgressIndicator)
{
    if (!theProgressIndicator)
        return;
    showValue(theProgressIndicator->getValue());
}

void UiProgressBar::onProgressCompleted(const MProgressIndicator::Shared& theProgressIndicator)
{
    if (!theProgressIndicator)
        return;
    setValue(theProgressIndicator->getValue());
    hide();
}

void UiProgressBar::onProgressAborted(const MProgressIndicator::Shared& theProgressIndicator)
{
    if (!theProgressIndicator)
        return;
    showValue(theProgressIndicator->getValue());
}

} // namespace CoreUi
