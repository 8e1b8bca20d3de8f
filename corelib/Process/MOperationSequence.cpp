/*
 * Runs a list of operations in order on a task, and works out beforehand which part of the picture
 * each step needs and which steps read figures over the whole picture. The unfiltered doExecute
 * and both filtered execute forms end in the same loop, run. That loop, regionPlan and the two
 * searches for whole figures all ask runsIn whether an operation takes part, so a plan fits a run
 * only while the list, the enabled states and the type filter stay the same. The other hooks go
 * through forEachOperation, which joins the answers of the operations. List entries may be empty
 * and are skipped.
 */
#include "Process/MOperationSequence.h"

#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Process/MParameter.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MField.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MStringList.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MOperationSequence, "MRunnable", MOperationSequence_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Operation Sequence"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Operation Sequence"));
                    type->setDecoration(Attribute::UIWidget, MString::Create("WOperationSequence"));
                    type->getFieldDef("ModelItem")->setIsReferenceValue(true); type->setIsTranslatable(true);
                    auto accepts = MStringList::Create(); accepts->getVector().push_back("MOperation");
                    type->getFieldDef("Operations")->setDecoration(Attribute::ConstraintAccepts, accepts);)

bool MOperationSequence::initialize()
{
    MRunnable::initialize();
    // Puts in a new list, so initializing again drops the operations held before.
    setOperations(MOperationVector::Create());
    return true;
}

MOperationSequence::Shared MOperationSequence::CreateView()
{
    auto sequence = Create();
    sequence->setIsView(true);
    // The list is an object of its own and carries its own view mark.
    if (auto operations = sequence->getOperations())
        operations->setIsView(true);
    return sequence;
}

bool MOperationSequence::resetToDefault()
{
    // The answers of the operations are dropped, so the result is true even for an empty sequence.
    for (uint64_t i = 0; i < getOperationCount(); ++i)
        if (auto operation = getOperation(i))
            operation->resetToDefault();
    return true;
}

// Needs the sequence's own flag and at least one enabled operation, so an empty sequence is not
// enabled. The type filter plays no part here: if operations are enabled but none matches the
// filter, the filtered execute runs nothing and returns true.
bool MOperationSequence::isEnabled(const TaskShared& task)
{
    if (!getEnabledValue())
        return false;
    for (uint64_t i = 0; i < getOperationCount(); ++i)
        if (auto operation = getOperation(i))
            if (operation->isEnabled(task))
                return true;
    return false;
}

void MOperationSequence::advanceProgress(const TaskShared& task)
{
    if (auto indicator = task ? task->getProgressIndicator() : nullptr)
        indicator->incrementValue(1);
}

bool MOperationSequence::runsIn(MOperation& operation, const TaskShared& task,
                                const std::shared_ptr<MTypeVector>* types)
{
    if (!operation.isEnabled(task))
        return false;
    // A null outer pointer comes from an unfiltered run, an empty inner one from a filtered call
    // that was given no types. Both let every enabled operation through.
    if (!types || !*types)
        return true;
    auto type = operation.getType();
    return type && type->is(*types);
}

// Works backwards from the output, since what a step must read depends on what the step after it
// needs. Along one axis, with frame 0..100 and output 40..60: if the last of two operations reads
// 5 pixels more on each side and the first is disabled, the entries are 35..65, 35..65 and 40..60.
std::vector<NCore::PixelRect> MOperationSequence::regionPlan(const TaskShared& task,
                                                             const std::shared_ptr<MTypeVector>& types,
                                                             const NCore::PixelRect& output,
                                                             const NCore::PixelRect& frame)
{
    const uint64_t count = getOperationCount();
    // One entry more than there are operations; the extra one is the output, clipped to the frame.
    // Without operations it is the only entry.
    std::vector<NCore::PixelRect> plan(count + 1);
    plan[count] = output.intersected(frame);
    // The index is unsigned, so it is tested before it is decremented: the body sees count - 1
    // down to 0, and is not entered when count is 0.
    for (uint64_t i = count; i-- > 0;) {
        const NCore::PixelRect& after = plan[i + 1];
        auto operation = getOperation(i);
        // Once the needed part is the whole frame it cannot grow, so earlier operations need not
        // be asked for their input.
        if (!operation || !runsIn(*operation, task, &types) || after == frame) {
            plan[i] = after;
            continue;
        }
        NCore::PixelRect read;
        // Uniting with the part after keeps each entry holding the next, even if the operation
        // reads elsewhere. The clip cuts off reads beyond the edge: for 0..20 with a read of
        // -5..25, the entry is 0..25. When inputRegion answers false, the read rectangle is
        // ignored and the frame is taken.
        plan[i] =
            operation->inputRegion(task, after, frame, read) ? read.united(after).intersected(frame) : frame;
    }
    return plan;
}

