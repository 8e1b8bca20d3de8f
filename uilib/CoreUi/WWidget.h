#pragma once

#include "CoreUi/WObject.h"
#include "Reflection/MCompound.h"
#include "Reflection/MContext.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>

namespace CoreUi {

class UiWidget;
class WSelectionManager;

using NReflection::MContext;

#define WWidget_FIELDS(F, C) F(C, WEAK, DataObject, MObject)
// Kept and announced like a field, but not registered: the selection context of the window.
#define WWidget_MEMBERS(F, C) F(C, OBJECT, Context, MContext)

// The reflected descriptor of a widget: what the widget factory creates by type name, what packages
// register with the model types it shows, and what links the Qt widget to the model object it shows, its
// data object (held weakly, never kept alive). It turns the object model's news of that object into the
// signals objectChanged and objectRemoved that its Qt widget follows, and answers the attribute questions
// every widget asks about the object and its items.
//
// The Qt widget keeps its descriptor alive; the descriptor only watches the Qt widget through a guard and
// never deletes it. GUI thread only.
class WWidget : public WObject, public NReflection::MCompound
{
    Q_OBJECT
    ZAVREK_CLASS(WWidget, NReflection::MCompound, WWidget_FIELDS,
                 WWidget_MEMBERS(ZAVREK_PRIVATE_MEMBER, WWidget))

public:
    WWidget_MEMBERS(ZAVREK_FIELD_DECL, WWidget)

        bool initialize() override;

    // IQObjectWrapper: a plain UiWidget unless a subclass makes its own class.
    QObject* getQObject() override;
    QObject* createQObject(bool initialize) override;

    virtual void setQObject(QObject* object);

    // Throttled news: an announcement less than the interval after the last one waits for the heartbeat.
    virtual void notifyObjectChanged(int interval);
    virtual bool emitObjectChanged(const MObject::Shared& object);
    virtual void notifyObjectRemoved(int interval);
    virtual bool emitObjectRemoved(const MObject::Shared& object);

    // Attributes of the data object.
    virtual std::string getLabel();
    virtual std::string getDescription();
    virtual bool getIcon(QIcon& icon);
    virtual bool isHidden();
    virtual bool isConstant();
    virtual bool isRequired();

    // Attributes of one item of the data object, when that is a container.
    virtual std::shared_ptr<NReflection::MType>
    getItemWidgetType(const std::string& key, const std::shared_ptr<NReflection::MType>& base);
    virtual std::string getItemDescription(const std::string& key);
    virtual std::string getItemLabel(const std::string& key);
    virtual bool getItemIcon(const std::string& key, QIcon& icon);
    virtual bool isItemHidden(const std::string& key);
    virtual bool getItemBooleanProperty(const std::string& key, const std::string& property);

    // The selection manager of the paired Qt widget; null without one.
    virtual std::shared_ptr<WSelectionManager> getSelectionManager();

    bool isChangePending() const { return m_changePending; }
    bool isRemovalPending() const { return m_removalPending; }

    void onItemSet(const std::string& key, const MObject::Shared& oldItem,
                   const MObject::Shared& newItem) override;

signals:
    bool objectChanged(const MObject::Shared& theObject);
    bool objectRemoved(const MObject::Shared& theObject);

private slots:
    void heartbeat();

protected:
    // The Qt widget class of this descriptor, made without parent.
    virtual UiWidget* newQWidget();
    // The data object as a container with item properties; null when it is none.
    NReflection::MContainer* dataContainer(MObject::Shared& keep);
    // Moves this descriptor's observation from one object to another.
    void moveObservation(const MObject::Shared& oldItem, const MObject::Shared& newItem);

private:
    QPointer<QObject> m_qobject;
    QElapsedTimer m_clock;
    bool m_changePending = false;
    bool m_removalPending = false;
};

} // namespace CoreUi
