/*
 * Sorts incoming change news by its source: the data object's news goes to the Qt container
 * widget, and the context's news becomes selection signals. The data object is compared first, so
 * an object serving as both counts as the data object on insert and remove. Items must pass the
 * type test in both cases, and context items must also be values of the shown container. The Qt
 * widget is held by a QPointer, so news that comes before it is made or after it is destroyed is
 * dropped.
 */
#include "CoreUi/WContainerWidget.h"

#include "CoreUi/UiContainerWidget.h"
#include "Reflection/ClassDefinition.h"

namespace CoreUi {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(WContainerWidget, "WWidget", ZAVREK_NO_FIELDS)

QObject* WContainerWidget::getQObject()
{
    return getUiContainerWidget();
}

QObject* WContainerWidget::createQObject(bool initialize)
{
    return createUiContainerWidget(initialize);
}

bool WContainerWidget::initialize()
{
    WWidget::initialize();
    // Only forgets the pointer; a widget made earlier is not deleted here.
    m_container.clear();
    registerObjectMetaTypes();
    return true;
}

UiContainerWidget* WContainerWidget::newUiContainerWidget()
{
    return new UiContainerWidget();
}

void WContainerWidget::setUiContainerWidget(QObject* widget)
{
    // An object of another class casts to null, which also clears the stored widget.
    auto* container = qobject_cast<UiContainerWidget*>(widget);
    if (m_container.data() != container)
        m_container = container;
    if (container)
        container->setWidget(This());
}

UiContainerWidget* WContainerWidget::getUiContainerWidget() const
{
    return m_container.data();
}

UiContainerWidget* WContainerWidget::createUiContainerWidget(bool initialize)
{
    // An existing widget is returned as it is, even when initialize is true.
    if (m_container)
        return m_container.data();
    UiContainerWidget* widget = newUiContainerWidget();
    // Linked before initialize runs, so that code reached from there finds this widget instead of
    // making a second one.
    setUiContainerWidget(widget);
    if (initialize)
        widget->initialize();
    return m_container.data();
}

void WContainerWidget::onDataItemAdded(NCore::Index index, const NCore::String& key,
                                       const MObject::Shared& item)
{
    if (m_container)
        m_container->doAddItem(index, key, item);
}

void WContainerWidget::onDataItemChanged(const NCore::String& key, const MObject::Shared& item)
{
    if (m_container)
        m_container->doUpdateItem(key, item);
}

void WContainerWidget::onDataItemRemoved(const NCore::String& key, const MObject::Shared& item)
{
    if (m_container)
        m_container->doRemoveItem(key, item);
}

void WContainerWidget::onItemSelected(const NCore::String& key, const MObject::Shared& item)
{
    emit itemSelected(key, item);
}

void WContainerWidget::onItemDeselected(const NCore::String& key, const MObject::Shared& item)
{
    emit itemDeselected(key, item);
}

std::shared_ptr<IContainer> WContainerWidget::getContainer()
{
    return nullptr;
}

std::shared_ptr<MType> WContainerWidget::getItemType()
{
    auto container = getContainer();
    return container ? container->getValueType() : nullptr;
}

bool WContainerWidget::passesItemTest(const MObject::Shared& item)
{
    return item && item->getType()->is(getItemType());
}

bool WContainerWidget::isContextItem(const MObject::Shared& source, const MObject::Shared& item)
{
    auto context = getContext();
    if (!context || source != context || !passesItemTest(item))
        return false;
    // The item must still be in the container: one already taken out of it gives no itemDeselected
    // when the context drops it later.
    auto container = getContainer();
    return container && container->hasValue(item);
}

bool WContainerWidget::handleChange(const MObject::Shared& source, const MObject::Shared&,
                                    const std::string& key, const MObject::Shared& item)
{
    // The null check matters when there is no data object: a null source would otherwise equal it.
    if (source && source == getDataObject() && passesItemTest(item))
        onDataItemChanged(key, item);
    return true;
}

bool WContainerWidget::handleInsert(const MObject::Shared& source, const MObject::Shared&, uint64_t position,
                                    const std::string& key, const MObject::Shared& item)
{
    if (source && source == getDataObject()) {
        if (passesItemTest(item))
            onDataItemAdded(position, key, item);
    } else if (isContextItem(source, item)) {
        onItemSelected(key, item);
    }
    return true;
}

bool WContainerWidget::handleRemove(const MObject::Shared& source, const MObject::Shared&,
                                    const std::string& key, const MObject::Shared& item)
{
    if (source && source == getDataObject()) {
        if (passesItemTest(item))
            onDataItemRemoved(key, item);
    } else if (isContextItem(source, item)) {
        onItemDeselected(key, item);
    }
    return true;
}

void WContainerWidget::onItemSet(const std::string& key, const MObject::Shared& oldItem,
                                 const MObject::Shared& newItem)
{
    // The context is observed besides the data object, so replacing it has to move the observation
    // from the old one to the new one, or selection news would keep coming from the old context.
    if (key == "Context")
        moveObservation(oldItem, newItem);
    WWidget::onItemSet(key, oldItem, newItem);
}

} // namespace CoreUi
