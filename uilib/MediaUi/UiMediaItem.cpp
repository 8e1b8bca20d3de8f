/*
 * Lays out one media row in a grid: the thumbnail in column 0 over both rows, the icon in column
 * 1, and the name above the description in column 2. initialize has to run first, as doUpdate and
 * updateImage do nothing without the grid. doUpdate replaces the row's widgets and starts the
 * thumbnail's render; the arrival of its image makes updateImage add the description. A left press
 * packs the same media object into a drag.
 */
#include "MediaUi/UiMediaItem.h"

#include "Controls/DragPayload.h"
#include "CoreUi/WSelectionManager.h"
#include "Media/MMedia.h"
#include "MediaUi/UiMediaDocumentThumbnail.h"
#include "MediaUi/WMediaDocumentThumbnail.h"
#include "Model/MModel.h"
#include "Model/MModelLibrary.h"

#include <QDrag>
#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>

namespace MediaUi {

using namespace NReflection;

bool UiMediaItem::initialize()
{
    CoreUi::UiEntityWidget::initialize();
    m_grid = new QGridLayout();
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setContentsMargins(3, 3, 3, 3);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumHeight(50);
    setLayout(m_grid);
    return true;
}

std::shared_ptr<NMedia::MMedia> UiMediaItem::getMedia() const
{
    auto descriptor = getMediaItem();
    return descriptor ? descriptor->getMedia() : nullptr;
}

QLabel* UiMediaItem::getNameLabel() const
{
    return m_nameLabel;
}

QLabel* UiMediaItem::getIconLabel() const
{
    return m_iconLabel;
}

QLabel* UiMediaItem::getDescriptionLabel() const
{
    return m_descriptionLabel;
}

UiMediaDocumentThumbnail* UiMediaItem::getThumbnail() const
{
    return m_thumbnail;
}

void UiMediaItem::clearRow()
{
    // The guarded pointers read as null once their widget is destroyed, so a part that is already
    // gone, or was never made, is skipped.
    for (QWidget* widget :
         {static_cast<QWidget*>(m_iconLabel.data()), static_cast<QWidget*>(m_nameLabel.data()),
          static_cast<QWidget*>(m_descriptionLabel.data()), static_cast<QWidget*>(m_thumbnail.data())})
        if (widget) {
            // deleteLater keeps the widget alive until control is back in the event loop. Taking
            // it out of the grid and hiding it now keeps it from sharing a cell with its
            // successor.
            if (m_grid)
                m_grid->removeWidget(widget);
            widget->hide();
            widget->deleteLater();
        }
    // The pointers would stay set until the deferred deletion. updateImage would then take the old
    // description label for a current one and add none to the rebuilt row.
    m_iconLabel.clear();
    m_nameLabel.clear();
    m_descriptionLabel.clear();
    m_thumbnail.clear();
}

bool UiMediaItem::doUpdate(const MObject::Shared&)
{
    resetState();
    // Tested before clearRow, so a row that has lost its media object keeps what it shows.
    auto media = getMedia();
    if (!media || !m_grid)
        return false;
    clearRow();
    QIcon icon;
    if (auto descriptor = getMediaItem(); descriptor && descriptor->getIcon(icon) && !icon.isNull()) {
        m_iconLabel = new QLabel(this);
        m_iconLabel->setStyleSheet("margin-left:5; margin-top:5");
        m_iconLabel->setPixmap(icon.pixmap(16, 16, QIcon::Normal, QIcon::Off));
        m_iconLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        m_grid->addWidget(m_iconLabel, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignTop);
    }
    m_nameLabel = new QLabel(QString::fromStdString(media->getNameValue()), this);
    m_nameLabel->setObjectName("normal-hi");
    m_nameLabel->setStyleSheet("font-weight:bold; margin:5");
    m_nameLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Minimum);
    m_grid->addWidget(m_nameLabel, 0, 2, 1, 1, Qt::AlignLeft | Qt::AlignTop);

    auto thumbnailDescriptor = WMediaDocumentThumbnail::Create();
    // The cast gives null for any other kind of widget. The row then has no picture and gets no
    // description either, since that waits for an image.
    m_thumbnail = qobject_cast<UiMediaDocumentThumbnail*>(thumbnailDescriptor->createQObject(true));
    if (m_thumbnail) {
        m_thumbnail->setParent(this);
        // This frame size lasts only while nothing can be rendered: a render that finds an
        // operation fixes the widget at ThumbnailSize, 48 instead of 50.
        m_thumbnail->setFixedSize(ThumbnailFrame, ThumbnailFrame);
        // The widget's own model comes first, then the one of the library that holds the media
        // object. With neither there is no task queue, and the thumbnail stays empty.
        std::shared_ptr<NModel::MModel> model = getModel();
        if (!model)
            if (auto library = media->getModelLibrary())
                model = library->getModel();
        if (model) {
            m_thumbnail->render(model->getTaskQueue(), media, ThumbnailSize, ThumbnailSize, 1);
            // The renderer is still null when the model has no task queue, as render then returns
            // before making one.
            if (auto renderer = m_thumbnail->getRenderer())
                connect(renderer.get(), &WImageRenderer::imageReady, this, &UiMediaItem::updateImage,
                        Qt::UniqueConnection);
        }
        m_grid->addWidget(m_thumbnail, 0, 0, 2, 1, Qt::AlignCenter);
    }
    return true;
}

bool UiMediaItem::updateImage(const MImageShared&)
{
    // The image itself is not used here, only the fact that it came. A second image for the same
    // row finds the label and adds nothing.
    if (m_descriptionLabel || !m_grid)
        return true;
    auto descriptor = getMediaItem();
    m_descriptionLabel =
        new QLabel(descriptor ? QString::fromStdString(descriptor->getDescription()) : QString(), this);
    m_descriptionLabel->setObjectName("normal-lo");
    m_descriptionLabel->setStyleSheet("margin-left:5");
    m_descriptionLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Minimum);
    m_grid->addWidget(m_descriptionLabel, 1, 2, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    return true;
}

QMimeData* UiMediaItem::createDragData() const
{
    auto media = getMedia();
    if (!media)
        return nullptr;
    // The caller owns the returned data; mousePressEvent passes it on to the QDrag, which takes
    // ownership.
    auto* data = new QMimeData();
    CoreUi::DragPayload::put(
        data, CoreUi::DragPayload::encodeObject(media, QString::fromStdString(media->getNameValue())));
    return data;
}

void UiMediaItem::mousePressEvent(QMouseEvent* event)
{
    // buttons holds every button that is down, so a left press while the right button is held goes
    // to the base class and starts no drag.
    if (event->buttons() != Qt::LeftButton) {
        CoreUi::UiEntityWidget::mousePressEvent(event);
        return;
    }
    QMimeData* data = createDragData();
    if (!data)
        return;
    // Not deleted here: Qt disposes of the drag object itself. The row is its source, which is
    // what a drop target gets to see.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    if (m_nameLabel) {
        // Shrinks or grows the label to its text first, so that the grabbed picture under the
        // cursor shows the name at its full size.
        m_nameLabel->adjustSize();
        drag->setPixmap(m_nameLabel->grab());
    }
    // Blocks until the drag ends; copy is the action proposed by default.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

} // namespace MediaUi
