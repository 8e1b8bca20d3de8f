#pragma once

#include "Core/ValueTypes.h"
#include "CoreUi/WWidget.h"
#include "Reflection/Interfaces.h"

#include <QPointer>

namespace CoreUi {

class UiContainerWidget;

// The descriptor of every widget that shows the items of a container: it turns the container's item news
// into calls on its Qt widget, and the selection context's news about items of that container into the
// signals itemSelected and itemDeselected. It observes both its data object and its context.
class WContainerWidget : public WWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WContainerWidget, WWidget, ZAVREK_NO_FIELDS)

public:
    bool initialize() override;

    QObject* getQObject() override;
    QObject* createQObject(bool initialize) override;

    virtual void setUiContainerWidget(QObject* widget);
    virtual UiContainerWidget* getUiContainerWidget() const;
    virtual UiContainerWidget* createUiContainerWidget(bool initialize);

    // An item of the data object added, changed or removed, shown so by the Qt widget. Named apart from the
    // container's own onItemRemoved, which tells of the descriptor's own fields.
    virtual void onDataItemAdded(NCore::Index index, const NCore::String& key, const MObject::Shared& item);
    virtual void onDataItemChanged(const NCore::String& key, const MObject::Shared& item);
    virtual void onDataItemRemoved(const NCore::String& key, const MObject::Shared& item);
    virtual void onItemSelected(const NCore::String& key, const MObject::Shared& item);
    virtual void onItemDeselected(const NCore::String& key, const MObject::Shared& item);
    // The container whose items are shown; none here.
    virtual std::shared_ptr<NReflection::IContainer> getContainer();
    // The value type of that container; null without one.
    virtual std::shared_ptr<NReflection::MType> getItemType();

    bool handleChange(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;
    bool handleInsert(const MObject::Shared& source, const MObject::Shared& container, uint64_t position,
                      const std::string& key, const MObject::Shared& item) override;
    bool handleRemove(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;
    void onItemSet(const std::string& key, const MObject::Shared& oldItem,
                   const MObject::Shared& newItem) override;

signals:
    bool itemAdded(NCore::Index theIndex, const NCore::String& theKey, const MObject::Shared& theObject);
    bool itemChanged(const NCore::String& theKey, const MObject::Shared& theObject);
    bool itemRemoved(const NCore::String& theKey, const MObject::Shared& theObject);
    bool itemSelected(const NCore::String& theKey, const MObject::Shared& theObject);
    bool itemDeselected(const NCore::String& theKey, const MObject::Shared& theObject);

protected:
    // Qt widget class made by createUiContainerWidget.
    virtual UiContainerWidget* newUiContainerWidget();
    bool passesItemTest(const MObject::Shared& item);
    // An item of the shown container that the context reports on.
    bool isContextItem(const MObject::Shared& source, const MObject::Shared& item);

private:
    QPointer<UiContainerWidget> m_container;
};

} // namespace CoreUi
