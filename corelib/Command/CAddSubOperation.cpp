#include "Command/CAddSubOperation.h"

#include "Command/MCommandVector.h"
#include "Model/MModel.h"
#include "Model/MOperationPreset.h"
#include "Model/MOperationPresetLibrary.h"
#include "Process/MOperationDescriptor.h"
#include "Process/MOperationLibrary.h"
#include "Process/MOperationSequence.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectVector.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(CAddSubOperation, "MModelCommand", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Suboperations"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Suboperations"));
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);)

ZAVREK_DEFINE_CLASS(CAddSubOperationPreset, "MModelCommand", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Presets"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Presets"));
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);)

// Adding a sub-operation.

bool CAddSubOperation::initialize()
{
    MModelCommand::initialize();
    setOperationLibrary(findOperationLibrary());
    return true;
}

std::string CAddSubOperation::getOperationTypeName()
{
    return "undefined";
}

std::shared_ptr<MOperationLibrary> CAddSubOperation::findOperationLibrary()
{
    auto operation = getTargetObject<MOperation>();
    return operation ? OperationAdding::operationLibraryOf(OperationAdding::modelOf(operation),
                                                           getOperationTypeName())
                     : nullptr;
}

std::shared_ptr<MOperationLibrary> CAddSubOperation::getOperationLibrary() const
{
    return getPrivateCAddSubOperation()->OperationLibrary;
}

bool CAddSubOperation::setOperationLibrary(const std::shared_ptr<MOperationLibrary>& library)
{
    return storeField("OperationLibrary", getPrivateCAddSubOperation()->OperationLibrary, library);
}

std::shared_ptr<MOperation> CAddSubOperation::getSubOperation() const
{
    return getPrivateCAddSubOperation()->SubOperation;
}

bool CAddSubOperation::setSubOperation(const std::shared_ptr<MOperation>& operation)
{
    return storeField("SubOperation", getPrivateCAddSubOperation()->SubOperation, operation);
}

std::shared_ptr<NCommand::MCommandVector> CAddSubOperation::getCommandVariants()
{
    auto target = getTargetObject<MOperation>();
    if (!getOperationLibrary() || !target)
        return NCommand::MCommandVector::Create();
    auto subOperations = target->getSubOperations();
    if (!subOperations)
        return nullptr;
    // Every group is named here, one group or several.
    const std::string label = findDecorationText(shared_from_this(), Attribute::InfoLabel);
    return OperationAdding::operationVariants(
        *this, OperationAdding::operationChoices(getOperationLibrary(), subOperations, label, true),
        &CAddSubOperation::setSubOperation);
}

bool CAddSubOperation::doIsActive(const TaskShared&)
{
    return getTarget() != nullptr;
}

bool CAddSubOperation::doValidate(const TaskShared&)
{
    return getTarget() != nullptr;
}

bool CAddSubOperation::doExecute(const TaskShared& task)
{
    auto target = getTargetObject<MOperation>();
    if (!target) {
        if (task)
            task->addWarning("No target Object selected");
        return false;
    }
    auto operation = getSubOperation();
    if (!operation) {
        if (task)
            task->addWarning("No operation selected");
        return false;
    }
    auto copy = OperationAdding::freshCopy(operation, OperationAdding::ownLabel(*this));
    if (!copy)
        return false;
    NCommand::MModelTransaction transaction(OperationAdding::modelOf(target), this);
    return target->addSubOperation(copy);
}

// Adding a preset as sub-operations.

bool CAddSubOperationPreset::initialize()
{
    MModelCommand::initialize();
    setPresetLibrary(findPresetLibrary());
    return true;
}

std::shared_ptr<MOperationPresetLibrary> CAddSubOperationPreset::findPresetLibrary()
{
    auto operation = getTargetObject<MOperation>();
    return operation ? OperationAdding::presetLibraryOf(OperationAdding::modelOf(operation)) : nullptr;
}

std::shared_ptr<MOperationPresetLibrary> CAddSubOperationPreset::getPresetLibrary() const
{
    return getPrivateCAddSubOperationPreset()->PresetLibrary;
}

bool CAddSubOperationPreset::setPresetLibrary(const std::shared_ptr<MOperationPresetLibrary>& library)
{
    return storeField("PresetLibrary", getPrivateCAddSubOperationPreset()->PresetLibrary, library);
}

std::shared_ptr<MOperationPreset> CAddSubOperationPreset::getOperationPreset() const
{
    return getPrivateCAddSubOperationPreset()->OperationPreset;
}

bool CAddSubOperationPreset::setOperationPreset(const std::shared_ptr<MOperationPreset>& preset)
{
    return storeField("OperationPreset", getPrivateCAddSubOperationPreset()->OperationPreset, preset);
}

std::shared_ptr<NCommand::MCommandVector> CAddSubOperationPreset::getCommandVariants()
{
    auto target = getTargetObject<MOperation>();
    if (!getPresetLibrary() || !target)
        return NCommand::MCommandVector::Create();
    auto subOperations = target->getSubOperations();
    bool hasRoot = false;
    auto presets = OperationAdding::presetChoices(
        getPresetLibrary(),
        [&](const std::shared_ptr<MType>& type) {
            return subOperations && subOperations->acceptsOperationType(type);
        },
        hasRoot);
    return hasRoot ? OperationAdding::presetVariants(*this, presets) : nullptr;
}

bool CAddSubOperationPreset::doIsActive(const TaskShared&)
{
    return getTarget() != nullptr;
}

bool CAddSubOperationPreset::doValidate(const TaskShared&)
{
    return getTarget() != nullptr;
}

bool CAddSubOperationPreset::doExecute(const TaskShared& task)
{
    auto target = getTargetObject<MOperation>();
    return OperationAdding::addPreset(
        task, target != nullptr, getOperationPreset(), OperationAdding::modelOf(target), this, [&] {
            for (const auto& copy : OperationAdding::presetCopies(getOperationPreset()))
                (void)target->addSubOperation(copy);
        });
}

} // namespace NProcess
