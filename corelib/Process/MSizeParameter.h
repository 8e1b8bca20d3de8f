#pragma once

#include "Process/MPointParameter.h"

namespace NProcess {

// A width and a height (x and y of the point): the size of a canvas, a brush, a shape. Its aspect-ratio
// fields are offered by editors, "Ratio" being width divided by height.
class MSizeParameter : public MPointParameter
{
    ZAVREK_CLASS(MSizeParameter, MPointParameter, ZAVREK_NO_FIELDS)

public:
    // Percentile in storage and presentation, the default taken as a percentile value.
    static Shared Create(const std::string& name, const NCore::Point2D& defaultValue);

    // The width or the height of the value read without a context, truncated toward zero.
    int32_t getWidth() const;
    int32_t getHeight() const;

protected:
    Point readOperationData(MOperationData& data) const override;
    void writeOperationData(MOperationData& data, const Point& value) override;
};

} // namespace NProcess
