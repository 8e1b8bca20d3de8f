#pragma once

#include "ImageOperation/MImageFilter.h"
#include "Process/MBooleanParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MGroupParameter.h"
#include "Process/MObjectChoiceParameter.h"

namespace NImage {

#define OImageHalftone_MEMBERS(F, C)                                                                         \
    F(C, OBJECT, DotSize, NProcess::MDoubleParameter)                                                        \
    F(C, OBJECT, Precision, NProcess::MDoubleParameter)                                                      \
    F(C, OBJECT, Offset, NProcess::MDoubleParameter)                                                         \
    F(C, OBJECT, ColorFromImage, NProcess::MBooleanParameter)                                                \
    F(C, OBJECT, ShapeGroup, NProcess::MGroupParameter)                                                      \
    F(C, OBJECT, DotShape, NProcess::MObjectChoiceParameter)

// "Half Tone": the image becomes a raster of square cells, DotSize percent of its width, each holding one
// dot of the dot brush whose size follows the cell's brightness (the darkest cells get the largest dot),
// on the brush's background colour; with ColorFromImage the dots take their cell's colour.
//
// A run works on its own copy of the dot brush, so the user's brush never changes and workers may run one
// filter at once.
class OImageHalftone : public MImageFilter
{
    ZAVREK_CLASS(OImageHalftone, MImageFilter, ZAVREK_NO_FIELDS,
                 OImageHalftone_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImageHalftone))

public:
    OImageHalftone_MEMBERS(ZAVREK_FIELD_DECL, OImageHalftone)

        // The largest number of dot sizes made, whatever the precision says.
        static constexpr int MaximumLevels = 1000;

    bool initialize() override;
    // The level (0 for the darkest) of a luma among cells from lowest to highest; -1 when every cell has
    // one luma, where there is no spread to rank them by and no cell gets a dot.
    static float levelOf(float luma, float lowest, float highest, int levels);

protected:
    bool doExecute(const TaskShared& task) override;

private:
    bool drawHalftone(const TaskShared& task);
};

} // namespace NImage
