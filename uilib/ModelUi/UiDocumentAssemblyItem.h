#pragma once

#include "CoreUi/UiWidget.h"
#include "ModelUi/WDocumentAssemblyItem.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QTimer>

class QLabel;
class QMimeData;
class QToolBar;

namespace CoreUi {
class UiThumbnail;
}

namespace ModelUi {

using NReflection::MObject;

// A 150 by 100 tile filled by one document's thumbnail, with a toolbar over its top while the pointer is
// over it or it is selected: the document's name and an "FX" button for the menu of operations and
// presets to add. Operations and presets dropped on it are applied to the document. A thumbnail that
// shows an image is rendered again at most once per refresh interval; a change that comes sooner is
// kept and refreshes the tile when the interval is over. GUI thread only.
class UiDocumentAssemblyItem : public CoreUi::UiWidget
{
    Q_OBJECT

public:
    static constexpr int TileWidth = 150;
    static constexpr int TileHeight = 100;
    static constexpr int RefreshInterval = 5000;

    explicit UiDocumentAssemblyItem(QWidget* parent = nullptr);

    bool initialize() override;
    bool doUpdate(const MObject::Shared& object) override;
    void onSelected() override;
    void onDeselected() override;

    virtual WDocumentAssemblyItem::Shared getDocumentAssemblyItem() const
    {
        return std::dynamic_pointer_cast<WDocumentAssemblyItem>(getWidget());
    }
    // Refreshes the tile when its thumbnail has no image yet; true when it did.
    virtual bool refreshIfEmpty(const MObject::Shared& object);

    std::shared_ptr<NModel::MDocument> getDocument() const;
    bool createThumbnail(const std::shared_ptr<NModel::MDocument>& document);
    void showToolbar();
    void hideToolbar();

    void setRenderEnabled(bool on) { m_renderEnabled = on; }
    bool isRenderEnabled() const { return m_renderEnabled; }
    void setRefreshInterval(int milliseconds) { m_refreshInterval = milliseconds; }
    CoreUi::UiThumbnail* getThumbnail() const;
    QToolBar* getToolbar() const { return m_toolbar; }
    QLabel* getNameLabel() const { return m_nameLabel; }
    // A refused change that waits for the end of the refresh interval.
    bool isRefreshPending() const { return m_pendingRefresh.isActive(); }
    // What a drop from the source does: the tile's document becomes the selected one, so that its
    // properties show what the drop adds, and the source's action runs on it; true when it ran.
    bool dropFrom(QObject* source, const QMimeData* data);

public slots:
    void showOperationsPopup();

signals:
    void documentSelected(CoreUi::UiWidget* widget);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void paintSelection(const QColor& color);

    QToolBar* m_toolbar = nullptr;
    QWidget* m_thumbnail = nullptr;
    QLabel* m_nameLabel = nullptr;
    QElapsedTimer m_refreshClock;
    QTimer m_pendingRefresh;
    // The refused change's own refresh, which the interval does not refuse again.
    bool m_refreshDue = false;
    QPoint m_pressPosition;
    bool m_pressed = false;
    bool m_renderEnabled = false;
    int m_refreshInterval = RefreshInterval;
};

} // namespace ModelUi
