/*
 * Shows the operation sequence of a model item as a panel: doUpdate() takes the sequence from the
 * descriptor's data object, has the widget factory find and create an editor for it, then gives
 * that editor the drawable surface and the sequence. The surface is borrowed and its destroyed
 * signal clears the pointer. It is handed over only while a panel is built, so it has to be set
 * before doUpdate().
 */
#include "ImageUi/UiDrawableImageModelItemEditor.h"

#include "CoreUi/UiWidget.h"
#include "CoreUi/WObjectFactory.h"
#include "Model/MModelItem.h"
#include "Process/MOperationSequence.h"
#include "ProcessUi/UiDrawableOperationSequenceWidget.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MObjectFactory.h"

#include <QVBoxLayout>

namespace NImage {

bool UiDrawableImageModelItemEditor::initialize()
{
    ModelUi::UiDrawableModelItemWidget::initialize();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setLayout(layout);
    return true;
}

void UiDrawableImageModelItemEditor::setDrawableSurface(QObject* surface)
{
    if (surface == m_drawableSurface)
        return;
    // Without this, the later destruction of the old surface would clear the pointer to the new
    // one.
    if (m_drawableSurface)
        disconnect(m_drawableSurface, &QObject::destroyed, this,
                   &UiDrawableImageModelItemEditor::drawableSurfaceDestroyed);
    if (surface)
        connect(surface, &QObject::destroyed, this,
                &UiDrawableImageModelItemEditor::drawableSurfaceDestroyed);
    m_drawableSurface = surface;
}

void UiDrawableImageModelItemEditor::drawableSurfaceDestroyed(QObject*)
{
    m_drawableSurface = nullptr;
}

bool UiDrawableImageModelItemEditor::doUpdate(const NReflection::MObject::Shared& object)
{
    // An update that finds no object, sequence or editor type still reports success and leaves the
    // present panel in place.
    if (!object)
        return true;
    auto descriptor = getWidget();
    auto item = NModel::MModelItem::Cast(descriptor ? descriptor->getDataObject() : nullptr);
    auto sequence = item ? item->getOperationSequence() : nullptr;
    if (!sequence)
        return true;
    auto factory = CoreUi::WObjectFactory::Singleton();
    auto type =
        factory->findWidgetType(sequence, NReflection::Attribute::UIEditor,
                                NReflection::MObjectFactory::getClass("WDrawableOperationSequenceWidget"));
    if (!type)
        return true;
    // A second item would otherwise leave the first panel's widgets on the canvas beside the new ones.
    delete m_operationsPanel.data();
    QWidget* panel = factory->instantiateWidget(type, this, nullptr);
    m_operationsPanel = panel;
    if (!panel)
        return true;
    layout()->addWidget(panel);
    // The surface comes before the data object, so the panel already has it when the sequence
    // arrives.
    if (auto* operations = qobject_cast<ProcessUi::UiDrawableOperationSequenceWidget*>(panel))
        operations->setDrawableSurface(m_drawableSurface);
    if (auto* shown = qobject_cast<CoreUi::UiWidget*>(panel))
        if (auto panelDescriptor = shown->getWidget())
            panelDescriptor->setDataObject(sequence);
    return true;
}

void UiDrawableImageModelItemEditor::setDrawableMode(int state)
{
    if (auto* shown = qobject_cast<CoreUi::UiWidget*>(m_operationsPanel.data()))
        shown->setDrawableMode(state);
}

} // namespace NImage
