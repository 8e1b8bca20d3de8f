#pragma once

#include "CoreUi/WWidget.h"

class QTimer;

namespace NModel {
class MDocument;
}

namespace ModelUi {

// The descriptor of one document's tile in the composition table. It passes the document's changes on
// at once only when the last one it passed on is older than the change interval; sooner changes wait for
// the next tick of one timer that all tiles share, or until the document has stayed unchanged for the
// settle interval, so that the last change of an edit (an undo, a typed value) shows soon while a stream
// of changes (a slider's drag) is passed on once an interval.
class WDocumentAssemblyItem : public CoreUi::WWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WDocumentAssemblyItem, CoreUi::WWidget, ZAVREK_NO_FIELDS)

public:
    static constexpr int ChangeInterval = 5000;
    // How long a document stays unchanged before a change held back by the interval is passed on.
    static constexpr int SettleInterval = 500;

    bool initialize() override;

    // The process-wide heartbeat of every tile, made and started on first use.
    static QTimer* heartbeatTimer();

    std::shared_ptr<NModel::MDocument> getDocument();
    void setChangeInterval(int milliseconds) { m_changeInterval = milliseconds; }
    void setSettleInterval(int milliseconds) { m_settleInterval = milliseconds; }

    bool handleChange(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;
    bool handleInsert(const MObject::Shared& source, const MObject::Shared& container, uint64_t position,
                      const std::string& key, const MObject::Shared& item) override;
    bool handleRemove(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;

protected:
    CoreUi::UiWidget* newQWidget() override;

private:
    bool documentChanged(const MObject::Shared& source);

    int m_changeInterval = ChangeInterval;
    int m_settleInterval = SettleInterval;
    QTimer* m_settle = nullptr;
};

} // namespace ModelUi
