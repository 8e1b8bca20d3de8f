/*
 * Registers a sequence whose rule on what it takes is data on the type: no method here tests an
 * item.
 */
#include "ImageOperation/MImageObjectTransformOperationSequence.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MStringList.h"

namespace NImage {

using namespace NReflection;

// The accepted class is given as text in a string list. The compiler does not compare it with the
// real class, so renaming MImageObject means changing it here as well.
ZAVREK_DEFINE_CLASS(MImageObjectTransformOperationSequence, "MOperationSequence", ZAVREK_NO_FIELDS,
                    type->setIsTranslatable(true);
                    type->setDecoration(Attribute::ConstraintAccepts,
                                        MStringList::CreateFromString("MImageObject"));
                    type->setDecoration(Attribute::ConstraintRequired, MBoolean::Create(true));
                    type->setDecoration(Attribute::ConstraintConstant, MBoolean::Create(true));
                    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Transform")));
                    type->setDecoration(Attribute::InfoDescription,
                                        MString::Create(std::string("Transform")));)

MImageObjectTransformOperationSequence::~MImageObjectTransformOperationSequence() = default;

} // namespace NImage
