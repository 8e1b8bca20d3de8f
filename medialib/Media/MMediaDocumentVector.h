#pragma once

#include "Media/MMediaDocument.h"
#include "Reflection/MVector.h"

namespace NModel {

using MMediaDocumentVectorBase = NReflection::MVector<NMedia::MMediaDocument>;

// Media documents in position order: what the media factory makes from a media object.
class MMediaDocumentVector : public MMediaDocumentVectorBase
{
    ZAVREK_CLASS(MMediaDocumentVector, MMediaDocumentVectorBase, ZAVREK_NO_FIELDS)
};

} // namespace NModel
