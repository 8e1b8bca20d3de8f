#pragma once

#include "CoreUi/UiThumbnail.h"
#include "MediaUi/WImageRenderer.h"
#include "MediaUi/WMediaDocumentThumbnail.h"

#include <QImage>

namespace NProcess {
class MOperation;
}

namespace MediaUi {

using NReflection::MObject;

// The picture of a media document or media object, rendered by the thumbnail operation that the media
// channel's type is associated with, on the model's task queue, and painted centred once it arrives.
// GUI thread only; the renders run on the queue's worker.
class UiMediaDocumentThumbnail : public CoreUi::UiThumbnail
{
    Q_OBJECT

public:
    explicit UiMediaDocumentThumbnail(QWidget* parent = nullptr) : CoreUi::UiThumbnail(parent) {}
    ~UiMediaDocumentThumbnail() override;

    // Queues a render of the object's first channel at the size; the widget takes that size. Nothing
    // happens without a queue, for an object without a channel, or without a thumbnail operation type.
    void render(const std::shared_ptr<NProcess::MTaskQueue>& taskQueue, const MObject::Shared& object,
                int width, int height, uint64_t resizeType) override;
    bool hasImage() const override { return !m_image.isNull(); }

    const QImage& getImage() const { return m_image; }
    WImageRenderer::Shared getRenderer() const { return m_renderer; }

    // The operation a render would run for the object; null when there is none. Exposed for the views
    // that show what a thumbnail would be made of.
    std::shared_ptr<NProcess::MOperation> createThumbnailOperation(const MObject::Shared& object, int width,
                                                                   int height, uint64_t resizeType,
                                                                   MObject::Shared& channel,
                                                                   std::string& name) const;

public slots:
    bool updateImage(const MImageShared& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WImageRenderer::Shared m_renderer;
    QImage m_image;
};

} // namespace MediaUi
