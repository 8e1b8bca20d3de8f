/*
 * Turns a media object into a queued render and paints the image that comes back. render builds
 * the operation, bundles it with the channel and a controller into a task and gives that to the
 * renderer, whose imageReady signal later brings the image to updateImage. There it is converted
 * into m_image, which paintEvent draws. m_image also steers the next render: while it is null, the
 * operation may use the cache.
 */
#include "MediaUi/UiMediaDocumentThumbnail.h"

#include "Media/MComposedMediaChannels.h"
#include "Media/MImage.h"
#include "Media/MMedia.h"
#include "Media/MMediaDocument.h"
#include "MediaUi/ImageRenderController.h"
#include "MediaUi/QImageConversion.h"
#include "Process/MOperation.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Process/MParameter.h"
#include "Process/MTaskQueue.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MEntity.h"
#include "Reflection/MIndex.h"
#include "Reflection/MInteger.h"
#include "Reflection/MObjectFactory.h"

#include <QPainter>

namespace MediaUi {

using namespace NReflection;

UiMediaDocumentThumbnail::~UiMediaDocumentThumbnail() = default;

namespace {
std::string uuidText(const std::shared_ptr<MEntity>& entity)
{
    auto uuid = entity->getUUID();
    return uuid ? uuid->toString() : std::string();
}
} // namespace

std::shared_ptr<NProcess::MOperation>
UiMediaDocumentThumbnail::createThumbnailOperation(const MObject::Shared& object, int width, int height,
                                                   uint64_t resizeType, MObject::Shared& channel,
                                                   std::string& name) const
{
    // Cleared first, so that the channel alone tells further down whether the object gave
    // something to render. The name is left as the caller passed it when no object is recognised.
    channel = nullptr;
    if (!object)
        return nullptr;
    // A document that is not a media document leaves the channel null and so ends in a null
    // operation; it is not tried as a media object.
    if (object->getType()->is(NModel::MDocument::Class())) {
        if (auto document = NMedia::MMediaDocument::Cast(object)) {
            channel = NMedia::MDocumentMediaChannel::Create(document);
            name = uuidText(document);
        }
    } else if (auto media = NMedia::MMedia::Cast(object)) {
        channel = media->getChannel(0);
        name = uuidText(media);
    }
    if (!channel)
        return nullptr;
    // The base type is looked up by name, and the type to create comes from the channel's own
    // type, so different channel types can bring different operations. A missing link at any of
    // these steps gives null.
    auto base = MObjectFactory::findClass("MMediaChannelThumbnail");
    auto type = base ? channel->getType()->getAssociateOfTypeRec(base) : nullptr;
    auto operation = type ? NProcess::MOperation::Cast(type->createObject()) : nullptr;
    if (!operation)
        return nullptr;
    // Only a thumbnail that shows nothing yet may be answered from the cache: a later render is asked
    // for because the object changed.
    (void)operation->setField("UseCache", MBoolean::Create(!hasImage()));
    // Each of the three parameters is optional: an operation type without one of them is used all
    // the same.
    if (auto parameter = operation->getParameter("Width"))
        (void)parameter->setDataObject(MInteger::Create(width));
    if (auto parameter = operation->getParameter("Height"))
        (void)parameter->setDataObject(MInteger::Create(height));
    if (auto parameter = operation->getParameter("ResizeType"))
        (void)parameter->setDataObject(MIndex::Create(resizeType));
    return operation;
}

void UiMediaDocumentThumbnail::render(const std::shared_ptr<NProcess::MTaskQueue>& taskQueue,
                                      const MObject::Shared& object, int width, int height,
                                      uint64_t resizeType)
{
    if (!taskQueue || !object)
        return;
    // Made on the first render and then kept, so the connection exists once and an image reaches
    // updateImage once.
    if (!m_renderer) {
        m_renderer = WImageRenderer::Create(taskQueue);
        connect(m_renderer.get(), &WImageRenderer::imageReady, this, &UiMediaDocumentThumbnail::updateImage);
    }
    MObject::Shared channel;
    std::string name;
    auto operation = createThumbnailOperation(object, width, height, resizeType, channel, name);
    if (!operation)
        return;
    // The size is fixed only when there is an operation to run; a render that ends earlier leaves
    // the widget's size alone.
    setFixedSize(width, height);
    auto context = NProcess::MOperationContext::Create(nullptr, nullptr, nullptr, nullptr);
    (void)context->addContextItem(channel);
    (void)context->addContextItem(MIndex::Create(uint64_t(0)));
    (void)context->setFrameScaleValue(0.25f);
    // The task bears the object's UUID text as its name, so a newer render of the same object
    // replaces one that still waits instead of running after it.
    auto task = NProcess::MOperationTask::Create(operation, ImageRenderController::Create(m_renderer),
                                                 context, taskQueue, name);
    task->setFromToPass(0, 1);
    m_renderer->queueTask(task);
}

bool UiMediaDocumentThumbnail::updateImage(const MImageShared& image)
{
    if (!image)
        return true;
    // Converted into a local first: when the size is zero or the conversion refuses the image, the
    // picture shown before stays.
    QImage converted(int(image->getWidth()), int(image->getHeight()), QImage::Format_ARGB32);
    if (converted.isNull() || !NImage::imageToArgb32(image, converted))
        return true;
    m_image = std::move(converted);
    repaint();
    return true;
}

void UiMediaDocumentThumbnail::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    // Centres the picture, moved one pixel up and left: an image of 40 x 20 in a widget of 48 x 48
    // is drawn at (3, 13).
    const QRect area = rect();
    painter.drawImage(
        QPoint((area.width() - m_image.width()) / 2 - 1, (area.height() - m_image.height()) / 2 - 1),
        m_image);
}

} // namespace MediaUi
