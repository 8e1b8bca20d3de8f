/*
 * Keeps one editor per operation of the sequence, both in the container's item widgets and on the
 * drawable surface. doUpdate clears everything and builds it again, while doAddItem and
 * doRemoveItem change a single editor. Selection is marked in three places that must agree: the
 * editor, the surface and the container's current item. The surface is not owned; its destroyed
 * signal clears the pointer, and the code that uses it checks for null first.
 */
#include "ProcessUi/UiDrawableOperationSequenceWidget.h"

#include "CoreUi/UiDrawableSurface.h"
#include "CoreUi/WObjectFactory.h"
#include "Model/MModelItem.h"
#include "Process/MOperation.h"
#include "Process/MOperationSequence.h"
#include "ProcessUi/UiDrawableOperationWidget.h"
#include "ProcessUi/WDrawableOperationWidget.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MIndex.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWheelEvent>

namespace ProcessUi {

using namespace NReflection;

UiDrawableOperationSequenceWidget::~UiDrawableOperationSequenceWidget()
{
    // Must happen here, while the base class still holds the list of item widgets that this walks.
    removeWidgetsFromSurface();
}

bool UiDrawableOperationSequenceWidget::initialize()
{
    CoreUi::UiContainerWidget::initialize();
    setObservesContext(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return true;
}

CoreUi::UiDrawableSurface* UiDrawableOperationSequenceWidget::getDrawableSurface() const
{
    // Gives null both when no surface is set and when the object set is of another class.
    return qobject_cast<CoreUi::UiDrawableSurface*>(m_drawableSurface);
}

void UiDrawableOperationSequenceWidget::setDrawableSurface(QObject* surface)
{
    if (surface == m_drawableSurface)
        return;
    // A connection to an earlier surface would null the pointer to the new one when the old one goes.
    if (m_drawableSurface)
        disconnect(m_drawableSurface, &QObject::destroyed, this,
                   &UiDrawableOperationSequenceWidget::drawableSurfaceDestroyed);
    if (surface)
        connect(surface, &QObject::destroyed, this,
                &UiDrawableOperationSequenceWidget::drawableSurfaceDestroyed);
    m_drawableSurface = surface;
}

void UiDrawableOperationSequenceWidget::drawableSurfaceDestroyed(QObject*)
{
    // destroyed is emitted from the QObject destructor, when the surface's own part is already
    // gone, so the pointer may only be cleared here, not used to take editors off.
    m_drawableSurface = nullptr;
}

QWidget* UiDrawableOperationSequenceWidget::addOperationWidget(NCore::Index, const NCore::String&,
                                                               const MObject::Shared& object)
{
    auto descriptor = getDrawableOperationSequenceWidget();
    auto sequence = descriptor ? descriptor->getOperationSequence() : nullptr;
    auto operation = NProcess::MOperation::Cast(object);
    if (!operation || !sequence)
        return nullptr;
    // Only the sequence's own operations (not the item's transforms); while an insertion is being told the
    // operation is in the list already but does not yet name its sequence.
    auto operations = sequence->getOperations();
    const auto items =
        operations ? operations->getItems() : std::vector<std::shared_ptr<NProcess::MOperation>>{};
    // The position found here, not the index argument, later places the editor: the third
    // operation of a sequence goes to position 2 whatever index the caller passed.
    const auto found = std::find(items.begin(), items.end(), operation);
    if (found == items.end())
        return nullptr;
    auto factory = CoreUi::WObjectFactory::Singleton();
    auto type = factory->findWidgetType(operation, Attribute::UIEditor, WDrawableOperationWidget::Class());
    if (!type)
        return nullptr;
    auto* editor =
        qobject_cast<UiDrawableOperationWidget*>(factory->instantiateWidget(type, nullptr, nullptr));
    auto editorDescriptor = editor ? editor->getDrawableOperationWidget() : nullptr;
    // The editor may be null here, which delete ignores.
    if (!editorDescriptor) {
        delete editor;
        return nullptr;
    }
    // The panel and the surface are set before the data object, because the editor reads its
    // surface when it builds its parameter editors during an update.
    editor->setSequenceWidget(this);
    editor->setDrawableSurface(m_drawableSurface);
    CoreUi::UiDrawableSurface* surface = getDrawableSurface();
    // An editor of an abstract class is still registered below, but it gets no place on the
    // surface.
    if (surface && !type->isAbstract())
        surface->insertWidget(int(found - items.begin()), editor);
    editorDescriptor->setDataObject(operation);
    addItemWidget(operation, editor);
    return editor;
}

bool UiDrawableOperationSequenceWidget::doAddItem(NCore::Index theIndex, const NCore::String& theKey,
                                                  const MObject::Shared& theObject)
{
    // An object that gets no editor, such as one outside the sequence, leaves the selection alone
    // and still counts as handled.
    if (auto* editor = qobject_cast<CoreUi::UiWidget*>(addOperationWidget(theIndex, theKey, theObject))) {
        selectItemWidget(editor);
        // The selection's news cannot reach this panel while it is handling the insertion's, so the
        // surface is told here.
        doSelectItem(theKey, theObject);
    }
    return true;
}

bool UiDrawableOperationSequenceWidget::doRemoveItem(const NCore::String&, const MObject::Shared& theObject)
{
    auto descriptor = getWidget();
    // A constant descriptor refuses the removal before the editor is hidden or taken off the
    // surface.
    if (descriptor && descriptor->isConstant())
        return false;
    // The editor is looked up and taken off the surface first, since it may no longer be found
    // once removeItemWidget has run.
    if (QWidget* editor = findItemWidget(theObject)) {
        editor->hide();
        if (CoreUi::UiDrawableSurface* surface = getDrawableSurface())
            surface->removeWidget(editor);
    }
    removeItemWidget(theObject);
    return true;
}

bool UiDrawableOperationSequenceWidget::doSelectItem(const NCore::String& theKey,
                                                     const MObject::Shared& theObject)
{
    // An object without an editor leaves the present selection as it is.
    auto* editor = qobject_cast<CoreUi::UiWidget*>(findItemWidget(theObject));
    if (!editor)
        return true;
    // The old editor has to be deselected before the new one is recorded, because doDeselectItem
    // ends by setting the current item to null. Going from A to B, the current item is A, then
    // null, then B; in the other order it would end as null.
    if (CoreUi::UiWidget* current = getCurrentItemWidget()) {
        auto currentDescriptor = current->getWidget();
        doDeselectItem(theKey, currentDescriptor ? currentDescriptor->getDataObject() : nullptr);
    }
    editor->select();
    if (CoreUi::UiDrawableSurface* surface = getDrawableSurface())
        surface->selectWidget(editor);
    setCurrentItemWidget(editor);
    return true;
}

bool UiDrawableOperationSequenceWidget::doDeselectItem(const NCore::String&, const MObject::Shared& theObject)
{
    auto* editor = qobject_cast<CoreUi::UiWidget*>(findItemWidget(theObject));
    if (!editor)
        return true;
    editor->deselect();
    if (CoreUi::UiDrawableSurface* surface = getDrawableSurface())
        surface->deselectWidget(editor);
    setCurrentItemWidget(nullptr);
    return true;
}

void UiDrawableOperationSequenceWidget::containerLeftClicked(QMouseEvent*)
{
    deselectAllItemWidgets();
}

bool UiDrawableOperationSequenceWidget::selectItemWidget(CoreUi::UiWidget* widget)
{
    CoreUi::UiContainerWidget::selectItemWidget(widget);
    return true;
}

bool UiDrawableOperationSequenceWidget::deselectItemWidget(CoreUi::UiWidget* widget)
{
    CoreUi::UiContainerWidget::deselectItemWidget(widget);
    return true;
}

// Takes the editors off the surface but leaves them registered in the container.
void UiDrawableOperationSequenceWidget::removeWidgetsFromSurface()
{
    CoreUi::UiDrawableSurface* surface = getDrawableSurface();
    if (!surface)
        return;
    for (QWidget* editor : getItemWidgets())
        surface->removeWidget(editor);
}

bool UiDrawableOperationSequenceWidget::resetState()
{
    CoreUi::UiWidget::resetState();
    // The surface is cleared first because removeWidgetsFromSurface walks the item widgets; after
    // removeAllItemWidgets it would have no list to go by and the editors would stay on the
    // surface.
    removeWidgetsFromSurface();
    removeAllItemWidgets();
    return true;
}

bool UiDrawableOperationSequenceWidget::doUpdate(const MObject::Shared&)
{
    // The reset comes before the checks, so an update that returns false leaves the panel empty
    // rather than showing the editors of an earlier sequence.
    resetState();
    auto descriptor = getDrawableOperationSequenceWidget();
    auto sequence = descriptor ? descriptor->getOperationSequence() : nullptr;
    if (!sequence)
        return false;
    auto item = NModel::MModelItem::Cast(sequence->getModelItem());
    if (!item)
        return false;
    auto transforms = item->getTransformOperations();
    const uint64_t transformCount = transforms ? transforms->getOperationCount() : 0;
    for (uint64_t i = 0; i < transformCount; ++i)
        addOperationWidget(i, MIndex::ToString(i), transforms->getOperation(i));
    // Numbering goes on after the transforms: with 2 transforms, the first operation is passed
    // index 2. Its place on the surface is still 0, as addOperationWidget takes that from the
    // sequence.
    for (uint64_t i = 0; i < sequence->getOperationCount(); ++i)
        addOperationWidget(transformCount + i, MIndex::ToString(transformCount + i),
                           sequence->getOperation(i));
    return true;
}

void UiDrawableOperationSequenceWidget::setDrawableMode(int state)
{
    for (QWidget* editor : getItemWidgets())
        if (auto* uiWidget = qobject_cast<CoreUi::UiWidget*>(editor))
            uiWidget->setDrawableMode(state);
}

void UiDrawableOperationSequenceWidget::wheelEvent(QWheelEvent* event)
{
    CoreUi::UiDrawableSurface* surface = getDrawableSurface();
    if (!surface)
        return;
    // With a modifier such as Ctrl held, the wheel belongs to the canvas: the event goes on to the
    // surface's viewport and the selection does not move.
    if (QApplication::keyboardModifiers() != Qt::NoModifier) {
        QCoreApplication::sendEvent(surface->viewport(), event);
        return;
    }
    CoreUi::UiWidget* current = getCurrentItemWidget();
    // A delta of 120 searches with findOtherWidgetByClass and one of -120 with findWidgetByClass.
    // A purely horizontal turn has a y of 0 and falls in with the second case.
    QWidget* candidate = event->angleDelta().y() > 0
                             ? surface->findOtherWidgetByClass(current, ImageObjectClass)
                             : surface->findWidgetByClass(current, ImageObjectClass);
    // When the search finds nothing, or comes back to the current editor, the selection stays.
    if (candidate && candidate != current)
        if (auto* uiWidget = qobject_cast<CoreUi::UiWidget*>(candidate))
            selectItemWidget(uiWidget);
}

} // namespace ProcessUi
