#pragma once

#include "CoreUi/UiEntityWidget.h"
#include "MediaUi/WImageRenderer.h"
#include "MediaUi/WMediaItem.h"

#include <QPointer>

class QGridLayout;
class QLabel;
class QMimeData;

namespace MediaUi {

class UiMediaDocumentThumbnail;

using NReflection::MObject;

// One media row: its rendered thumbnail, its icon, its name in bold and, once the thumbnail has an
// image, its description. A press of the left button alone drags the media object. GUI thread only.
class UiMediaItem : public CoreUi::UiEntityWidget
{
    Q_OBJECT

public:
    static constexpr int ThumbnailSize = 48;
    static constexpr int ThumbnailFrame = 50;

    explicit UiMediaItem(QWidget* parent = nullptr) : CoreUi::UiEntityWidget(parent) {}

    bool initialize() override;
    bool doUpdate(const MObject::Shared& object) override;

    virtual WMediaItem::Shared getMediaItem() const
    {
        return std::dynamic_pointer_cast<WMediaItem>(getWidget());
    }
    std::shared_ptr<NMedia::MMedia> getMedia() const;
    // The payload of a drag of this row's media object; null without one.
    QMimeData* createDragData() const;

    QLabel* getNameLabel() const;
    QLabel* getIconLabel() const;
    QLabel* getDescriptionLabel() const;
    UiMediaDocumentThumbnail* getThumbnail() const;

public slots:
    bool updateImage(const MImageShared& theImage);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void clearRow();

    QGridLayout* m_grid = nullptr;
    QPointer<QLabel> m_nameLabel;
    QPointer<QLabel> m_iconLabel;
    QPointer<QLabel> m_descriptionLabel;
    QPointer<UiMediaDocumentThumbnail> m_thumbnail;
};

} // namespace MediaUi
