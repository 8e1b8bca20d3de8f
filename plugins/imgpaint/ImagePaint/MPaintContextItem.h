#pragma once

#include "Reflection/MPointer.h"

#include <QImage>

#include <memory>
#include <utility>

namespace NImage {

// A context item that owns the Qt object it points to (a drawing image, a painter, a layer or mask Qt
// image): the object goes with the item, when the item is replaced in its context and when the context
// itself goes at the end of the task. To every reader it is the plain address an MPointer holds.
//
// An item may keep another item's object alive as long as it lives: a painter keeps the image it paints
// on, so a replaced drawing image never leaves a painter on freed memory.
//
// An item that holds a paint device also keeps it as a QPaintDevice, so that a reader can ask what kind
// of device it is: the drawing image of the paint passes, or the printer of a print job, which nobody else
// owns and which is never to be read as an image.
class MPaintContextItem : public NReflection::MPointer
{
    ZAVREK_UNREGISTERED_CLASS(MPaintContextItem, NReflection::MPointer,
                              // Released after Owned: a member declared first is destroyed last.
                              std::shared_ptr<void> KeptAlive;
                              std::shared_ptr<void> Owned; QPaintDevice* Device = nullptr;)

public:
    template <class T>
    static Shared Holding(std::unique_ptr<T> object, std::shared_ptr<void> keptAlive = nullptr)
    {
        auto item = Create();
        item->setValue(address(object.get()));
        auto* record = item->getPrivateMPaintContextItem();
        record->KeptAlive = std::move(keptAlive);
        record->Owned = std::shared_ptr<T>(std::move(object));
        return item;
    }

    static Shared HoldingImage(std::unique_ptr<QImage> image)
    {
        QPaintDevice* device = image.get();
        auto item = Holding(std::move(image));
        item->getPrivateMPaintContextItem()->Device = device;
        return item;
    }

    // A device that stays with its owner (a print command's printer); the owner outlives the task.
    static Shared Borrowing(QPaintDevice* device)
    {
        auto item = Create();
        item->setValue(address(device));
        item->getPrivateMPaintContextItem()->Device = device;
        return item;
    }

    std::shared_ptr<void> owned() const { return getPrivateMPaintContextItem()->Owned; }
    QPaintDevice* device() const { return getPrivateMPaintContextItem()->Device; }
};

} // namespace NImage