uint64_t MOperationSequence::endOfWholeFigures(const TaskShared& task,
                                               const std::shared_ptr<MTypeVector>& types)
{
    // Searching from the back makes the first hit the last such operation. With readers at
    // positions 1 and 3 the result is 4, which as the end of execute runs positions 0 to 3.
    for (uint64_t i = getOperationCount(); i-- > 0;) {
        auto operation = getOperation(i);
        if (operation && runsIn(*operation, task, &types) && operation->readsWholeFigures(task))
            return i + 1;
    }
    return 0;
}

uint64_t MOperationSequence::firstLackingWholeFigures(const TaskShared& task,
                                                      const std::shared_ptr<MTypeVector>& types)
{
    const auto context = MOperation::getOperationContext(task);
    // Without a context or statistics no figures count as given, so the first running reader is
    // the answer.
    const auto& statistics = context ? context->getStatistics() : nullptr;
    const uint64_t count = getOperationCount();
    for (uint64_t i = 0; i < count; ++i) {
        auto operation = getOperation(i);
        // Figures are asked for with the operation object, not with its position. With readers at
        // 1 and 3 and figures given for 1 only, the result is 3.
        if (operation && runsIn(*operation, task, &types) && operation->readsWholeFigures(task) &&
            !(statistics && statistics->isGiven(operation.get())))
            return i;
    }
    return count;
}

bool MOperationSequence::run(const TaskShared& task, const std::shared_ptr<MTypeVector>* types,
                             uint64_t first, const StepObserver* observer, const StepStart* starting,
                             uint64_t end)
{
    std::shared_ptr<MOperationTask> operationTask;
    // Only a filtered run looks for an operation task; an unfiltered one leaves the operation
    // types stored in the task as they are.
    if (types && task) {
        auto type = task->getType();
        if (type && type->is(MOperationTask::Class()))
            operationTask = std::dynamic_pointer_cast<MOperationTask>(task);
    }
    for (uint64_t i = 0; i < getOperationCount() && i < end; ++i) {
        auto operation = getOperation(i);
        if (!operation || !runsIn(*operation, task, types))
            continue;
        // Steps before first still advance the indicator, but an operation that does not run takes
        // no step. With four operations, position 1 disabled and first = 2, position 0 only
        // counts, positions 2 and 3 execute, and the indicator moves by three.
        if (i < first) {
            advanceProgress(task);
            continue;
        }
        // Set anew before each operation, so each starts with this call's filter even if an
        // earlier one changed it in the task. An empty filter is set too and replaces older types.
        if (types && operationTask)
            operationTask->setOperationTypes(*types);
        // The pointer may be null and the function behind it empty; calling an empty std::function
        // would throw.
        if (starting && *starting)
            (*starting)(i, *operation);
        const bool ok = operation->execute(task);
        // Progress and observer come before the failure test, so a failed operation also takes its
        // step and is reported with false.
        advanceProgress(task);
        if (observer && *observer)
            (*observer)(i, ok);
        if (!ok)
            return false;
    }
    // Also reached when no operation ran.
    return true;
}

bool MOperationSequence::doExecute(const TaskShared& task)
{
    return run(task, nullptr);
}

bool MOperationSequence::execute(const TaskShared& task, const std::shared_ptr<MTypeVector>& types)
{
    if (!isEnabled(task))
        return false;
    return run(task, &types);
}

bool MOperationSequence::execute(const TaskShared& task, const std::shared_ptr<MTypeVector>& types,
                                 uint64_t first, const StepObserver& observer, const StepStart& starting,
                                 uint64_t end)
{
    // The caller gets false both for a sequence that is not enabled and for a failed operation;
    // the observer is called only in the second case.
    if (!isEnabled(task))
        return false;
    return run(task, &types, first, &observer, &starting, end);
}

// The answer is true only if no operation said no, so it is true for a sequence without
// operations.
template <class Step> bool MOperationSequence::forEachOperation(Step step)
{
    // Every operation is asked, also after one said no.
    bool result = true;
    for (uint64_t i = 0; i < getOperationCount(); ++i)
        if (auto operation = getOperation(i))
            if (!step(*operation))
                result = false;
    return result;
}

bool MOperationSequence::doInitialize(const TaskShared& task)
{
    return forEachOperation([&](MOperation& operation) { return operation.initialize(task); });
}

bool MOperationSequence::doIsActive(const TaskShared& task)
{
    // Every operation must be active here, whereas isEnabled is content with a single enabled one.
    return forEachOperation([&](MOperation& operation) { return operation.isActive(task); });
}

bool MOperationSequence::doValidate(const TaskShared& task)
{
    return forEachOperation([&](MOperation& operation) { return operation.validate(task); });
}

