#include "Model/MModelItem.h"

#include "Model/MModel.h"
#include "Model/OComposeDocumentFrame.h"
#include "Reflection/ClassDefinition.h"

namespace NModel {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MModelItem, "MEntity", MModelItem_FIELDS, type->setIsTranslatable(true);
                    type->getFieldDef("Model")->setIsReferenceValue(true);)

bool MModelItem::initialize()
{
    MEntity::initialize();
    auto sequence = MOperationSequence::Create();
    sequence->setModelItem(This());
    setOperationSequence(sequence);
    return true;
}

bool MModelItem::addOperation(const OperationShared& operation)
{
    auto sequence = getOperationSequence();
    if (!operation || !sequence)
        return false;
    sequence->setModelItem(This());
    operation->setOperationSequence(sequence);
    if (auto subOperations = operation->getSubOperations())
        subOperations->setModelItem(This());
    auto operations = sequence->getOperations();
    return operations && operations->addItem(operation);
}

bool MModelItem::acceptsOperation(const OperationShared& operation) const
{
    auto sequence = getOperationSequence();
    return sequence && sequence->acceptsOperation(operation);
}

bool MModelItem::acceptsOperationType(const std::shared_ptr<MType>& type) const
{
    auto sequence = getOperationSequence();
    return sequence && sequence->acceptsOperationType(type);
}

std::string MModelItem::getTrail() const
{
    return getNameValue();
}

uint64_t MModelItem::computeOperationCount() const
{
    uint64_t count = 0;
    if (auto sequence = getOperationSequence())
        count += sequence->getOperationCount();
    if (auto transforms = getTransformOperations())
        count += transforms->getOperationCount();
    return count;
}

bool MModelItem::handleChange(const MObject::Shared&, const MObject::Shared& container,
                              const std::string& key, const MObject::Shared& item)
{
    if (relaysChanges())
        notifyChangeObservers(shared_from_this(), container, key, item);
    return false;
}

bool MModelItem::handleInsert(const MObject::Shared&, const MObject::Shared& container, uint64_t position,
                              const std::string& key, const MObject::Shared& item)
{
    if (relaysChanges())
        notifyInsertObservers(shared_from_this(), container, position, key, item);
    return false;
}

bool MModelItem::handleRemove(const MObject::Shared&, const MObject::Shared& container,
                              const std::string& key, const MObject::Shared& item)
{
    if (relaysChanges())
        notifyRemoveObservers(shared_from_this(), container, key, item);
    return false;
}

} // namespace NModel
