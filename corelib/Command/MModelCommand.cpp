#include "Command/MModelCommand.h"

#include "Model/MDocument.h"
#include "Model/MModel.h"
#include "Model/MModelContext.h"
#include "Process/MOperation.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MTransactionManager.h"

#include <cstdint>

namespace NCommand {

using NReflection::MObject;
using NReflection::MObjectFactory;
using NReflection::MString;

ZAVREK_DEFINE_CLASS(MModelCommand, "MCommand", ZAVREK_NO_FIELDS,
                    type->setDecoration(NReflection::Attribute::UIAction, MString::Create("WAction"));
                    type->setDecoration(NReflection::Attribute::UIIcon, MString::Create("icons/command.png"));
                    NModel::MModel::Class();
                    MObjectFactory::Singleton()
                        ->createField(type, "Model", "MModel", &MModelCommand::private_getModel,
                                      &MModelCommand::private_setModel)
                        ->setIsReferenceValue(true);)

namespace {

template <class T> std::shared_ptr<T> lastContextItemOf(const std::shared_ptr<NProcess::MTask>& task)
{
    auto context = task ? task->getContext() : nullptr;
    return context ? std::dynamic_pointer_cast<T>(context->getLastContextItemOfType(T::Class())) : nullptr;
}

} // namespace

MModelCommand::Shared MModelCommand::Create(const MObject::Shared& target)
{
    auto command = Create();
    command->setTarget(target);
    return command;
}

bool MModelCommand::initialize()
{
    MCommand::initialize();
    if (auto context = getContext())
        context->addObserver(This());
    return true;
}

MModelCommand::ModelShared MModelCommand::getModel() const
{
    auto owner = getOwner();
    auto type = owner ? owner->getType() : nullptr;
    return type && type->is(NModel::MModel::Class()) ? std::dynamic_pointer_cast<NModel::MModel>(owner) : nullptr;
}

void MModelCommand::setModel(const ModelShared& model)
{
    if (model)
        setOwner(model);
}

std::shared_ptr<NModel::MModelContext> MModelCommand::getContext() const
{
    auto model = getModel();
    return model ? model->getContext() : nullptr;
}

std::shared_ptr<NReflection::MObjectVector> MModelCommand::getContextOperations(const TaskShared& task) const
{
    auto context = task ? task->getContext() : nullptr;
    auto operations = context ? context->findContextItems(MObjectFactory::findClass("MOperation")) : nullptr;
    return operations && operations->getItemCount() > 0 ? operations : nullptr;
}

std::shared_ptr<NProcess::MOperation> MModelCommand::getContextOperation(const TaskShared& task) const
{
    return lastContextItemOf<NProcess::MOperation>(task);
}

std::shared_ptr<NModel::MDocument> MModelCommand::getContextDocument(const TaskShared& task) const
{
    return lastContextItemOf<NModel::MDocument>(task);
}

void MModelCommand::beginTransactionOn(const MObject::Shared& model)
{
    if (model)
        (void)NReflection::MTransactionManager::Singleton()->beginTransaction(
            model, static_cast<int64_t>(reinterpret_cast<std::intptr_t>(this)));
}

void MModelCommand::endTransactionOn(const MObject::Shared& model)
{
    if (model)
        (void)NReflection::MTransactionManager::Singleton()->endTransaction(
            model, static_cast<int64_t>(reinterpret_cast<std::intptr_t>(this)));
}

MObject::Shared MModelCommand::private_getModel(MObject* const& object)
{
    return static_cast<MModelCommand*>(object)->getModel();
}

bool MModelCommand::private_setModel(MObject* const& object, const MObject::Shared& value)
{
    return MObject::private_setOwner(object, value);
}

} // namespace NCommand
