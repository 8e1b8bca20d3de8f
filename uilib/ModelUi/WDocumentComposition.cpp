/*
 * Feeds the composition table from the change notifications of the composition it shows. Each
 * handler first updates the tiles, for documents and assemblies only, and then offers the change,
 * whatever its item, to the table so that it can follow undo and redo. Both steps ignore any
 * source but the data object on show, and the second also ignores calls made off this object's
 * thread.
 */
#include "ModelUi/WDocumentComposition.h"

#include "Model/MDocumentComposition.h"
#include "ModelUi/UiDocumentComposition.h"
#include "Reflection/ClassDefinition.h"

#include <QThread>

namespace ModelUi {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(WDocumentComposition, "WContainerWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NModel::MDocumentComposition::Class());)

CoreUi::UiContainerWidget* WDocumentComposition::newUiContainerWidget()
{
    return new UiDocumentComposition();
}

std::shared_ptr<NModel::MDocumentComposition> WDocumentComposition::getComposition()
{
    return NModel::MDocumentComposition::Cast(getDataObject());
}

std::shared_ptr<IContainer> WDocumentComposition::getContainer()
{
    auto composition = getComposition();
    // With no composition, or when its assemblies are no IContainer, the result is null.
    return composition ? std::dynamic_pointer_cast<IContainer>(composition->getAssemblies()) : nullptr;
}

bool WDocumentComposition::passes(const MObject::Shared& source, const MObject::Shared& item)
{
    // The source is compared by identity, and a null one is refused first, so a missing data
    // object matches nothing.
    if (!item || !source || source != getDataObject())
        return false;
    auto type = item->getType();
    return type && (type->is(NModel::MDocument::Class()) || type->is(NModel::MDocumentAssembly::Class()));
}

void WDocumentComposition::followStep(const MObject::Shared& source, const MObject::Shared& container,
                                      const MObject::Shared& item)
{
    // An undo or redo replays on the GUI thread, where the table lives. The handlers come here after the
    // table's own reaction to the change, so that a document put back has its tile by then.
    if (!source || source != getDataObject() || QThread::currentThread() != thread())
        return;
    // A widget that is missing or of another class makes the cast null, and the step is dropped.
    if (auto* table = qobject_cast<UiDocumentComposition*>(getUiContainerWidget()))
        table->followHistoryStep(container, item);
}

bool WDocumentComposition::handleChange(const MObject::Shared& source, const MObject::Shared& container,
                                        const std::string& key, const MObject::Shared& item)
{
    // An item of another type skips the tile update but still reaches followStep below.
    if (item && passes(source, item))
        onDataItemChanged(key, item);
    followStep(source, container, item);
    // The result tells whether there was an item, not whether a tile was updated: an item from a
    // foreign source also gives true.
    return item != nullptr;
}

bool WDocumentComposition::handleInsert(const MObject::Shared& source, const MObject::Shared& container,
                                        uint64_t position, const std::string& key,
                                        const MObject::Shared& item)
{
    if (item && passes(source, item))
        onDataItemAdded(position, key, item);
    followStep(source, container, item);
    return item != nullptr;
}

bool WDocumentComposition::handleRemove(const MObject::Shared& source, const MObject::Shared& container,
                                        const std::string& key, const MObject::Shared& item)
{
    if (item && passes(source, item))
        onDataItemRemoved(key, item);
    followStep(source, container, item);
    return item != nullptr;
}

} // namespace ModelUi
