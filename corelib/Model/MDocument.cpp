/*
 * Gives document types the defaults they build on: an identity, an empty item list and frame calls
 * that know no pixels. The region calls agree with each other, so a type that overrides
 * getFrameData alone still works: no rectangle is reported, a part is answered with the whole
 * content, and a crop is answered with nothing.
 */
#include "Model/MDocument.h"

#include "Model/MDocumentAssembly.h"
#include "Model/MDocumentFrame.h"
#include "Reflection/ClassDefinition.h"

namespace NModel {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MDocument, "MModelItem", MDocument_FIELDS,
                    type->getFieldDef("DocumentAssembly")->setIsReferenceValue(true);)

ZAVREK_DEFINE_CONTAINER_CLASS(MDocumentVector)
ZAVREK_DEFINE_CONTAINER_CLASS(MDocumentCollection)

bool MDocument::initialize()
{
    MModelItem::initialize();
    // Two new documents never share an identity; a copy or a loaded document keeps the one it has.
    if (!getUUID())
        setUUID(MUUID::Create(MUUID::random()));
    setDocumentItems(MDocumentVector::Create());
    return true;
}

bool MDocument::acceptsDocumentType(const std::shared_ptr<MType>& type) const
{
    auto own = getType();
    // The given type must be the derived side: a base type of the document's own is refused.
    return type && own && type->is(own);
}

std::string MDocument::getTrail() const
{
    auto assembly = getDocumentAssembly();
    if (!assembly)
        return getNameValue();
    return assembly->getTrail() + " | " + getNameValue();
}

std::shared_ptr<MType> MDocument::getFrameDataType()
{
    return MObject::Class();
}

bool MDocument::getFrameDataRect(uint64_t, float, NCore::PixelRect&)
{
    // The rectangle stays as the caller passed it.
    return false;
}

MObject::Shared MDocument::getFrameDataPart(uint64_t frame, float scale, const NCore::PixelRect&)
{
    return getFrameData(frame, scale);
}

MObject::Shared MDocument::cropFrameData(const MObject::Shared&, const NCore::PixelRect&)
{
    return nullptr;
}

std::shared_ptr<MDocumentFrame> MDocument::getFrame(uint64_t index)
{
    auto frame = MDocumentFrame::Create(This());
    frame->setIndexValue(index);
    return frame;
}

} // namespace NModel
