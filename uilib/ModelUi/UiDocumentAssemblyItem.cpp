/*
 * Shows one document as a thumbnail tile and limits how often its picture is rendered. Refreshes
 * go through doUpdate(), which makes the thumbnail on first use, turns away a change that comes
 * too soon and leaves m_pendingRefresh to bring it back. Rendering also waits for
 * setRenderEnabled(), which the composition calls for the tiles in view. The toolbar is built by
 * showToolbar() and thrown away by hideToolbar(), so m_toolbar and m_nameLabel are null in
 * between.
 */
#include "ModelUi/UiDocumentAssemblyItem.h"
#include "Controls/IconBundle.h"

#include "CoreUi/UiContainerWidget.h"
#include "CoreUi/UiThumbnail.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WThumbnail.h"
#include "Model/MDocument.h"
#include "Model/MModel.h"
#include "ModelUi/OperationDropTarget.h"
#include "Reflection/AttributeKeys.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace ModelUi {

using namespace NReflection;

namespace {
const QColor SelectedColor(160, 204, 42, 255);
const QColor PlainColor(0, 0, 0, 255);
} // namespace

UiDocumentAssemblyItem::UiDocumentAssemblyItem(QWidget* parent) : CoreUi::UiWidget(parent)
{
    setAcceptDrops(true);
    m_pendingRefresh.setSingleShot(true);
    // The wait may be shorter than what is left of the interval, because doUpdate() caps it at
    // SettleInterval. The flag lets this call past the interval check, which would otherwise
    // refuse it again.
    connect(&m_pendingRefresh, &QTimer::timeout, this, [this] {
        m_refreshDue = true;
        doUpdate(nullptr);
    });
}

bool UiDocumentAssemblyItem::initialize()
{
    CoreUi::UiWidget::initialize();
    m_refreshClock.start();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignCenter);
    setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    // The composition takes the size of the column and of the first row from the tile, so the size
    // is fixed before the tile is placed.
    setFixedSize(TileWidth, TileHeight);
    setMinimumHeight(TileHeight);
    return true;
}

std::shared_ptr<NModel::MDocument> UiDocumentAssemblyItem::getDocument() const
{
    auto descriptor = getDocumentAssemblyItem();
    return descriptor ? descriptor->getDocument() : nullptr;
}

CoreUi::UiThumbnail* UiDocumentAssemblyItem::getThumbnail() const
{
    // Null both before the thumbnail is made and when the factory gave a widget of another type.
    return qobject_cast<CoreUi::UiThumbnail*>(m_thumbnail);
}

// The argument is unused, which is why callers can pass null: the document comes from the
// descriptor.
bool UiDocumentAssemblyItem::doUpdate(const MObject::Shared&)
{
    auto document = getDocument();
    if (!document)
        return false;
    if (!m_thumbnail)
        (void)createThumbnail(document);
    CoreUi::UiThumbnail* thumbnail = getThumbnail();
    // Read and cleared in one step, so that the exemption holds for a single call.
    const bool due = std::exchange(m_refreshDue, false);
    // A change is refused while a picture is showing and the interval still runs: at the default
    // 5000 ms, a change 1200 ms after the last refresh leaves 3800 ms, and the timer waits that
    // long or SettleInterval, whichever is less. The lower bound of 1 covers a clock that passes
    // the interval between the two readings. A running timer is not restarted, so a stream of
    // changes cannot keep pushing the refresh back.
    if (!due && thumbnail && thumbnail->hasImage() && m_refreshClock.isValid() &&
        m_refreshClock.elapsed() < m_refreshInterval) {
        // Refused for now, not dropped: the last change of a burst must still reach the picture. The
        // descriptor passes on a stream of changes once an interval and a lone change once the document
        // has settled, which is soon enough to show.
        if (!m_pendingRefresh.isActive())
            m_pendingRefresh.start(int(std::clamp<qint64>(m_refreshInterval - m_refreshClock.elapsed(), 1,
                                                          WDocumentAssemblyItem::SettleInterval)));
        return false;
    }
    // This refresh already shows what a waiting one would have shown.
    m_pendingRefresh.stop();
    const std::string name = document->getNameValue();
    if (thumbnail) {
        auto model = const_cast<UiDocumentAssemblyItem*>(this)->getModel();
        // Without a model, or before the tile has come into view, the name and the color are still
        // brought up to date.
        if (model && m_renderEnabled)
            thumbnail->render(model->getTaskQueue(), document, TileWidth, TileHeight, 0);
        thumbnail->setName(name);
        if (isSelected())
            thumbnail->setColor(SelectedColor);
    }
    if (m_nameLabel)
        m_nameLabel->setText(QString::fromStdString(name));
    // Refused changes have returned above, so they do not lengthen the wait.
    m_refreshClock.restart();
    return true;
}

bool UiDocumentAssemblyItem::refreshIfEmpty(const MObject::Shared& object)
{
    auto document = getDocument();
    if (!document)
        return false;
    if (!m_thumbnail)
        (void)createThumbnail(document);
    CoreUi::UiThumbnail* thumbnail = getThumbnail();
    // Without an image the interval check in doUpdate() does not apply, so the call below is not
    // put off.
    if (thumbnail && thumbnail->hasImage())
        return false;
    (void)doUpdate(object);
    return true;
}

