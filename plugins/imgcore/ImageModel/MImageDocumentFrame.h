#pragma once

#include "Model/MDocumentFrame.h"

namespace NImage {

// One frame of an image document, the unit the composition renders and exports; its data is always an
// image buffer, whether or not it has a document yet.
class MImageDocumentFrame : public NModel::MDocumentFrame
{
    ZAVREK_CLASS(MImageDocumentFrame, NModel::MDocumentFrame, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NReflection::MType> getDataType() override;
};

} // namespace NImage
