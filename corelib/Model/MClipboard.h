#pragma once

#include "Model/IClipboard.h"
#include "Reflection/MCompound.h"
#include "Reflection/MVector.h"

#include <cstdint>

namespace NModel {

using NReflection::MObject;
using NReflection::MType;

// One entry of the clipboard: the object that was cut or copied, itself and not a copy, held strongly so
// that a cut object outlives the container that let it go. The item becomes the object's owner only when
// the object has none.
class MClipboardItem : public NReflection::MCompound
{
    ZAVREK_CLASS(MClipboardItem, NReflection::MCompound, ZAVREK_NO_FIELDS, MObject::Shared Object;)

public:
    enum Mode : int32_t { ModeNone = 0, ModeCut = 1, ModeCopy = 2 };

    bool initialize() override;

    MObject::Shared getObject() const { return getPrivateMClipboardItem()->Object; }
    // Recorded and announced under the name "Object".
    bool setObject(const MObject::Shared& object);

    Mode getMode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }

    void copyMembers(const MClipboardItem& other) { m_mode = other.m_mode; }

private:
    Mode m_mode = ModeNone;
};

using MClipboardItemVectorBase = NReflection::MVector<MClipboardItem>;

class MClipboardItemVector : public MClipboardItemVectorBase
{
    ZAVREK_CLASS(MClipboardItemVector, MClipboardItemVectorBase, ZAVREK_NO_FIELDS)
};

#define MClipboard_FIELDS(F, C) F(C, OBJECT, ClipboardItems, MClipboardItemVector)

// The one clipboard of the application, shared by every open project: what the last cut or copy put
// aside, until paste commands make copies of it. Neither the clipboard nor its items are transactionable:
// undo never changes what lies on it. Observers hear of every change of its item list, with the clipboard
// as the source. GUI thread only.
class MClipboard : public NReflection::MCompound, public IClipboard
{
    ZAVREK_CLASS(MClipboard, NReflection::MCompound, MClipboard_FIELDS)

public:
    using ItemShared = std::shared_ptr<MClipboardItem>;

    bool initialize() override;

    void clear() override;
    // Appends an item for the object, as it is: nothing is copied or tested.
    ItemShared addItem(const MObject::Shared& object);
    ItemShared addCutItem(const MObject::Shared& object);
    // The clipboard's own items whose object is of the type or derives from it; never null.
    std::shared_ptr<MClipboardItemVector> getClipboardItemsOfType(const std::shared_ptr<MType>& type) const;
    uint64_t getItemCount() const;
    ItemShared getItem(uint64_t index) const;

    // What the operation commands use.
    void clearClipboard() override { clear(); }
    void addCopiedObject(const MObject::Shared& object) override { addItem(object); }
    void addCutObject(const MObject::Shared& object) override { addCutItem(object); }
    std::vector<MObject::Shared> getClipboardObjectsOfType(const std::shared_ptr<MType>& type) const override;

    bool handleChange(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;
    bool handleInsert(const MObject::Shared& source, const MObject::Shared& container, uint64_t position,
                      const std::string& key, const MObject::Shared& item) override;
    bool handleRemove(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;

private:
    ItemShared appendItem(const MObject::Shared& object, MClipboardItem::Mode mode);
    bool fromOwnItems(const MObject::Shared& source) const;
};

} // namespace NModel
