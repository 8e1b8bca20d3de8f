#pragma once

#include "Process/MValueParameter.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MColor.h"

namespace NProcess {

using NReflection::MColor;

#define MColorParameter_FIELDS(F, C)                                                                         \
    F(C, ATOMIC, Default, MColor)                                                                            \
    F(C, SCALAR, IsExpanded, MBoolean)                                                                       \
    F(C, SCALAR, CanSample, MBoolean)

// A colour parameter (a tint, a key colour) with the flags of its editor: the folding of its panel and the
// picker that takes a colour from the screen. Whether the picker is on ("IsSampling") belongs to the
// running editor only: it is copied with the parameter but is no field, so it is never stored or listed,
// and switching it is neither an edit to undo nor a change to announce.
class MColorParameter : public MParameter
{
    ZAVREK_CLASS(MColorParameter, MParameter, MColorParameter_FIELDS,
                 ZAVREK_PRIVATE_MEMBER(MColorParameter, SCALAR, IsSampling, MBoolean))
    ZAVREK_VALUE_PARAMETER(MColorParameter, MColor, Color)
    ZAVREK_FIELD_DECL(MColorParameter, SCALAR, IsSampling, MBoolean)

public:
    // Offers the picker.
    static Shared Create(const std::string& name, const NCore::RGBColor& defaultValue);
};

} // namespace NProcess
