#include "ImageEffect/MChannelBlur.h"

namespace NImage {

#define MChannelBlur_PARAMETERS(P) P(Blur, unset(), label("", "").widget("WCurveChoiceParameter"))

ZAVREK_DEFINE_EFFECT(MChannelBlur, "MOperation", MChannelBlur_FIELDS, MChannelBlur_PARAMETERS,
                     EffectDefinition::subOperationBase(type);)

bool MChannelBlur::applyBlur(NMedia::ToolkitImage&, const TaskShared&)
{
    return false;
}

} // namespace NImage
