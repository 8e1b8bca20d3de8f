#pragma once

#include "Command/MCommand.h"

namespace NModel {
class MModel;
class MModelContext;
class MDocument;
} // namespace NModel

namespace NCommand {

// The base of every command that works inside one project. The project is the command's owner, offered
// as the reference field "Model"; a command whose owner is no project has none. Once it has a project, the
// command watches the project's selection and passes every change of it on to its own observers, so that
// the actions showing it ask again whether it is active.
//
// Made, bound and run on the GUI thread only.
class MModelCommand : public MCommand
{
    ZAVREK_CLASS(MModelCommand, MCommand, ZAVREK_NO_FIELDS)

public:
    using ModelShared = std::shared_ptr<NModel::MModel>;

    // Initialised before the target is set: such a command has no project and observes nothing until it
    // is bound and initialised again.
    static Shared Create(const NReflection::MObject::Shared& target);

    bool initialize() override;

    ModelShared getModel() const;
    // Goes through the owner rules: a command that already has an owner keeps it.
    void setModel(const ModelShared& model);
    std::shared_ptr<NModel::MModelContext> getContext() const;

    // The last document of the task's selection; none without a context.
    std::shared_ptr<NModel::MDocument> getContextDocument(const TaskShared& task) const;

    // The accessors of the field "Model": the setter stores the owner link as it is, without the owner
    // rules and without a type test.
    static NReflection::MObject::Shared private_getModel(NReflection::MObject* const& object);
    static bool private_setModel(NReflection::MObject* const& object,
                                 const NReflection::MObject::Shared& value);
};

// One undo step: opens a transaction on the project with the command as its identifier, and ends it with
// the same identifier when the scope is left, on every path.
class MModelTransaction
{
public:
    MModelTransaction(const NReflection::MObject::Shared& model, const MCommand* command);
    ~MModelTransaction();
    MModelTransaction(const MModelTransaction&) = delete;
    MModelTransaction& operator=(const MModelTransaction&) = delete;

    static int64_t identifierOf(const MCommand* command);

private:
    NReflection::MObject::Shared m_model;
    int64_t m_identifier;
};

} // namespace NCommand
