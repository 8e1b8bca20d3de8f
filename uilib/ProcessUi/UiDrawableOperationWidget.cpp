/*
 * Builds the on-canvas editors for an operation's parameters and holds them in a map keyed by
 * parameter. An update goes through createParameterWidgets, which first drops the old editors and
 * then asks the object factory for an editor type per parameter. The map holds guarded pointers,
 * so an editor destroyed elsewhere turns into null instead of dangling. The surface is not owned
 * and is forgotten when it is destroyed.
 */
#include "ProcessUi/UiDrawableOperationWidget.h"

#include "CoreUi/UiContainerWidget.h"
#include "CoreUi/UiDrawableSurface.h"
#include "CoreUi/WObjectFactory.h"
#include "Process/MOperation.h"
#include "Process/MParameter.h"
#include "ProcessUi/UiDrawableParameterWidget.h"
#include "ProcessUi/WDrawableParameterWidget.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MObjectVector.h"

#include <QResizeEvent>

namespace ProcessUi {

using namespace NReflection;

UiDrawableOperationWidget::~UiDrawableOperationWidget()
{
    // The editors are created without a Qt parent, so they are removed explicitly rather than left
    // to this widget's destruction.
    removeParameterWidgets();
}

bool UiDrawableOperationWidget::initialize()
{
    UiAbstractRunnableWidget::initialize();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    hide();
    return true;
}

CoreUi::UiDrawableSurface* UiDrawableOperationWidget::getDrawableSurface() const
{
    return qobject_cast<CoreUi::UiDrawableSurface*>(m_drawableSurface);
}

void UiDrawableOperationWidget::setDrawableSurface(QObject* surface)
{
    if (surface == m_drawableSurface)
        return;
    // Without this, the end of an earlier surface would clear the pointer to the new one.
    if (m_drawableSurface)
        disconnect(m_drawableSurface, &QObject::destroyed, this,
                   &UiDrawableOperationWidget::drawableSurfaceDestroyed);
    if (surface)
        connect(surface, &QObject::destroyed, this, &UiDrawableOperationWidget::drawableSurfaceDestroyed);
    m_drawableSurface = surface;
}

void UiDrawableOperationWidget::drawableSurfaceDestroyed(QObject*)
{
    m_drawableSurface = nullptr;
}

CoreUi::UiContainerWidget* UiDrawableOperationWidget::getParentContainer() const
{
    return m_sequenceWidget;
}

std::shared_ptr<CoreUi::WSelectionManager> UiDrawableOperationWidget::getSelectionManager()
{
    auto descriptor = getDrawableOperationWidget();
    return descriptor ? descriptor->getSelectionManager() : nullptr;
}

bool UiDrawableOperationWidget::doUpdate(const MObject::Shared&)
{
    // The result of the rebuild is ignored: an update without an operation succeeds and leaves no
    // parameter editors.
    resetState();
    (void)createParameterWidgets();
    return true;
}

void UiDrawableOperationWidget::setDrawableMode(int state)
{
    for (auto& [parameter, widget] : m_parameterWidgets)
        if (auto* uiWidget = qobject_cast<CoreUi::UiWidget*>(widget))
            uiWidget->setDrawableMode(state);
}

QList<QWidget*> UiDrawableOperationWidget::getParameterWidgets() const
{
    QList<QWidget*> widgets;
    // An entry can be null if its editor has been destroyed elsewhere, so callers must check.
    for (const auto& [parameter, widget] : m_parameterWidgets)
        widgets.append(widget);
    return widgets;
}

bool UiDrawableOperationWidget::createParameterWidgets()
{
    // Comes before the operation is checked, so that returning false also means the old editors
    // are gone.
    removeParameterWidgets();
    auto descriptor = getDrawableOperationWidget();
    auto operation = descriptor ? descriptor->getOperation() : nullptr;
    if (!operation)
        return false;
    auto parameters = operation->getItemsOfTypeRec(NProcess::MParameter::Class(), false);
    auto factory = CoreUi::WObjectFactory::Singleton();
    const auto base = WDrawableParameterWidget::Class();
    CoreUi::UiDrawableSurface* surface = getDrawableSurface();
    // A null parameter list is caught by the loop condition and simply yields no editors.
    for (uint64_t i = 0; parameters && i < parameters->getItemCount(); ++i) {
        auto parameter = NProcess::MParameter::Cast(parameters->getItem(i));
        if (!parameter)
            continue;
        auto type = factory->findWidgetType(parameter, Attribute::UIEditor, base);
        auto* editor =
            type
                ? qobject_cast<UiDrawableParameterWidget*>(factory->instantiateWidget(type, nullptr, nullptr))
                : nullptr;
        auto editorDescriptor = editor ? editor->getDrawableParameterWidget() : nullptr;
        if (!editorDescriptor) {
            delete editor;
            continue;
        }
        (void)editorDescriptor->setRunnableWidget(descriptor);
        // The runnable descriptor and the surface are in place before setDataObject, so that any
        // update it sets off can use them.
        editor->setDrawableSurface(m_drawableSurface);
        editorDescriptor->setDataObject(parameter);
        // An editor of an abstract class stays off the surface but is kept in the map, so it still
        // receives the drawable mode and is deleted with the others.
        if (surface && !type->isAbstract())
            surface->addWidget(editor);
        // A new key starts with a null pointer. If the list holds the same parameter twice, the
        // second editor takes the slot and the first is deleted.
        auto& slot = m_parameterWidgets[parameter];
        if (slot && slot != editor)
            slot->deleteLater();
        slot = editor;
    }
    return true;
}

bool UiDrawableOperationWidget::removeParameterWidgets()
{
    CoreUi::UiDrawableSurface* surface = getDrawableSurface();
    for (auto& [parameter, widget] : m_parameterWidgets) {
        if (!widget)
            continue;
        if (surface)
            surface->removeWidget(widget);
        // Deletion waits for the event loop, so an editor whose own event led here is not
        // destroyed while its handler is running.
        widget->deleteLater();
    }
    m_parameterWidgets.clear();
    return true;
}

void UiDrawableOperationWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Direct child widgets are stretched over the whole area: a resize to 800 by 600 gives them
    // the geometry 0, 0, 800, 600.
    for (QObject* child : children())
        if (auto* widget = qobject_cast<QWidget*>(child))
            widget->setGeometry(0, 0, event->size().width(), event->size().height());
}

} // namespace ProcessUi