bool MOperationSequence::doParameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    // The operation that owns the parameter is left out: it was told by whoever changed it.
    auto owner = parameter ? parameter->getRunnable() : nullptr;
    return forEachOperation([&](MOperation& operation) {
        // The owner counts as a yes, so leaving it out cannot turn the joint answer to false. With
        // no parameter or no owner, nobody is left out.
        if (&operation == owner.get())
            return true;
        return callParameterChangedHook(operation, parameter, context);
    });
}

uint64_t MOperationSequence::getOperationCount() const
{
    auto operations = getOperations();
    return operations ? operations->getItemCount() : 0;
}

MOperationSequence::OperationShared MOperationSequence::getOperation(uint64_t index) const
{
    auto operations = getOperations();
    return operations ? operations->getItem(index) : nullptr;
}

bool MOperationSequence::hasOperation(uint64_t index) const
{
    return index < getOperationCount();
}

bool MOperationSequence::hasOperation(const OperationShared& operation) const
{
    auto operations = getOperations();
    return operations && operations->containsItem(operation);
}

bool MOperationSequence::addOperation(const OperationShared& operation)
{
    auto operations = getOperations();
    return operations && operations->addItem(operation);
}

bool MOperationSequence::addOperations(const std::shared_ptr<MOperationVector>& operations)
{
    auto own = getOperations();
    // Nothing to add is answered with false. Otherwise the result is true whatever addItem says
    // about single entries.
    if (!own || !operations || operations->getItemCount() == 0)
        return false;
    for (const auto& operation : operations->getItems())
        own->addItem(operation);
    return true;
}

bool MOperationSequence::setOperation(uint64_t index, const OperationShared& operation)
{
    auto operations = getOperations();
    return operations && operations->setItem(index, operation);
}

bool MOperationSequence::removeOperation(uint64_t index)
{
    auto operations = getOperations();
    return operations && operations->removeItem(index);
}

bool MOperationSequence::removeOperation(const OperationShared& operation)
{
    auto operations = getOperations();
    return operations && operations->removeItemValue(operation);
}

bool MOperationSequence::acceptsOperation(const OperationShared& operation) const
{
    if (!getOperations())
        return false;
    // An empty entry is acceptable in a list, which is why the loops here test each operation they
    // fetch.
    if (!operation)
        return true;
    auto type = operation->getType();
    // A sequence kind may name the operations it takes; the answer must not depend on whether the caller
    // asks with the operation or with its type.
    return type && type->is(MOperation::Class()) &&
           const_cast<MOperationSequence*>(this)->acceptsOperationType(type);
}

// Gives a new list that refers to the same operations in sequence order; it is empty when none
// matches.
std::shared_ptr<MOperationVector>
MOperationSequence::getOperationsOfType(const std::shared_ptr<MType>& type) const
{
    auto result = MOperationVector::Create();
    for (uint64_t i = 0; i < getOperationCount(); ++i) {
        auto operation = getOperation(i);
        auto own = operation ? operation->getType() : nullptr;
        if (own && own->is(type))
            result->addItem(operation);
    }
    return result;
}

// Reads the decoration on the sequence's own type, not the one set on its Operations field. Only
// the first name counts. If the lookup of that name yields no type, acceptsOperationType refuses
// every type.
std::shared_ptr<MType> MOperationSequence::getAcceptedOperationType()
{
    auto type = getType();
    auto decoration =
        type ? std::dynamic_pointer_cast<MScalar>(type->getDecoration(Attribute::ConstraintAccepts))
             : nullptr;
    if (decoration) {
        auto names = MStringList::CreateFromString(decoration->getString());
        if (names->getItemCount() > 0)
            return MObjectFactory::getClass(names->getItem(0));
    }
    return MOperation::Class();
}

bool MOperationSequence::acceptsOperationType(const std::shared_ptr<MType>& type)
{
    if (!type)
        return false;
    auto accepted = getAcceptedOperationType();
    return accepted && type->is(accepted);
}

// Empty entries have no say, so any type is common to a sequence without operations. An operation
// that has no type makes the answer false.
bool MOperationSequence::isCommonOperationType(const std::shared_ptr<MType>& type) const
{
    for (uint64_t i = 0; i < getOperationCount(); ++i) {
        auto operation = getOperation(i);
        if (!operation)
            continue;
        auto own = operation->getType();
        if (!own || !own->is(type))
            return false;
    }
    return true;
}

// Starts at the first operation's type and climbs its ancestors until one covers all the others.
// If the first two operations have sibling types, the first type fails and their shared parent is
// tried next. An empty first entry, or a climb that runs out of ancestors, gives MOperation.
std::shared_ptr<MType> MOperationSequence::getCommonOperationType() const
{
    auto first = getOperation(0);
    if (!first)
        return MOperation::Class();
    auto type = first->getType();
    while (type && !isCommonOperationType(type))
        type = type->getAncestor();
    return type ? type : MOperation::Class();
}

} // namespace NProcess
