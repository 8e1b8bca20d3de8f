/*
 * Prepares the type of a command that works on image documents and their assemblies, with one text
 * serving as both label and description.
 */
#include "ImageModel/ImageCommandTypes.h"

#include "Command/CommandTypeSupport.h"
#include "Reflection/MBitField.h"

namespace NImage {

void defineImageItemCommand(const std::shared_ptr<NReflection::MType>& type, const char* label)
{
    NCommand::labelType(type, label, label);
    type->addBidirectionalAssociate(std::string("MImageDocument"));
    type->addBidirectionalAssociate(std::string("MImageDocumentAssembly"));
    type->getBitField()->setBit(NReflection::TYPE_ISABSTRACT, false);
}

} // namespace NImage
