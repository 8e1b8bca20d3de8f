#pragma once

#include "ImageOperation/ImageOperationExport.h"
#include "ImageOperation/MImageOperation.h"

namespace NImage {

// The base of the canvas transforms. The image document model puts one operation of every type derived
// directly from it into each document's transforms; the base itself does nothing when it runs.
class ZAVREK_IMAGE_OPERATION_EXPORT MImageTransform : public MImageOperation
{
    ZAVREK_CLASS(MImageTransform, MImageOperation, ZAVREK_NO_FIELDS)

public:
    bool makesCanvas() const override { return true; }

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
