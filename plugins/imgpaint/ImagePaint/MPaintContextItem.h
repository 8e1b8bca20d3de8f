#pragma once

#include "Reflection/MPointer.h"

#include <memory>
#include <utility>

namespace NImage {

// A context item that owns the Qt object it points to (a drawing image, a painter, a layer or mask Qt
// image): the object goes with the item, when the item is replaced in its context and when the context
// itself goes at the end of the task. To every reader it is the plain address an MPointer holds.
//
// An item may keep another item's object alive as long as it lives: a painter keeps the image it paints
// on, so a replaced drawing image never leaves a painter on freed memory.
class MPaintContextItem : public NReflection::MPointer
{
    ZAVREK_UNREGISTERED_CLASS(MPaintContextItem, NReflection::MPointer,
                              // Released after Owned: a member declared first is destroyed last.
                              std::shared_ptr<void> KeptAlive;
                              std::shared_ptr<void> Owned;)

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

    std::shared_ptr<void> owned() const { return getPrivateMPaintContextItem()->Owned; }
};

} // namespace NImage
