/*
 * Tracks the surface that a parameter editor stands on without owning it. setDrawableSurface moves
 * the destroyed connection along with the pointer, so the pointer is null once that surface has
 * gone.
 */
#include "ProcessUi/UiDrawableParameterWidget.h"

#include "CoreUi/UiDrawableSurface.h"

namespace ProcessUi {

CoreUi::UiDrawableSurface* UiDrawableParameterWidget::getDrawableSurface() const
{
    return qobject_cast<CoreUi::UiDrawableSurface*>(m_drawableSurface);
}

void UiDrawableParameterWidget::setDrawableSurface(QObject* surface)
{
    if (surface == m_drawableSurface)
        return;
    // Only the surface the editor stands on may clear the pointer when it goes.
    if (m_drawableSurface)
        disconnect(m_drawableSurface, &QObject::destroyed, this,
                   &UiDrawableParameterWidget::drawableSurfaceDestroyed);
    if (surface)
        connect(surface, &QObject::destroyed, this, &UiDrawableParameterWidget::drawableSurfaceDestroyed);
    m_drawableSurface = surface;
}

void UiDrawableParameterWidget::drawableSurfaceDestroyed(QObject*)
{
    // Only the QObject part of the surface is left at this point, so nothing may be called on it.
    m_drawableSurface = nullptr;
}

} // namespace ProcessUi
