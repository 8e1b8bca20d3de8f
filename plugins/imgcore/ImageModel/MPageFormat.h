#pragma once

#include "Core/ValueTypes.h"
#include "Reflection/MCompound.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MScalarVector.h"

#include <cstdint>

namespace NImage {

// The fixed table of paper and photo sizes in millimetres, entry 0 standing for a size of the user's own.
// It exists once per process as two parallel vectors, names and sizes, which every caller shares: an
// MPageFormat stores nothing, and its two fields hand out those vectors and refuse to be set. Other
// plug-ins reach the table by creating an MPageFormat by name and reading its fields.
class MPageFormat : public NReflection::MCompound
{
    ZAVREK_CLASS(MPageFormat, NReflection::MCompound, ZAVREK_NO_FIELDS)

public:
    static std::shared_ptr<NReflection::MStringVector> getPageFormatNames();
    static std::shared_ptr<NReflection::MPoint2DVector> getPageFormatSizes();

    // The entry's size at the resolution (pixels per inch), neither rounded nor turned; (0, 0) for the
    // custom entry and for an index past the table.
    static NCore::Point2D getPageSizeInPixels(uint64_t index, float resolution);
    // The largest resolution that keeps the entry's longer side within 10000 pixels, at most 1200.
    static float getMaximumResolution(uint64_t index);

    static constexpr double MillimetresPerInch = 25.4;
    static constexpr double MaximumPixels = 10000.0;
    static constexpr float MaximumResolution = 1200.0f;

    static NReflection::MObject::Shared private_getPageFormatNames(NReflection::MObject* const& object);
    static NReflection::MObject::Shared private_getPageFormatSizes(NReflection::MObject* const& object);
    static bool private_setPageFormatNames(NReflection::MObject* const& object,
                                           const NReflection::MObject::Shared& value);
    static bool private_setPageFormatSizes(NReflection::MObject* const& object,
                                           const NReflection::MObject::Shared& value);
};

} // namespace NImage
