/*
 * Builds the tone curves of a colour space and maps pictures through them, by one of two routes.
 * applyCurves asks the splines themselves, sample by sample, through applyChannelCurve. The other
 * route first samples each curve into a ChannelStage (spaceStages, itemStages, addChannelStage)
 * and then maps rows through those tables with mapInSpace and applyStages. Both depend on the
 * order of the items: "Default" lies at position 0, and channel c has its curve at position c + 1.
 */
#include "ImageEffect/MColorCurve.h"

#include "Core/WideVectors.h"

#include "Media/Toolkit/ImageToolkit.h"
#include "Reflection/MValueList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace NImage {

using NProcess::MCubicSpline;
using NProcess::MCurve;
using NReflection::MObjectVector;

ZAVREK_DEFINE_EFFECT(MColorCurve, "MOperation", MColorCurve_PARAMETERS,
                     EffectDefinition::subOperationBase(type);)

namespace {

// The items a set holds before its channels: only "Default".
constexpr uint64_t kFirstChannel = 1;

// A sample value's place in the curve's memo of mapped values.
constexpr unsigned kCurveMemoBits = 13;
// One slot of the memo, found by a hash of the sample's bits. Different values can share a slot,
// so bits tells whose result it holds; a newcomer replaces the old entry and costs only another
// look-up.
struct CurveMemo
{
    // Empty is needed beside bits because 0.0f has no bit set and would match an unused slot. Kept
    // records that the curve gave no value, so the sample stays and the curve is not asked again.
    enum State : uint8_t { Empty, Mapped, Kept };
    uint32_t bits = 0;
    float mapped = 0.0f;
    State state = Empty;
};

} // namespace

std::shared_ptr<MCubicSpline> MColorCurve::createChannelCurve(const std::string& name, float minimum,
                                                              float maximum, const NCore::RGBColor& colour)
{
    auto curve = MCubicSpline::Create();
    curve->setColorValue(colour);
    curve->setNameValue(name);
    curve->setLimit(minimum, maximum, maximum, minimum);
    curve->addKnot(MCubicSpline::Point{minimum, minimum});
    // On 0 ... 255 the middle knot is (127.5, 127.5), which lies on the straight line between the
    // ends.
    curve->addKnot(MCubicSpline::Point{maximum * 0.5, maximum * 0.5});
    curve->addKnot(MCubicSpline::Point{maximum, maximum});
    // The default is a duplicate of the knots, not the same list: a knot moved in a shared list
    // would move in the default too, and equalsDefault would go on skipping the edited curve.
    if (const auto knots = curve->getKnots())
        curve->setDefaultKnots(NReflection::MPoint2DList::Cast(knots->duplicate(true)));
    return curve;
}

std::shared_ptr<MCubicSpline> MColorCurve::addChannelCurve(const std::shared_ptr<MObjectVector>& items,
                                                           const std::string& name, float minimum,
                                                           float maximum, const NCore::RGBColor& colour)
{
    if (!items)
        return nullptr;
    // The caller gets the curve that went into the items, which is how createCurves can disable
    // "Default" after adding it.
    auto curve = createChannelCurve(name, minimum, maximum, colour);
    items->addItem(curve);
    return curve;
}

std::shared_ptr<MObjectChoiceParameter> MColorCurve::createCurves(const std::string& name)
{
    // "Default" must be added before any channel curve, because the loops over the channels start
    // at position 1 and would otherwise miss the first channel.
    auto curves = MObjectChoiceParameter::Create(name, 0, MObjectVector::Create(), MObjectVector::Create());
    if (auto defaultCurve = addChannelCurve(curves->getItems(), "Default", SampleMinimum, SampleMaximum,
                                            NCore::RGBColor{81, 81, 81, 255}))
        defaultCurve->setIsEnabledValue(false);
    return curves;
}

bool MColorCurve::initializeChannels(const NReflection::MObject* source,
                                     const std::vector<ChannelCurve>& curves)
{
    // The calls name MColorCurve explicitly because the initializers of the derived sets call this
    // method; a virtual call would lead back to them and recurse without end.
    if (source)
        MColorCurve::initializeAsCopyOf(*source);
    else
        MColorCurve::initialize();
    // Without curves here the copy takes them, channels and all, from its source.
    if (getCurves())
        addChannelCurves(curves);
    return true;
}

void MColorCurve::addChannelCurves(const std::vector<ChannelCurve>& curves)
{
    const auto parameter = getCurves();
    const auto items = parameter ? parameter->getItems() : nullptr;
    for (const auto& curve : curves)
        (void)addChannelCurve(items, curve.name, SampleMinimum, SampleMaximum, curve.colour);
}

std::shared_ptr<MCurve> MColorCurve::getChannelCurve(int32_t position) const
{
    const auto curves = getCurves();
    if (!curves || position < 0 || static_cast<uint64_t>(position) >= curves->getItemCount())
        return nullptr;
    return MCurve::Cast(curves->getItem(static_cast<uint64_t>(position)));
}

