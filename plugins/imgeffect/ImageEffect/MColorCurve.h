#pragma once

#include "Process/CurveTable.h"

#include <vector>

#include "Core/ValueTypes.h"
#include "ImageEffect/EffectDefinition.h"
#include "Media/Toolkit/ToolkitImageFwd.h"
#include "Process/MCubicSpline.h"
#include "Process/MObjectChoiceParameter.h"
#include "Process/MOperation.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace NImage {

using NProcess::MObjectChoiceParameter;

#define MColorCurve_PARAMETERS(P, BASE, C)                                                                   \
    P(C, Curves, MObjectChoiceParameter, made(&MColorCurve::createCurves),                                   \
      label("", "").widget("WCurveChoiceParameter"))

// The base of the curve sets of one colour space each: the items of "Curves" are tone curves, the first a
// disabled "Default" that is never applied, then one per channel of the space. A set acts only through
// applyCurves; running it as an operation does nothing.
//
// A channel's curve is found by its position among the items, so a disabled channel curve leaves every
// other curve on its own channel.
class MColorCurve : public NProcess::MOperation
{
    ZAVREK_EFFECT_CLASS(MColorCurve, NProcess::MOperation, MColorCurve_PARAMETERS)

public:
    // The range of the samples the curves see, and to which their results are limited.
    static constexpr float SampleMinimum = 0.0f;
    static constexpr float SampleMaximum = 255.0f;

    struct ChannelCurve
    {
        const char* name;
        NCore::RGBColor colour;
    };

    // The identity on minimum ... maximum with its knots as its default, so that it equals its default
    // until a knot moves; the middle knot lies at half the maximum.
    static std::shared_ptr<NProcess::MCubicSpline>
    createChannelCurve(const std::string& name, float minimum, float maximum, const NCore::RGBColor& colour);
    // The new curve appended to the items; nothing without items.
    static std::shared_ptr<NProcess::MCubicSpline>
    addChannelCurve(const std::shared_ptr<NReflection::MObjectVector>& items, const std::string& name,
                    float minimum, float maximum, const NCore::RGBColor& colour);

    // The item at that position as a curve; empty past the items or for an item that is no curve.
    std::shared_ptr<NProcess::MCurve> getChannelCurve(int32_t position) const;

    // Maps the samples of one channel that lie between the x of the curve's first and last knots through
    // the curve, limited to lower ... upper. Nothing changes for a channel the image lacks, a curve that is
    // no cubic spline, is disabled or equals its default; a sample the curve gives no value for keeps its
    // value.
    static void applyChannelCurve(NMedia::ToolkitImage& image, const std::shared_ptr<NProcess::MCurve>& curve,
                                  int32_t channel, float lower, float upper);

    // One channel curve sampled into a table, as a frame maps a channel's rows through it: the samples
    // between first and last map through the table, limited to lower ... upper; the others keep their value.
    struct ChannelStage
    {
        int32_t channel = 0;
        NProcess::CurveTable table;
        double first = 0;
        double last = 0;
        float lower = 0;
        float upper = 0;
        // The table in single precision, with its range, for the look-ups of apply: within 2e-5 of a level
        // of the table in double, and a sample of an 8-bit picture still falls on a table sample.
        std::vector<float> samples;
        float from = 0;
        float scale = 0;
        float top = 0;

        // Takes the table's samples into single precision; call once the table is built.
        void prepare();
        void apply(float* values, int count) const;
    };
    // Adds the curve's stage for the channel; nothing for a curve that changes nothing (as
    // applyChannelCurve). False for a curve that cannot be read into a table.
    static bool addChannelStage(std::vector<ChannelStage>& stages,
                                const std::shared_ptr<NProcess::MCurve>& curve, int32_t channel, float lower,
                                float upper);
    // The stages that give what applyCurves gives on a picture of that many channels, in their order, for a
    // set that maps the channels where they are; false for a set that converts the picture into its colour
    // space around its curves, or whose curves cannot be tabled.
    virtual bool channelStages(int channels, std::vector<ChannelStage>& stages);
    // For a set that converts the picture into its colour space around its curves: the stages of its curves
    // on the channels of its space, for a picture of that many channels (none where it has too few colour
    // channels to convert); false for a set that maps the channels where they are, or whose curves cannot be
    // tabled.
    bool spaceStages(int channels, std::vector<ChannelStage>& stages) const;
    // Maps the picture through the stages in the set's space, as applyCurves does through the curves: into
    // the space, the stages and back, every pixel on its own, so that a band of rows maps as the whole would.
    void mapInSpace(NMedia::ToolkitImage& image, const std::vector<ChannelStage>& stages) const;
    // Each stage on its channel of the picture, where the picture has it.
    static void applyStages(NMedia::ToolkitImage& image, const std::vector<ChannelStage>& stages);

    // Maps channel c of the image, whose samples lie on 0 ... 255, through the item at position c + 1; false,
    // changing nothing, without items. A set with a space of its own converts into it around this, and
    // answers false for a picture of fewer than three channels.
    virtual bool applyCurves(NMedia::ToolkitImage& image, const TaskShared& task);

    // "Curves" with the disabled "Default" curve as its only item, on position 0.
    static std::shared_ptr<MObjectChoiceParameter> createCurves(const std::string& name);

protected:
    // The channels of the set's colour space; 0 for a set that maps the picture's channels where they are.
    virtual int spaceChannels() const { return 0; }
    // Converts a picture of three colour channels or more into the set's space, hands the converted channels
    // to map and converts them back.
    virtual void throughSpace(NMedia::ToolkitImage& image,
                              const std::function<void(NMedia::ToolkitImage& converted)>& map) const;
    // Appends the curves of a colour space, on 0 ... 255 and enabled.
    void addChannelCurves(const std::vector<ChannelCurve>& curves);
    // The initializer of a colour space's set, as a new set (no source) or as a copy of the source: the
    // base's, then the space's channel curves, which a copy that takes its curves from its source leaves
    // out.
    bool initializeChannels(const NReflection::MObject* source, const std::vector<ChannelCurve>& curves);
    // Maps channel (position - first) through the curve at each position from first on; false without items.
    bool applyChannelCurves(NMedia::ToolkitImage& image, uint64_t first);
    // The stages of the curves of the first channels items after "Default", on their channels.
    bool itemStages(int channels, std::vector<ChannelStage>& stages) const;
};

} // namespace NImage
