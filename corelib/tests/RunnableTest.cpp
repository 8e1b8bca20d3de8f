/*
 * Drives runnables through initialize, validate and execute, then checks how they list, group,
 * decorate and copy the parameters held in their fields, and how a parameter resets itself and
 * finds its owner. One local runnable counts the hook calls the base class makes; the other fills
 * its parameter fields in its own initialize, so an object from Create is ready for lookup.
 * Decorations and the field group sit on the type, where objects of the class share them, while
 * the parameters are made anew for each object. Several tests depend on call order, since the
 * parameter list is kept from its first reading.
 */
#include "ProcessProbes.h"

#include "Process/MGroupParameter.h"
#include "Process/MOperationSequence.h"
#include "Process/MParameterVector.h"
#include "Process/MRunnable.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MTransactionManager.h"

#include <gtest/gtest.h>

using namespace ProcessProbes;
using namespace NReflection;

namespace {

// A runnable whose hooks count their calls; its initialize hook may initialize it again.
class CountingRunnable : public MRunnable
{
    ZAVREK_CLASS(CountingRunnable, MRunnable, ZAVREK_NO_FIELDS)

public:
    int initializations = 0, executions = 0, validations = 0;
    // Off by default, so a test has to ask for the nested call.
    bool reenter = false;
    // Stays false until the nested initialize has returned, so a true value shows both that the
    // call was made and that it succeeded.
    bool innerResult = false;

protected:
    bool doInitialize(const TaskShared& task) override
    {
        // Counted before the nested call, so a second pass through this hook would show up as 2.
        ++initializations;
        // The flag is not cleared here, so the recursion ends only because initialize answers a
        // nested call without running this hook again.
        if (reenter)
            innerResult = initialize(task);
        return true;
    }
    bool doExecute(const TaskShared&) override
    {
        ++executions;
        return true;
    }
    bool doValidate(const TaskShared&) override
    {
        ++validations;
        return true;
    }
};

ZAVREK_DEFINE_CLASS(CountingRunnable, "MRunnable", ZAVREK_NO_FIELDS)

#define Decorated_FIELDS(F, C)                                                                               \
    F(C, OBJECT, First, ProbeParameter)                                                                      \
    F(C, OBJECT, Grouped, ProbeParameter)                                                                    \
    F(C, OBJECT, Tools, MGroupParameter)                                                                     \
    F(C, OBJECT, Late, ProbeParameter)                                                                       \
    F(C, OBJECT, Plain, MBoolean)

// Parameters with decorations, a field group and one that is set only after the list was built.
class Decorated : public MRunnable
{
    ZAVREK_CLASS(Decorated, MRunnable, Decorated_FIELDS)

public:
    // Fills the fields for each new object; the tests read them straight after Create.
    bool initialize() override
    {
        MRunnable::initialize();
        // Each parameter gets the name of the field that holds it. Late is left out on purpose, so
        // a list built right after creation lacks it.
        for (const char* name : {"First", "Grouped"}) {
            auto parameter = ProbeParameter::Create();
            parameter->setNameValue(name);
            setField(name, parameter);
        }
        // The field group put on Grouped in the class definition bears this same name, and asking
        // for the parameters of this group parameter yields Grouped.
        auto tools = MGroupParameter::Create();
        tools->setNameValue("Tools");
        setTools(tools);
        // A field whose value is not a parameter, there to show that counting and lookup by name
        // pass over it.
        setPlain(MBoolean::Create(true));
        return true;
    }
};

// The trailing statements work on the type's field definitions, so the label, the flags and the
// group hold for the class and not for one object. The group is static, which keeps a single group
// object for the life of the process.
ZAVREK_DEFINE_CLASS(Decorated, "MRunnable", Decorated_FIELDS,
                    type->getFieldDef("First")->setDecoration(Attribute::InfoLabel,
                                                              MString::Create("First one"));
                    type->getFieldDef("First")->setDecoration(Attribute::UIHidden, MBoolean::Create(true));
                    type->getFieldDef("First")->setDecoration(Attribute::ConstraintConstant,
                                                              MBoolean::Create(true));
                    static const auto group = MFieldGroup::Create(); group->setNameValue("Tools");
                    type->getFieldDef("Grouped")->setGroup(group);)

} // namespace

