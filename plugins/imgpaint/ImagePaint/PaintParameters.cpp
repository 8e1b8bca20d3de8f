#include "ImagePaint/PaintParameters.h"

#include "Reflection/AttributeKeys.h"
#include "Reflection/MBitField.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MString.h"

namespace NImage {

using namespace NReflection;

void PaintParameters::describeKind(const std::shared_ptr<MType>& type, const std::string& description,
                                   const std::string& icon)
{
    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string()));
    type->setDecoration(Attribute::InfoDescription, MString::Create(description));
    type->setDecoration(Attribute::UIIcon, MString::Create(icon));
}

void PaintParameters::describeAbstractLevel(const std::shared_ptr<MType>& type)
{
    type->getBitField()->setBit(TYPE_ISABSTRACT, true);
    type->setDecoration(Attribute::UIWidget, MString::Create(std::string("WOperationSequenceItem")));
}

void PaintParameters::labelField(const std::shared_ptr<MType>& type, const std::string& field,
                                 const std::string& label)
{
    type->setFieldProperty(field, Attribute::InfoLabel, MString::Create(label));
}

void PaintParameters::hideField(const std::shared_ptr<MType>& type, const std::string& field)
{
    type->setFieldProperty(field, Attribute::UIHidden, MBoolean::Create(true));
}

} // namespace NImage
