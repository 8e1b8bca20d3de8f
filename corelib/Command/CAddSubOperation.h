#pragma once

#include "Command/CModelItemAddOperation.h"

namespace NProcess {

// Adds one new operation to the "SubOperations" of the target operation, in one undo step; the template
// answers one variant per operation type of its library that the sub-operation sequence accepts, each in
// the group of its library group. A target without sub-operations has the template offered itself.
class CAddSubOperation : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CAddSubOperation, NCommand::MModelCommand, ZAVREK_NO_FIELDS,
                 std::shared_ptr<MOperationLibrary> OperationLibrary;
                 std::shared_ptr<MOperation> SubOperation;)

public:
    bool initialize() override;

    std::shared_ptr<NCommand::MCommandVector> getCommandVariants() override;
    // "undefined" here, which names no library.
    virtual std::string getOperationTypeName();

    std::shared_ptr<MOperationLibrary> findOperationLibrary();

    std::shared_ptr<MOperationLibrary> getOperationLibrary() const;
    bool setOperationLibrary(const std::shared_ptr<MOperationLibrary>& library);
    std::shared_ptr<MOperation> getSubOperation() const;
    bool setSubOperation(const std::shared_ptr<MOperation>& operation);

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

// Adds the operations of a stored preset to the "SubOperations" of the target operation.
class CAddSubOperationPreset : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CAddSubOperationPreset, NCommand::MModelCommand, ZAVREK_NO_FIELDS,
                 std::shared_ptr<MOperationPresetLibrary> PresetLibrary;
                 std::shared_ptr<MOperationPreset> OperationPreset;)

public:
    bool initialize() override;

    std::shared_ptr<NCommand::MCommandVector> getCommandVariants() override;

    std::shared_ptr<MOperationPresetLibrary> findPresetLibrary();

    std::shared_ptr<MOperationPresetLibrary> getPresetLibrary() const;
    bool setPresetLibrary(const std::shared_ptr<MOperationPresetLibrary>& library);
    std::shared_ptr<MOperationPreset> getOperationPreset() const;
    bool setOperationPreset(const std::shared_ptr<MOperationPreset>& preset);

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NProcess