bool UiDocumentAssemblyItem::createThumbnail(const std::shared_ptr<NModel::MDocument>& document)
{
    m_thumbnail = CoreUi::WObjectFactory::Singleton()->createWidgetForObject(
        document, Attribute::UIThumbnailWidget, CoreUi::WThumbnail::Class());
    if (!m_thumbnail)
        return false;
    m_thumbnail->setParent(this);
    // The thumbnail gets its own layout, into which showToolbar() puts the toolbar so that it lies
    // over the picture.
    auto* inner = new QVBoxLayout(m_thumbnail);
    inner->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    // This is the layout made by initialize(), which must have run before.
    layout()->addWidget(m_thumbnail);
    return true;
}

void UiDocumentAssemblyItem::showToolbar()
{
    // Both the pointer and the selection ask for the toolbar; the second request finds it there.
    if (m_toolbar || !m_thumbnail)
        return;
    m_toolbar = new QToolBar(m_thumbnail);
    m_toolbar->setObjectName("assembly-item-toolbar");
    m_toolbar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_toolbar->setFixedSize(m_thumbnail->width(), 20);
    auto document = getDocument();
    if (!document) {
        m_toolbar->hide();
        return;
    }
    const QString name = QString::fromStdString(document->getNameValue());
    m_nameLabel = new QLabel(name, m_toolbar);
    m_nameLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_nameLabel->setObjectName("small-hi-bold");
    m_toolbar->addWidget(m_nameLabel);
    QIcon icon;
    for (QIcon::State state : {QIcon::Off, QIcon::On})
        IconBundle::addPicture(icon, QStringLiteral(":/icons/icons/puzzle.png"), QIcon::Normal, state);
    auto* button = new QToolButton(m_toolbar);
    button->setObjectName("assembly-item-toolbutton");
    button->setIcon(icon);
    button->setText(name + " FX");
    connect(button, &QToolButton::clicked, this, &UiDocumentAssemblyItem::showOperationsPopup);
    m_toolbar->addWidget(button);
    m_thumbnail->layout()->addWidget(m_toolbar);
    m_toolbar->show();
}

void UiDocumentAssemblyItem::hideToolbar()
{
    if (!m_toolbar)
        return;
    // takeAt() hands over the layout item, which has to be deleted here; the toolbar widget itself
    // lives on. Its deletion is deferred to the event loop, since the call may come from a signal
    // of its own button, while the pointers are cleared at once so that showToolbar() can build a
    // new one.
    if (QLayout* inner = m_thumbnail ? m_thumbnail->layout() : nullptr) {
        const int at = inner->indexOf(m_toolbar);
        if (at >= 0)
            delete inner->takeAt(at);
    }
    m_toolbar->hide();
    m_toolbar->deleteLater();
    m_toolbar = nullptr;
    m_nameLabel = nullptr;
}

void UiDocumentAssemblyItem::paintSelection(const QColor& color)
{
    if (CoreUi::UiThumbnail* thumbnail = getThumbnail()) {
        thumbnail->setColor(color);
        thumbnail->repaint();
    }
}

void UiDocumentAssemblyItem::onSelected()
{
    paintSelection(SelectedColor);
    showToolbar();
}

void UiDocumentAssemblyItem::onDeselected()
{
    paintSelection(PlainColor);
    hideToolbar();
}

void UiDocumentAssemblyItem::showOperationsPopup()
{
    // Receivers may change the selection, and with it the toolbar, so the toolbar is tested after
    // the signal.
    emit documentSelected(this);
    if (!m_toolbar)
        return;
    const QList<QAction*> actions = OperationDropTarget::addActions(this);
    const QPoint corner = mapToGlobal(m_toolbar->pos()) + QPoint(m_toolbar->width(), 0);
    (void)OperationDropTarget::execAddMenu(actions, corner);
}

void UiDocumentAssemblyItem::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    m_pressPosition = event->pos();
}

void UiDocumentAssemblyItem::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    if (event->button() == Qt::RightButton) {
        emit rightClicked(event);
    } else if (event->button() == Qt::LeftButton) {
        emit leftClicked(event);
        emit documentSelected(this);
    }
}

void UiDocumentAssemblyItem::enterEvent(QEnterEvent*)
{
    showToolbar();
}

void UiDocumentAssemblyItem::leaveEvent(QEvent*)
{
    // A selected tile keeps its toolbar until onDeselected() removes it.
    if (!isSelected())
        hideToolbar();
}

void UiDocumentAssemblyItem::dragEnterEvent(QDragEnterEvent* event)
{
    OperationDropTarget::dragEnterEvent(event, getDocument());
}

void UiDocumentAssemblyItem::dragMoveEvent(QDragMoveEvent* event)
{
    event->accept();
}

void UiDocumentAssemblyItem::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->ignore();
}

bool UiDocumentAssemblyItem::dropFrom(QObject* source, const QMimeData* data)
{
    // Tested before anything changes, so that a drag with nothing to apply does not move the
    // selection.
    if (!OperationDropTarget::findSourceAction(source, data))
        return false;
    // A tile outside a container skips the selection and still takes the drop.
    if (auto* container =
            qobject_cast<CoreUi::UiContainerWidget*>(findParentOfClass(this, "CoreUi::UiContainerWidget")))
        (void)container->selectItemWidget(this);
    return OperationDropTarget::drop(this, source, data);
}

void UiDocumentAssemblyItem::dropEvent(QDropEvent* event)
{
    if (dropFrom(event->source(), event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace ModelUi
