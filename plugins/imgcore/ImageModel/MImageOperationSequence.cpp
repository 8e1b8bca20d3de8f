/*
 * Registers the general image sequence type and holds the one routine that decorates the image
 * sequence types. The filter and transform sequences call decorateSequenceType from their own
 * class definitions with other arguments, so a change to it reaches all three types.
 */
#include "ImageModel/MImageOperationSequence.h"

#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MStringList.h"

namespace NImage {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MImageOperationSequence, "MOperationSequence", ZAVREK_NO_FIELDS,
                    MImageOperationSequence::decorateSequenceType(type, "MImageOperation", false,
                                                                  "Controls");)

void MImageOperationSequence::decorateSequenceType(const std::shared_ptr<MType>& type,
                                                   const std::string& acceptedType, bool requiredAndConstant,
                                                   const std::string& label)
{
    type->setIsTranslatable(true);
    type->setDecoration(Attribute::ConstraintAccepts, MStringList::CreateFromString(acceptedType));
    // When not asked for, the two constraints are left off the type altogether, not stored as
    // false. Of the three sequences, the transform one asks for them.
    if (requiredAndConstant) {
        type->setDecoration(Attribute::ConstraintRequired, MBoolean::Create(true));
        type->setDecoration(Attribute::ConstraintConstant, MBoolean::Create(true));
    }
    type->setDecoration(Attribute::InfoLabel, MString::Create(label));
    type->setDecoration(Attribute::InfoDescription, MString::Create(label));
    type->setDecoration(Attribute::UIIcon, MString::Create(std::string()));
}

} // namespace NImage
