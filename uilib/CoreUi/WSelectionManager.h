#pragma once

#include "CoreUi/MSelectedObject.h"
#include "Reflection/MCompound.h"
#include "Reflection/MContext.h"

#include <QObject>

namespace NModel {
class MModel;
}

namespace CoreUi {

#define WSelectionManager_FIELDS(F, C)                                                                       \
    F(C, OBJECT, SelectedContainersSet, MSelectedObjectSet)                                                  \
    F(C, OBJECT, SelectedContainers, MObjectVector)                                                          \
    F(C, OBJECT, Context, NReflection::MContext)                                                             \
    F(C, OBJECT, Model, NModel::MModel)

// Records, for one project window, which items are selected in which container, keeps the model's
// context (the objects commands act on, newest last) in step with that record, and tells the window of
// every selection and deselection. An object selected in several containers is in the context once for
// each of them.
//
// Everything runs on the GUI thread, and the manager holds no lock: the widgets that hear of a change of
// the context, and the window that hears the two signals, may call back into it.
class WSelectionManager : public QObject, public NReflection::MCompound
{
    Q_OBJECT
    ZAVREK_CLASS(WSelectionManager, NReflection::MCompound, WSelectionManager_FIELDS)

public:
    bool initialize() override;

    bool selectItem(const MObject::Shared& container, const MObject::Shared& item);
    bool selectItems(const MObject::Shared& container, const MObjectVector::Shared& items);
    bool deselectItem(const MObject::Shared& container, const MObject::Shared& item);
    bool deselectAll(const MObject::Shared& container);
    bool raiseItem(const MObject::Shared& container, const MObject::Shared& item);
    void clearSelection();

    MSelectedObject::Shared findSelectedObject(const MObject::Shared& container);
    MSelectedObject::Shared acquireSelectedObject(const MObject::Shared& container);

signals:
    void itemsSelected(const MObject::Shared& container, const MObject::Shared& items);
    void itemsDeselected(const MObject::Shared& container, const MObject::Shared& items);

private:
    // Takes one entry of the item out of the context: each selection of an item in a container put one in.
    bool removeOneContextItem(const MObject::Shared& item);
    // Drops the container's record and its place in the container list.
    bool dropRecord(const MSelectedObject::Shared& record, const MObject::Shared& container);
};

} // namespace CoreUi
