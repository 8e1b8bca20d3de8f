#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "Media/ToolkitImageFwd.h"
#include "Process/MObjectChoiceParameter.h"
#include "Process/MOperation.h"

namespace NImage {

using NProcess::MObjectChoiceParameter;

#define MChannelBlur_FIELDS(F, C) F(C, OBJECT, Blur, MObjectChoiceParameter)

// The base of the sub-operations that blur each channel of one colour space by an amount of their own. They
// act only through applyBlur; running one as an operation does nothing. "Blur" is a field of the type that
// nothing fills: it stays empty unless a file or a caller stores a parameter in it.
class MChannelBlur : public NProcess::MOperation
{
    ZAVREK_EFFECT_CLASS(MChannelBlur, NProcess::MOperation, MChannelBlur_FIELDS)

public:
    // Blurs the image in place with the amounts the task's operation context gives; false, changing nothing,
    // when the class knows no colour space.
    virtual bool applyBlur(NMedia::ToolkitImage& image, const TaskShared& task);
};

} // namespace NImage