TEST(Runnable, RunsItsHooksThroughTheProtocol)
{
    auto runnable = CountingRunnable::Create();
    EXPECT_TRUE(runnable->getEnabledValue());
    EXPECT_TRUE(runnable->initialize(nullptr));
    EXPECT_TRUE(runnable->validate(nullptr));
    EXPECT_TRUE(runnable->execute(nullptr));
    // One call of each hook gives 1 + 1 + 1 = 3; a hook also run by Create, or run twice by the
    // protocol, would push the sum higher.
    EXPECT_EQ(runnable->initializations + runnable->validations + runnable->executions, 3);

    // Disabled, the runnable refuses before its hook is reached.
    runnable->setEnabledValue(false);
    EXPECT_FALSE(runnable->execute(nullptr));
    // With no enabled object at all the runnable counts as disabled; a missing flag does not fall
    // back to true.
    runnable->setEnabled(nullptr);
    EXPECT_FALSE(runnable->isEnabled(nullptr));
    EXPECT_FALSE(runnable->execute(nullptr));
    // Still 1 from the first execute: neither of the two refused calls got as far as doExecute.
    EXPECT_EQ(runnable->executions, 1);
}

TEST(Runnable, ReentrantInitializationSucceedsWithoutASecondHookRun)
{
    auto runnable = CountingRunnable::Create();
    runnable->reenter = true;
    // The test never calls initialize itself: createTask does. That runs the hook once, the hook
    // calls initialize with the same task, and the nested call answers true at once.
    auto task = runnable->createTask();
    EXPECT_EQ(task->getRunnable(), runnable);
    EXPECT_EQ(runnable->initializations, 1);
    EXPECT_TRUE(runnable->innerResult);
    // The in-progress mark must be gone once the outer call ends, or later calls would be taken
    // for nested ones.
    EXPECT_FALSE(runnable->getIsInitializing());
}

TEST(Runnable, ListsItsParametersOnceAndReadsTheRestAfresh)
{
    auto runnable = Decorated::Create();
    // Read before Late is set, because this first call fixes the contents of the list that the
    // later checks compare with.
    auto list = runnable->getParameters();
    // First, Grouped and the group parameter Tools; Late is unset; Plain is no parameter.
    ASSERT_EQ(runnable->getParameterCount(), 3u);
    // Compares pointers: the second call hands back the same vector, not an equal one.
    EXPECT_EQ(runnable->getParameters(), list);
    // Valid indexes are 0 to 2, so an index equal to the count gives null.
    EXPECT_FALSE(runnable->getParameter(3));
    EXPECT_EQ(runnable->getParameter(0)->getRunnable(), runnable);
    // The field exists but holds a boolean, and the answer is the same null as for a name that no
    // field has.
    EXPECT_FALSE(runnable->getParameter("Plain"));
    EXPECT_FALSE(runnable->getParameter("Nothing"));

    auto late = ProbeParameter::Create();
    late->setNameValue("Late");
    EXPECT_TRUE(runnable->setParameter("Late", late));
    // The kept list does not grow, although the lookup by name on the next line reads the field
    // and finds Late.
    EXPECT_EQ(runnable->getParameterCount(), 3u);
    EXPECT_EQ(runnable->getParameter("Late"), late);
    // Also 3, but a different three: First, Grouped and Late. This reading takes in the newly set
    // Late, and the class filter drops Tools.
    EXPECT_EQ(runnable->getParameters(ProbeParameter::Class())->getItemCount(), 3u);
    EXPECT_EQ(runnable->getGroupParameters()->getItemCount(), 1u);
    auto grouped = runnable->getParameters(runnable->getTools());
    ASSERT_EQ(grouped->getItemCount(), 1u);
    EXPECT_EQ(grouped->getItem(0)->getNameValue(), "Grouped");

    // By index among the parameter fields only; past the last one nothing changes.
    auto replacement = ProbeParameter::Create();
    // Counting parameter fields in declaration order, First is 0 and Grouped is 1.
    EXPECT_TRUE(runnable->setParameter(1, replacement));
    EXPECT_EQ(runnable->getGrouped(), replacement);
    EXPECT_FALSE(runnable->setParameter(9, replacement));
}

