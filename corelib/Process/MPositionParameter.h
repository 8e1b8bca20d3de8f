#pragma once

#include "Process/MPointParameter.h"

namespace NProcess {

// A point-valued parameter: a centre, an offset, an anchor inside the picture.
class MPositionParameter : public MPointParameter
{
    ZAVREK_CLASS(MPositionParameter, MPointParameter, ZAVREK_NO_FIELDS)

public:
    // Percentile in storage and presentation, the default taken as a percentile value.
    static Shared Create(const std::string& name, const NCore::Point2D& defaultValue);

    // The x or the y of the value read without a context, truncated toward zero.
    int32_t getX() const;
    int32_t getY() const;

protected:
    Point readOperationData(MOperationData& data) const override;
    void writeOperationData(MOperationData& data, const Point& value) override;
};

} // namespace NProcess
