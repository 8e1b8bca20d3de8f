// The type of a document composition and its creation live with the commands: one of its fields is the
// composition's command list, whose class lies in this layer.

#include "Command/MCommandVector.h"
#include "Model/MDocumentComposition.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

namespace NModel {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MDocumentComposition, "MModelItem", MDocumentComposition_FIELDS,
                    type->setDecoration(Attribute::UIWidget, MString::Create("WDocumentComposition"));
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Composition"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Composition"));)

bool MDocumentComposition::initialize()
{
    MModelItem::initialize();
    setCompositionCommands(MCommandVector::Create());
    setOperationSequence(MOperationSequence::Create());
    setAssemblies(MDocumentAssemblyCollection::Create());
    return true;
}

std::shared_ptr<MCommandVector> MDocumentComposition::getCommands()
{
    return getCompositionCommands();
}

} // namespace NModel
