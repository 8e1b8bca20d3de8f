#pragma once

#include "Command/MCommand.h"

namespace NReflection {
class MObjectVector;
}

namespace NModel {
class MModel;
class MModelContext;
class MDocument;
} // namespace NModel

namespace NProcess {
class MOperation;
}

namespace NCommand {

// A command that works inside one project. Its project is its owner, read and written as the field
// "Model"; once it has one, the command watches the project's selection, so that whoever watches the
// command hears of every selection change and can ask again whether it is active.
class MModelCommand : public MCommand
{
    ZAVREK_CLASS(MModelCommand, MCommand, ZAVREK_NO_FIELDS)

public:
    using ModelShared = std::shared_ptr<NModel::MModel>;

    static Shared Create(const NReflection::MObject::Shared& target);

    bool initialize() override;

    // The owner when it is a project; empty otherwise.
    ModelShared getModel() const;
    // Makes the project the owner under the owner rules: nothing changes for a command already owned.
    void setModel(const ModelShared& model);
    std::shared_ptr<NModel::MModelContext> getContext() const;

    // What the running task's context selects: the operations in context order (empty when none), the
    // last operation, the last document.
    std::shared_ptr<NReflection::MObjectVector> getContextOperations(const TaskShared& task) const;
    std::shared_ptr<NProcess::MOperation> getContextOperation(const TaskShared& task) const;
    std::shared_ptr<NModel::MDocument> getContextDocument(const TaskShared& task) const;

    // Opens and closes the one transaction of a run on the model, with this command as its id.
    void beginTransactionOn(const NReflection::MObject::Shared& model);
    void endTransactionOn(const NReflection::MObject::Shared& model);

private:
    static NReflection::MObject::Shared private_getModel(NReflection::MObject* const& object);
    static bool private_setModel(NReflection::MObject* const& object, const NReflection::MObject::Shared& value);
};

} // namespace NCommand
