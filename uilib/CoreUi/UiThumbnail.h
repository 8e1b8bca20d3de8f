#pragma once

#include "CoreUi/UiObject.h"
#include "CoreUi/WThumbnail.h"

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <string>

namespace NProcess {
class MTaskQueue;
}

namespace CoreUi {

// The interface every preview offers to the views: a name, a selection colour, a render request through
// the model's task queue and whether an image is there yet. The base draws nothing.
class UiThumbnail : public QWidget, public UiObject
{
    Q_OBJECT
    Q_INTERFACES(CoreUi::UiObject)

public:
    explicit UiThumbnail(QWidget* parent = nullptr) : QWidget(parent) {}
    ~UiThumbnail() override;

    MObject::Shared getObject() const override { return m_thumbnail; }

    virtual void setThumbnail(const WThumbnail::Shared& thumbnail);
    virtual WThumbnail::Shared getThumbnail() const { return m_thumbnail; }
    virtual void setName(const std::string&) {}
    virtual void setColor(const QColor& color) { m_color = color; }
    virtual QColor getColor() const { return m_color; }
    virtual void render(const std::shared_ptr<NProcess::MTaskQueue>&, const MObject::Shared&, int, int,
                        uint64_t)
    {
    }
    virtual bool hasImage() const { return false; }

private:
    WThumbnail::Shared m_thumbnail;
    QColor m_color;
};

} // namespace CoreUi
