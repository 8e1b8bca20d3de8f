#include "CoreUi/WWidget.h"

#include "CoreUi/UiWidget.h"
#include "CoreUi/WIconManager.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MString.h"

namespace CoreUi {

using namespace NReflection;

// The data object is a reference: a descriptor never becomes the owner of what it shows.
ZAVREK_DEFINE_CLASS(WWidget, "MCompound", WWidget_FIELDS,
                    type->getFieldDef("DataObject")->setIsReferenceValue(true);)

WWidget_MEMBERS(ZAVREK_FIELD_DEF, WWidget)

    namespace
{

    std::string stringValue(const MObject::Shared& value)
    {
        auto string = std::dynamic_pointer_cast<MString>(value);
        return string ? string->getValue() : std::string();
    }

    bool booleanValue(const MObject::Shared& value)
    {
        auto scalar = std::dynamic_pointer_cast<MScalar>(value);
        return scalar && isTrueText(scalar->getString());
    }

} // namespace

bool WWidget::initialize()
{
    MCompound::initialize();
    setIsTransactionable(false);
    m_qobject.clear();
    registerObjectMetaTypes();
    m_clock.start();
    m_changePending = false;
    m_removalPending = false;
    return true;
}

QObject* WWidget::getQObject()
{
    return m_qobject.data();
}

UiWidget* WWidget::newQWidget()
{
    return new UiWidget();
}

QObject* WWidget::createQObject(bool initialize)
{
    if (m_qobject)
        return m_qobject.data();
    UiWidget* widget = newQWidget();
    setQObject(widget);
    if (initialize)
        widget->initialize();
    return m_qobject.data();
}

void WWidget::setQObject(QObject* object)
{
    if (m_qobject.data() != object)
        m_qobject = object;
    if (auto* widget = qobject_cast<UiWidget*>(object))
        widget->setWidget(This());
}

void WWidget::notifyObjectChanged(int interval)
{
    if (m_clock.isValid() && m_clock.elapsed() < interval) {
        m_changePending = true;
        return;
    }
    m_changePending = false;
    emitObjectChanged(getDataObject());
    m_clock.restart();
}

bool WWidget::emitObjectChanged(const MObject::Shared& object)
{
    return emit objectChanged(object);
}

void WWidget::notifyObjectRemoved(int interval)
{
    if (m_clock.isValid() && m_clock.elapsed() < interval) {
        m_removalPending = true;
        return;
    }
    m_removalPending = false;
    emitObjectRemoved(getDataObject());
    m_clock.restart();
}

bool WWidget::emitObjectRemoved(const MObject::Shared&)
{
    return emit objectRemoved(getDataObject());
}

void WWidget::heartbeat()
{
    if (m_changePending) {
        m_changePending = false;
        emitObjectChanged(getDataObject());
    }
    if (m_removalPending) {
        m_removalPending = false;
        emitObjectRemoved(getDataObject());
    }
}

std::string WWidget::getLabel()
{
    auto object = getDataObject();
    return object ? stringValue(object->findDecoration(Attribute::InfoLabel)) : std::string();
}

std::string WWidget::getDescription()
{
    auto object = getDataObject();
    return object ? stringValue(object->findDecoration(Attribute::InfoDescription)) : std::string();
}

bool WWidget::getIcon(QIcon& icon)
{
    auto object = getDataObject();
    const std::string text = object ? stringValue(object->findDecoration(Attribute::UIIcon)) : std::string();
    if (text.empty())
        return false;
    icon = WIconManager::Singleton()->createIcon(text);
    return true;
}

bool WWidget::isHidden()
{
    return readBooleanDecoration(getDataObject(), Attribute::UIHidden);
}

bool WWidget::isConstant()
{
    return readBooleanDecoration(getDataObject(), Attribute::ConstraintConstant);
}

bool WWidget::isRequired()
{
    return readBooleanDecoration(getDataObject(), Attribute::ConstraintRequired);
}

MContainer* WWidget::dataContainer(MObject::Shared& keep)
{
    keep = getDataObject();
    if (!keep || !keep->isContainer())
        return nullptr;
    return keep->containerPart();
}

std::shared_ptr<MType> WWidget::getItemWidgetType(const std::string& key, const std::shared_ptr<MType>& base)
{
    MObject::Shared keep;
    MContainer* container = dataContainer(keep);
    if (!container)
        return nullptr;
    std::shared_ptr<MType> found;
    const std::string name = stringValue(container->findItemProperty(key, Attribute::UIWidget));
    if (!name.empty())
        found = MObjectFactory::findClass(name);
    if (!found) {
        auto item = container->get(key);
        if (item)
            if (auto type = item->getType())
                found = type->getAssociateOfTypeRec(base);
    }
    if (!found || !found->is(base))
        return nullptr;
    return found;
}

std::string WWidget::getItemDescription(const std::string& key)
{
    MObject::Shared keep;
    MContainer* container = dataContainer(keep);
    return container ? stringValue(container->findItemProperty(key, Attribute::InfoDescription))
                     : std::string();
}

std::string WWidget::getItemLabel(const std::string& key)
{
    MObject::Shared keep;
    MContainer* container = dataContainer(keep);
    return container ? stringValue(container->findItemProperty(key, Attribute::InfoLabel)) : std::string();
}

bool WWidget::getItemIcon(const std::string& key, QIcon& icon)
{
    MObject::Shared keep;
    MContainer* container = dataContainer(keep);
    const std::string text =
        container ? stringValue(container->findItemProperty(key, Attribute::UIIcon)) : std::string();
    if (text.empty())
        return false;
    icon = WIconManager::Singleton()->createIcon(text);
    return true;
}

bool WWidget::isItemHidden(const std::string& key)
{
    MObject::Shared keep;
    MContainer* container = dataContainer(keep);
    if (!container)
        return false;
    if (container->isInternalItem(key))
        return true;
    return booleanValue(container->findItemProperty(key, Attribute::UIHidden));
}

bool WWidget::getItemBooleanProperty(const std::string& key, const std::string& property)
{
    MObject::Shared keep;
    MContainer* container = dataContainer(keep);
    if (!container)
        return true;
    return booleanValue(container->findItemProperty(key, property));
}

std::shared_ptr<WSelectionManager> WWidget::getSelectionManager()
{
    auto* widget = qobject_cast<UiWidget*>(m_qobject.data());
    return widget ? widget->getSelectionManager() : nullptr;
}

void WWidget::moveObservation(const MObject::Shared& oldItem, const MObject::Shared& newItem)
{
    if (oldItem == newItem)
        return;
    auto self = shared_from_this();
    if (oldItem)
        oldItem->removeObserver(self);
    if (newItem)
        newItem->addObserver(self);
}

void WWidget::onItemSet(const std::string& key, const MObject::Shared& oldItem,
                        const MObject::Shared& newItem)
{
    if (key != "DataObject")
        return;
    moveObservation(oldItem, newItem);
    if (newItem != oldItem)
        emitObjectChanged(newItem);
}

} // namespace CoreUi