void MColorCurve::applyChannelCurve(NMedia::ToolkitImage& image, const std::shared_ptr<MCurve>& curve,
                                    int32_t channel, float lower, float upper)
{
    if (channel < 0 || channel >= image.spectrum())
        return;
    const auto spline = MCubicSpline::Cast(curve);
    if (!spline || !spline->getIsEnabledValue() || spline->equalsDefault())
        return;
    const auto bounds = spline->getBoundaries();
    const double first = bounds.x;
    // The width of the boundaries is read as the x of the last knot, not as a distance: knots from
    // 20 to 200 give first 20 and last 200.
    const double last = bounds.width;
    // Each look-up in the curve takes its lock and checks its knots, and workers running the same curves
    // wait on that lock. A picture holds few distinct values (256 a channel when it came from 8 bits), so
    // each value is looked up once and remembered by its bits, which gives the same samples.
    std::vector<CurveMemo> memo(std::size_t(1) << kCurveMemoBits);
    cimg_forXYZ(image, x, y, z)
    {
        float& sample = image(x, y, z, channel);
        const double value = sample;
        // Written as a negation so that a sample that is no number is skipped as well.
        if (!(value >= first && value <= last))
            continue;
        uint32_t bits = 0;
        std::memcpy(&bits, &sample, sizeof bits);
        // The product wraps at 32 bits and its top 13 bits choose one of 8192 slots, so the index
        // stays within the memo.
        CurveMemo& entry = memo[(bits * 2654435761u) >> (32 - kCurveMemoBits)];
        if (entry.state == CurveMemo::Empty || entry.bits != bits) {
            double mapped = 0;
            entry.bits = bits;
            entry.state = spline->getValue(value, mapped) ? CurveMemo::Mapped : CurveMemo::Kept;
            // The limited result is stored, so a later hit needs no limiting. When the curve gave
            // no value this holds a meaningless number, which the Kept state keeps from being
            // used.
            entry.mapped = static_cast<float>(mapped < lower ? lower : mapped > upper ? upper : mapped);
        }
        if (entry.state == CurveMemo::Mapped)
            sample = entry.mapped;
    }
}

// Derives what turns a value into a table position. A table of 4081 samples over 0 ... 255 has top
// 4080 and scale 4080 / 255 = 16, so the value 128 lies at position 2048. An empty range gets
// scale 0, which avoids a division by zero and sends every value to the first sample.
void MColorCurve::ChannelStage::prepare()
{
    samples.assign(table.values().begin(), table.values().end());
    from = static_cast<float>(table.from());
    top = static_cast<float>(table.size() > 0 ? table.size() - 1 : 0);
    scale = table.to() > table.from() ? static_cast<float>(double(top) / (table.to() - table.from())) : 0.0f;
    // The last sample once more: a position at the very end reads it and its neighbour without a branch.
    if (!samples.empty())
        samples.push_back(samples.back());
}

namespace {

// The look-up of a row is one branch-free loop over its samples, compiled twice (Core/WideVectors.h): with
// AVX2 its table reads are gathers.
struct LookUp
{
    // Must hold one sample more than end + 1, as the look-up also reads the neighbour of the last
    // position.
    const float* table;
    float low, high, origin, step, end, bottom, ceiling;
};

// A sample outside low ... high (or no number) keeps its value; one inside is mapped through the table,
// linearly between its two nearest samples (the end samples from the ends on), and limited to bottom ...
// ceiling.
ZAVREK_WIDE_INLINE void lookUpRow(const LookUp& l, float* __restrict values, int count)
{
    const float* __restrict table = l.table;
    const float low = l.low, high = l.high, origin = l.origin, step = l.step, end = l.end;
    const float bottom = l.bottom, ceiling = l.ceiling;
    for (int i = 0; i < count; ++i) {
        const float value = values[i];
        // A single & evaluates both comparisons and so adds no branch to the loop.
        const bool inside = (value >= low) & (value <= high);
        float position = (value - origin) * step;
        // A value that is no number fails the comparison and becomes position 0, so the conversion
        // to an index below is defined for every input; the result is then dropped because inside
        // is false.
        position = position > 0.0f ? position : 0.0f;
        position = position < end ? position : end;
        // Truncation rounds down here, as the position is not negative: with step 16 and origin 0,
        // 100.03 lies near 1600.48, giving index 1600 and fraction 0.48.
        const int index = static_cast<int>(position);
        const float fraction = position - static_cast<float>(index);
        float mapped = table[index] + fraction * (table[index + 1] - table[index]);
        mapped = mapped < bottom ? bottom : mapped;
        mapped = mapped > ceiling ? ceiling : mapped;
        values[i] = inside ? mapped : value;
    }
}

ZAVREK_WIDE_FORMS(lookUp, lookUpRow, (const LookUp& l, float* values, int count), (l, values, count))

} // namespace

