/*
 * Ties a command to its project through the owner link and brackets changes in transactions.
 * getModel reads the owner, getContext goes on from there to the project's context, and initialize
 * registers the command as an observer of that context. The owner therefore has to be set before
 * initialize for the observation to begin.
 */
#include "Command/MModelCommand.h"

#include "Model/MDocument.h"
#include "Model/MModel.h"
#include "Model/MModelContext.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MTransactionManager.h"

namespace NCommand {

using namespace NReflection;

// The project class is asked for first because the field "Model" names its type by text.
ZAVREK_DEFINE_CLASS(MModelCommand, "MCommand", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::UIAction, MString::Create("WAction"));
                    type->setDecoration(Attribute::UIIcon, MString::Create("icons/command.png"));
                    NModel::MModel::Class();
                    MObjectFactory::Singleton()
                        ->createField(type, "Model", "MModel", &MModelCommand::private_getModel,
                                      &MModelCommand::private_setModel)
                        ->setIsReferenceValue(true);)

MModelCommand::Shared MModelCommand::Create(const MObject::Shared& target)
{
    auto command = Create();
    command->setTarget(target);
    return command;
}

// The command must already be held by a shared pointer, as shared_from_this needs one; this cannot
// run from a constructor.
bool MModelCommand::initialize()
{
    MCommand::initialize();
    // The context holds its observers weakly and each once: a repeated initialize registers nothing new.
    if (auto context = getContext())
        context->addObserver(shared_from_this());
    return true;
}

MModelCommand::ModelShared MModelCommand::getModel() const
{
    auto owner = getOwner();
    auto type = owner ? owner->getType() : nullptr;
    // An owner of another class is an ordinary case and simply means that there is no project.
    if (!type || !type->is(NModel::MModel::Class()))
        return nullptr;
    return std::dynamic_pointer_cast<NModel::MModel>(owner);
}

void MModelCommand::setModel(const ModelShared& model)
{
    (void)setOwner(model);
}

std::shared_ptr<NModel::MModelContext> MModelCommand::getContext() const
{
    auto model = getModel();
    return model ? std::dynamic_pointer_cast<NModel::MModelContext>(model->getField("Context")) : nullptr;
}

std::shared_ptr<NModel::MDocument> MModelCommand::getContextDocument(const TaskShared& task) const
{
    auto context = task ? task->getContext() : nullptr;
    if (!context)
        return nullptr;
    return std::dynamic_pointer_cast<NModel::MDocument>(
        context->getLastContextItemOfType(NModel::MDocument::Class()));
}

MObject::Shared MModelCommand::private_getModel(MObject* const& object)
{
    auto* command = dynamic_cast<MModelCommand*>(object);
    return command ? command->getModel() : nullptr;
}

bool MModelCommand::private_setModel(MObject* const& object, const MObject::Shared& value)
{
    // Unlike setModel, this takes any object; getModel then answers null if it is not a project.
    return MObject::private_setOwner(object, value);
}

// Transactions.

MModelTransaction::MModelTransaction(const MObject::Shared& model, const MCommand* command)
    : m_model(model), m_identifier(identifierOf(command))
{
    // Without a model neither begin nor end is called, and the object does nothing. The shared
    // pointer keeps the project alive until the transaction has ended.
    if (m_model)
        (void)MTransactionManager::Singleton()->beginTransaction(m_model, m_identifier);
}

MModelTransaction::~MModelTransaction()
{
    if (m_model)
        (void)MTransactionManager::Singleton()->endTransaction(m_model, m_identifier);
}

int64_t MModelTransaction::identifierOf(const MCommand* command)
{
    // The command's address is the identifier, so begin and end match without a counter, and a
    // null command gives the same identifier each time.
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(command));
}

} // namespace NCommand