TEST(Runnable, ReadsParameterDecorationsOfItsType)
{
    auto runnable = Decorated::Create();
    // The text comes from the decoration on the field definition; the parameter object was given
    // no label.
    EXPECT_EQ(runnable->getParameterLabel("First"), "First one");
    EXPECT_TRUE(runnable->isParameterHidden("First"));
    // Asked with the parameter object instead of its field name; the true ConstraintConstant
    // decoration on First is what makes it read-only.
    EXPECT_TRUE(runnable->isParameterReadOnly(runnable->getFirst()));
    EXPECT_FALSE(runnable->isParameterRequired("First"));
    // Missing decorations are no error: a label reads as empty text and a flag as false.
    EXPECT_EQ(runnable->getParameterLabel("Grouped"), "");
    EXPECT_FALSE(runnable->isParameterHidden("Grouped"));
    EXPECT_EQ(MRunnable::Class()->getDecoration(Attribute::UIIcon)->toString(), "icons/command.png");
}

TEST(Runnable, CopiesParametersByName)
{
    auto source = Decorated::Create();
    auto destination = Decorated::Create();
    // Held on to so that the first copy can be told apart from both the source's parameter and the
    // one it replaces.
    auto kept = destination->getFirst();
    // Late is empty in the source: kept without unsetMissing, removed with it.
    auto late = ProbeParameter::Create();
    destination->setLate(late);
    // With copying on, the destination gets a new object, so First matches neither the source's
    // pointer nor the old one.
    EXPECT_TRUE(MRunnable::copyParameters(source, destination, true, false));
    EXPECT_NE(destination->getFirst(), source->getFirst());
    EXPECT_NE(destination->getFirst(), kept);
    EXPECT_EQ(destination->getLate(), late);
    // With copying off, both runnables end up holding the same parameter object, so a change made
    // through one shows in the other.
    EXPECT_TRUE(MRunnable::copyParameters(source, destination, false, true));
    EXPECT_EQ(destination->getFirst(), source->getFirst());
    EXPECT_FALSE(destination->getLate());
    // Shared, the parameter keeps its first owner.
    EXPECT_EQ(destination->getFirst()->getRunnable(), source);

    // The destination has to be a runnable; a parameter in its place is refused.
    EXPECT_FALSE(MRunnable::copyParameters(source, MParameter::Create(), true, true));
}

TEST(Parameter, ResetsToItsDefaultAndRefusesWhenDisabled)
{
    auto operation = ProbeOperation::Create();
    auto amount = operation->getAmount();
    EXPECT_FALSE(amount->valueIsSet());
    // An unset parameter still answers its default from getValue, while its text is empty. Use
    // valueIsSet to tell a default from a value that was set.
    EXPECT_EQ(amount->getValue(), 1.5);
    EXPECT_EQ(amount->toString(), "");
    amount->setValue(4.0);
    EXPECT_TRUE(amount->valueIsSet());
    EXPECT_EQ(amount->getValue(), 4.0);

    // Resetting the operation reaches the parameters it holds, here amount.
    EXPECT_TRUE(operation->resetToDefault());
    EXPECT_EQ(amount->getValue(), 1.5);
    // The value is a copy: editing it leaves the default alone.
    std::dynamic_pointer_cast<MDouble>(amount->getDataObject())->setValue(9.0);
    EXPECT_EQ(amount->getDefaultValue(), 1.5);

    amount->setValue(2.0);
    // A disabled parameter refuses the reset and keeps 2.0 instead of going back to 1.5.
    amount->setIsEnabledValue(false);
    EXPECT_FALSE(amount->resetToDefault());
    EXPECT_EQ(amount->getValue(), 2.0);

    auto bare = MParameter::Create();
    EXPECT_FALSE(bare->resetToDefault());
    auto noDefault = ProbeParameter::Create();
    noDefault->setValue(3.0);
    // Having no default is not a failure for this class: the reset succeeds by clearing the value.
    // The plain MParameter above answers false.
    EXPECT_TRUE(noDefault->resetToDefault());
    EXPECT_FALSE(noDefault->valueIsSet());
}

TEST(Parameter, FindsItsRunnableOnlyThroughItsFirstOwner)
{
    auto loose = ProbeParameter::Create();
    EXPECT_FALSE(loose->getRunnable());
    auto vector = MParameterVector::Create();
    // Added to the vector first, so the vector and not the operation is the first owner. Setting
    // it on the operation afterwards does not change that, and getRunnable still finds nothing.
    vector->addItem(loose);
    auto operation = ProbeOperation::Create();
    operation->setAmount(loose);
    EXPECT_FALSE(loose->getRunnable());
    // An object of another class is refused by the vector.
    EXPECT_FALSE(vector->add(MString::Create("x")));
    // The refused add leaves the count as it was.
    EXPECT_EQ(vector->getItemCount(), 1u);
}