void MColorCurve::ChannelStage::apply(float* values, int count) const
{
    if (samples.empty())
        return;
    // The values follow the order of the fields of LookUp. Seven of them are floats, so two that
    // are swapped would still compile.
    const LookUp l{
        samples.data(), static_cast<float>(first), static_cast<float>(last), from, scale, top, lower, upper};
    lookUp(l, values, count);
}

bool MColorCurve::addChannelStage(std::vector<ChannelStage>& stages, const std::shared_ptr<MCurve>& curve,
                                  int32_t channel, float lower, float upper)
{
    const auto spline = MCubicSpline::Cast(curve);
    // A curve without effect is a success without a stage; false is left for a table that cannot
    // be built.
    if (!spline || !spline->getIsEnabledValue() || spline->equalsDefault())
        return true;
    const auto bounds = spline->getBoundaries();
    ChannelStage stage;
    stage.channel = channel;
    stage.first = bounds.x;
    stage.last = bounds.width;
    stage.lower = lower;
    stage.upper = upper;
    // Sixteen samples a unit of the range: the values of an 8-bit picture fall on samples and map exactly.
    const double span = stage.last - stage.first;
    // A span of 255 gives 4080 steps and, with the end point, 4081 samples. The limits keep a tiny
    // span at 17 samples and a huge one at 65537.
    const auto size = static_cast<std::size_t>(std::min(65536.0, std::max(16.0, std::ceil(span * 16.0)))) + 1;
    if (!stage.table.build(*spline, stage.first, stage.last, size))
        return false;
    // Has to come before the stage is used, because apply does nothing while samples is empty.
    stage.prepare();
    stages.push_back(std::move(stage));
    return true;
}

bool MColorCurve::channelStages(int, std::vector<ChannelStage>&)
{
    return false;
}

bool MColorCurve::spaceStages(int channels, std::vector<ChannelStage>& stages) const
{
    const int space = spaceChannels();
    // The stages are counted by the space, not by the picture: an RGB picture has 3 channels, but
    // a CMYK set needs stages for the 4 of its converted copy.
    return space > 0 && (channels < 3 || itemStages(space, stages));
}

void MColorCurve::mapInSpace(NMedia::ToolkitImage& image, const std::vector<ChannelStage>& stages) const
{
    // In a set with its own space, a picture of one or two channels takes neither branch and stays
    // as it is.
    if (spaceChannels() == 0)
        applyStages(image, stages);
    else if (image.spectrum() >= 3)
        throughSpace(image, [&](NMedia::ToolkitImage& converted) { applyStages(converted, stages); });
}

void MColorCurve::throughSpace(NMedia::ToolkitImage& image,
                               const std::function<void(NMedia::ToolkitImage& converted)>& map) const
{
    map(image);
}

void MColorCurve::applyStages(NMedia::ToolkitImage& image, const std::vector<ChannelStage>& stages)
{
    // The toolkit stores each channel as one contiguous block, so a whole channel can be mapped as
    // a single long row.
    const auto samples = static_cast<int>(std::size_t(image.width()) * image.height() * image.depth());
    for (const auto& stage : stages)
        if (stage.channel < image.spectrum())
            stage.apply(image.data(0, 0, 0, stage.channel), samples);
}

bool MColorCurve::itemStages(int channels, std::vector<ChannelStage>& stages) const
{
    const auto curves = getCurves();
    const auto items = curves ? curves->getItems() : nullptr;
    if (!items)
        return true;
    // Items beyond the requested channels are passed over. After a false the stages of earlier
    // channels remain in the vector, so it must not be used as a complete set.
    for (uint64_t position = kFirstChannel; position < items->getItemCount(); ++position) {
        const auto channel = static_cast<int32_t>(position - kFirstChannel);
        if (channel < channels && !addChannelStage(stages, MCurve::Cast(items->getItem(position)), channel,
                                                   SampleMinimum, SampleMaximum))
            return false;
    }
    return true;
}

bool MColorCurve::applyChannelCurves(NMedia::ToolkitImage& image, uint64_t first)
{
    const auto curves = getCurves();
    const auto items = curves ? curves->getItems() : nullptr;
    // A set that holds only "Default" passes this test: it maps nothing and still answers true.
    if (!items || items->getItemCount() == 0)
        return false;
    for (uint64_t position = first; position < items->getItemCount(); ++position)
        applyChannelCurve(image, MCurve::Cast(items->getItem(position)),
                          static_cast<int32_t>(position - first), SampleMinimum, SampleMaximum);
    return true;
}

bool MColorCurve::applyCurves(NMedia::ToolkitImage& image, const TaskShared&)
{
    if (spaceChannels() == 0)
        return applyChannelCurves(image, kFirstChannel);
    // Tested before throughSpace, whose conversions take channels 0 to 2 for granted.
    if (image.spectrum() < 3)
        return false;
    throughSpace(image, [this](NMedia::ToolkitImage& converted) {
        (void)applyChannelCurves(converted, kFirstChannel);
    });
    return true;
}

} // namespace NImage
