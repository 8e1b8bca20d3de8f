#include "ImageEffect/OImageVibrance.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/SinglePower.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageVibrance, "MImageFilter", OImageVibrance_PARAMETERS,
                     EffectDefinition::effect(type, "Vibrance", "Vibrance");)

namespace {

// The saturation moved by about amount × weight of itself, a colour of little saturation and lightness
// having a small weight; all in single precision, so that the loop keeps its vector width: a mix in double
// halves it and changes the picture by far less than 1e-4 of the range.
struct Boost
{
    float factor = 1.0f;
    float exponent = 1.0f;

    ZAVREK_WIDE_INLINE void operator()(float&, float& saturation, float& lightness) const
    {
        const float weight = singlePower((saturation + lightness) * 0.5f, exponent);
        saturation = factor * saturation * weight + (1.0f - weight) * saturation;
    }
};

// The effect as a point stage of the frame; neutral at an amount of about 0.
struct VibranceStage
{
    Boost boost;
    bool neutral = true;

    explicit VibranceStage(double amount) : neutral(aboutZero(amount))
    {
        boost.factor = static_cast<float>(amount + 1.0);
        boost.exponent = static_cast<float>(amount < 0.0 ? 1.0 - 0.25 * amount : 1.0 - 0.5 * amount);
    }
    bool isNeutral() const { return neutral; }
    void apply(const RowSpan& row) const
    {
        if (row.count >= 3)
            HSL::changeRows(boost, row[0], row[1], row[2], row.width);
    }
};

} // namespace

bool OImageVibrance::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        return frame.points(VibranceStage(p.Amount));
    });
}

} // namespace NImage
