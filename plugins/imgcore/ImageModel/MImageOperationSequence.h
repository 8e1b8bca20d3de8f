#pragma once

#include "Process/MOperationSequence.h"

#include <string>

namespace NImage {

// The main sequence of an image document or assembly: it takes every image operation, the effects,
// painted objects and transforms of the image plug-ins alike. What sets the image sequences apart from a
// plain sequence is their type record: the operation type they accept is looked up by name when asked,
// so a sequence takes the operations of the plug-ins loaded by then, and none while the named type is
// not registered.
class MImageOperationSequence : public NProcess::MOperationSequence
{
    ZAVREK_CLASS(MImageOperationSequence, NProcess::MOperationSequence, ZAVREK_NO_FIELDS)

public:
    // The decorations every image sequence type carries, in the order they are set: the accepted type,
    // the two constraints when asked for, the label, the description and an empty icon.
    static void decorateSequenceType(const std::shared_ptr<NReflection::MType>& type,
                                     const std::string& acceptedType, bool requiredAndConstant,
                                     const std::string& label);
};

} // namespace NImage
