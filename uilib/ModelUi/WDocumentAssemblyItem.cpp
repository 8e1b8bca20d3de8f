/*
 * Passes changes of one document on to its tile, but spaced out, so that a burst of edits does not
 * cause an update for each. The three handlers feed documentChanged, which notifies with an
 * interval and, if the change is held back, starts a timer of its own. That timer and the
 * heartbeat shared by the tiles can both deliver the held change.
 */
#include "ModelUi/WDocumentAssemblyItem.h"

#include "Model/MDocument.h"
#include "ModelUi/UiDocumentAssemblyItem.h"
#include "Reflection/ClassDefinition.h"

#include <QTimer>

namespace ModelUi {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(WDocumentAssemblyItem, "WWidget", ZAVREK_NO_FIELDS)

bool WDocumentAssemblyItem::initialize()
{
    CoreUi::WWidget::initialize();
    CoreUi::connectHeartbeat(heartbeatTimer(), this);
    return true;
}

QTimer* WDocumentAssemblyItem::heartbeatTimer()
{
    // Made on the first call and shared by every item after that. It has no parent and is never
    // deleted, so it outlives the individual items.
    static QTimer* timer = [] {
        auto* made = new QTimer();
        made->setInterval(ChangeInterval);
        made->start();
        return made;
    }();
    return timer;
}

CoreUi::UiWidget* WDocumentAssemblyItem::newQWidget()
{
    return new UiDocumentAssemblyItem();
}

std::shared_ptr<NModel::MDocument> WDocumentAssemblyItem::getDocument()
{
    return NModel::MDocument::Cast(getDataObject());
}

bool WDocumentAssemblyItem::documentChanged(const MObject::Shared& source)
{
    if (!source || source != getDataObject())
        return false;
    notifyObjectChanged(m_changeInterval);
    // Asked only after notifying, because that call decides whether the change is held back.
    if (!isChangePending())
        return true;
    if (!m_settle) {
        m_settle = new QTimer(this);
        m_settle->setSingleShot(true);
        // The shared heartbeat's own delivery: the held-back change, if it is still held back.
        connect(m_settle, &QTimer::timeout, this, [this] { QMetaObject::invokeMethod(this, "heartbeat"); });
    }
    // Starting again restarts the countdown, so it ends one settle interval after the last held
    // change: with an interval of 100 ms and held changes at 0, 60 and 120, it fires at 220.
    m_settle->start(m_settleInterval);
    return true;
}

bool WDocumentAssemblyItem::handleChange(const MObject::Shared& source, const MObject::Shared&,
                                         const std::string&, const MObject::Shared&)
{
    return documentChanged(source);
}

bool WDocumentAssemblyItem::handleInsert(const MObject::Shared& source, const MObject::Shared&, uint64_t,
                                         const std::string&, const MObject::Shared&)
{
    return documentChanged(source);
}

bool WDocumentAssemblyItem::handleRemove(const MObject::Shared& source, const MObject::Shared&,
                                         const std::string&, const MObject::Shared&)
{
    return documentChanged(source);
}

} // namespace ModelUi
