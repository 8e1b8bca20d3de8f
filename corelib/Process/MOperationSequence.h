#pragma once

#include "Process/MOperation.h"

#include <functional>
#include <vector>

namespace NReflection {
class MTypeVector;
}

namespace NProcess {

using NReflection::MEntity;

// The model item field is declared with the entity base of model items: the model layer lies above this
// one and narrows it.
#define MOperationSequence_FIELDS(F, C)                                                                      \
    F(C, WEAK, ModelItem, MEntity)                                                                           \
    F(C, OBJECT, Operations, MOperationVector)

// The ordered stack of operations the user builds on a model item. Running it runs its enabled operations
// in order on one task, one progress step each, and stops at the first failure. It takes no lock: the
// count is read afresh before every step, so a run never reads past the current end of the list.
class MOperationSequence : public MRunnable
{
    ZAVREK_CLASS(MOperationSequence, MRunnable, MOperationSequence_FIELDS)

public:
    using MRunnable::execute;
    using MRunnable::initialize;
    using OperationShared = std::shared_ptr<MOperation>;

    // A sequence that lists, for one reader, operations that live in other sequences.
    static Shared CreateView();

    bool initialize() override;
    bool resetToDefault() override;
    bool isEnabled(const TaskShared& task) override;

    // The project of the model item; empty without an item. Defined by the model layer.
    std::shared_ptr<NModel::MModel> getModel() const;

    // The first class named by the type's "Constraint.Accepts" decoration, else MOperation.
    virtual std::shared_ptr<NReflection::MType> getAcceptedOperationType();
    // Runs only the operations of the given types; an empty pointer means no filter.
    virtual bool execute(const TaskShared& task, const std::shared_ptr<NReflection::MTypeVector>& types);
    // Told after each operation that ran: its position in the sequence and its answer.
    using StepObserver = std::function<void(uint64_t position, bool result)>;
    // As the filtered execute, from the operation at the position first on: those before it count as run
    // (their progress steps are taken), which is for the caller to make true, by handing the task the
    // picture they made. The operations from the position end on do not run.
    // Told before each operation runs: its position and the operation.
    using StepStart = std::function<void(uint64_t position, MOperation& operation)>;
    bool execute(const TaskShared& task, const std::shared_ptr<NReflection::MTypeVector>& types,
                 uint64_t first, const StepObserver& observer, const StepStart& starting = nullptr,
                 uint64_t end = UINT64_MAX);

    // The parts of the frame a run of the task holds, for the part `output` of what its last operation
    // makes (frame pixels; `frame` is the whole frame): entry i is the part the picture must hold when
    // the operation at position i starts, the entry after the last is `output`. Each entry holds the next
    // and lies in the frame; an operation that does not run hands on what it is given, and one that needs
    // the whole picture makes its entry, and so every entry before it, the frame.
    std::vector<NCore::PixelRect> regionPlan(const TaskShared& task,
                                             const std::shared_ptr<NReflection::MTypeVector>& types,
                                             const NCore::PixelRect& output, const NCore::PixelRect& frame);

    // The position of the first operation that runs in the task and reads figures over its whole picture
    // (MOperation::readsWholeFigures) that the task's context does not give it; the operation count when
    // there is none.
    uint64_t firstLackingWholeFigures(const TaskShared& task,
                                      const std::shared_ptr<NReflection::MTypeVector>& types);
    // One past the last operation that runs in the task and reads figures over its whole picture; 0 when
    // none does.
    uint64_t endOfWholeFigures(const TaskShared& task,
                               const std::shared_ptr<NReflection::MTypeVector>& types);

    uint64_t getOperationCount() const;
    OperationShared getOperation(uint64_t index) const;
    bool hasOperation(uint64_t index) const;
    bool hasOperation(const OperationShared& operation) const;
    bool addOperation(const OperationShared& operation);
    bool addOperations(const std::shared_ptr<MOperationVector>& operations);
    bool setOperation(uint64_t index, const OperationShared& operation);
    bool removeOperation(uint64_t index);
    bool removeOperation(const OperationShared& operation);
    bool acceptsOperation(const OperationShared& operation) const;
    std::shared_ptr<MOperationVector>
    getOperationsOfType(const std::shared_ptr<NReflection::MType>& type) const;

    bool acceptsOperationType(const std::shared_ptr<NReflection::MType>& type);
    bool isCommonOperationType(const std::shared_ptr<NReflection::MType>& type) const;
    std::shared_ptr<NReflection::MType> getCommonOperationType() const;

    // Whether the operation runs in the task, with the type filter when there is one.
    static bool runsIn(MOperation& operation, const TaskShared& task,
                       const std::shared_ptr<NReflection::MTypeVector>* types);

protected:
    bool doInitialize(const TaskShared& task) override;
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;

private:
    bool run(const TaskShared& task, const std::shared_ptr<NReflection::MTypeVector>* types,
             uint64_t first = 0, const StepObserver* observer = nullptr, const StepStart* starting = nullptr,
             uint64_t end = UINT64_MAX);
    // A task without progress indicator, or no task at all, is run without progress steps.
    static void advanceProgress(const TaskShared& task);
    template <class Step> bool forEachOperation(Step step);
};

} // namespace NProcess
