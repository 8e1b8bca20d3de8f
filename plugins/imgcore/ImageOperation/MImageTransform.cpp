#include "ImageOperation/MImageTransform.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MVersion.h"

namespace NImage {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MImageTransform, "MImageOperation", ZAVREK_NO_FIELDS,
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);
                    type->setDecoration(Attribute::InfoVersion, MVersion::Create(std::string("1.0.0")));
                    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Transform")));
                    type->setDecoration(Attribute::InfoDescription,
                                        MString::Create(std::string("Transform")));)

bool MImageTransform::doExecute(const TaskShared&)
{
    return true;
}

} // namespace NImage
