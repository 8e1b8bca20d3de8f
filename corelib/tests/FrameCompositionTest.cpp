/*
 * Checks how operations run on document frames and composition frames, from the context and the
 * task up to a whole composition. A task carries the input, the output, the pass range and the
 * messages, and its context names the frame being worked on. Composing a document frame takes the
 * given input or fetches the document's data, runs the transforms and other operations on it, then
 * applies the document's compose operation to the output. Composing a composition frame repeats
 * that per frame type and gathers the results in a vector. The probe classes record run counts and
 * a text trace, so the tests can compare the exact order of the steps.
 */
#include "ModelProbes.h"

#include "Core/FloatingPoint.h"
#include "Model/OComposeCompositionFrame.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Process/MTaskController.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MObjectVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ModelProbes;
using namespace NReflection;

namespace {

// Keeps the order in which the type lists its fields, because the caller compares the tail of the
// list by position.
std::vector<std::string> registeredFieldNames(const MType::Shared& type)
{
    std::vector<std::string> names;
    for (const auto& field : type->getFieldDefs()->getValues())
        names.push_back(field->getNameValue());
    return names;
}

// A task of pass 0 whose context names the frame, as a renderer builds one.
MOperationTask::Shared taskFor(const MDocumentFrame::Shared& frame, float scale = 1.0f)
{
    auto task = OComposeDocumentFrame::createTask(frame);
    // A newly created MOperationContext has scale 0.0, so the helper sets a usable one. A test
    // that passes its own value can check that it arrives at the document.
    task->getOperationContext()->setFrameScaleValue(scale);
    return task;
}

// A compose operation that composes its own frame again, as a damaged or foreign file could arrange.
class Recompose : public OComposeDocumentFrame
{
    ZAVREK_CLASS(Recompose, OComposeDocumentFrame, ZAVREK_NO_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override
    {
        // A null result from the nested compose becomes a failed operation, which is how the
        // refusal reaches the calling step.
        return compose(getDocumentFrame(task), false, nullptr, task) != nullptr;
    }
};

ZAVREK_DEFINE_CLASS(Recompose, "OComposeDocumentFrame", ZAVREK_NO_FIELDS)

} // namespace

TEST(OperationContext, StartsNeutralAndKeepsItsRunState)
{
    auto context = MOperationContext::Create();
    EXPECT_EQ(context->getFrameScaleValue(), 0.0f);
    EXPECT_FALSE(context->getIsPreviewValue());
    EXPECT_FALSE(context->getIsPreviewWidgetValue());
    EXPECT_EQ(context->getPassValue(), 0u);
    EXPECT_FALSE(context->isTransactionable());

    context->setPassValue(1);
    // Holds the value object itself, not the number. setPassValue(2) then puts another object in
    // its place, so this one still reads 1. Code that keeps the object from getPass() therefore
    // does not see later passes.
    auto earlier = context->getPass();
    context->setPassValue(2);
    EXPECT_EQ(earlier->getValue(), 1u);
    EXPECT_EQ(context->getPassValue(), 2u);

    context->setFrameScaleValue(0.5f);
    context->setIsPreviewValue(true);
    // The copy shares the value objects with its source. Changing the scale through the shared
    // object, from 0.5 to 0.25, shows up in both contexts, unlike a call of setPassValue, which
    // replaces the object.
    auto copy = MOperationContext::Create(*context);
    EXPECT_EQ(copy->getFrameScale(), context->getFrameScale());
    context->getFrameScale()->setValue(0.25f);
    EXPECT_EQ(copy->getFrameScaleValue(), 0.25f);
    EXPECT_TRUE(copy->getIsPreviewValue());
    EXPECT_EQ(copy->getPassValue(), 2u);

    // The run state is no field of the type: the five own fields follow those of the context.
    auto names = registeredFieldNames(MOperationContext::Class());
    // Guards the iterator arithmetic below: end() - 6 is valid only with at least six names.
    // Comparing just the tail leaves the base classes free to register further fields in front.
    ASSERT_GE(names.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 6, names.end()),
              (std::vector<std::string>{"ContextItems", "Operation", "DocumentFrame", "CompositionFrame",
                                        "OperationData", "Pass"}));
    EXPECT_FALSE(MOperationContext::Class()->isAbstract());
    EXPECT_TRUE(MOperationData::Class()->isAbstract());
}

TEST(OperationContext, RefersToItsObjectsWithoutTakingThemOver)
{
    auto sequence = MOperationSequence::Create();
    // The operation gets its owner here, the sequence's operation list, before a context refers to
    // it. The check on getOwner() below shows that the context leaves an existing owner in place,
    // while the frame does report the context as its owner.
    auto operation = ProbeAdd::Create("a", 1);
    sequence->addOperation(operation);
    auto data = MOperationData::Create();
    auto frame = ProbeDocument::Create("d", 1)->getFrame(0);
    {
        auto context = MOperationContext::Create(operation, frame, nullptr, data);
        EXPECT_EQ(context->getOperation(), operation);
        EXPECT_EQ(operation->getOwner(), sequence->getOperations());
        EXPECT_EQ(frame->getOwner(), context);
        EXPECT_EQ(data->getOperationContext(), context);
        EXPECT_FALSE(context->getCompositionFrame());
    }
    EXPECT_FALSE(data->getOperationContext());
    auto empty = MOperationContext::Create(nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(empty->getOperation());

    // The neutral answers of operation data.
    EXPECT_EQ(data->getStringChoiceParameterValue(nullptr), "");
    EXPECT_EQ(data->getColorParameterValue(nullptr), NCore::RGBColor());
    // The neutral colour is opaque, so a default-constructed RGBColor is not a transparent one.
    EXPECT_EQ(data->getColorParameterValue(nullptr).alpha, 255);
    EXPECT_EQ(data->getFloatParameterValue(nullptr), 0.0f);
    EXPECT_FALSE(data->getObjectChoiceParameterValue(nullptr));
    // Setting a value for a null parameter is accepted and has no effect: the next read still
    // gives 0, not 3.
    data->setFloatParameterValue(nullptr, 3);
    EXPECT_EQ(data->getFloatParameterValue(nullptr), 0.0f);
}

TEST(OperationTask, RunsItsPassesInOrder)
{
    auto operation = ProbeAdd::Create("a", 1);
    // The value is a bit set with one bit per pass: 3 has bits 0 and 1 set, so the operation takes
    // part in passes 0 and 1.
    operation->setPassesValue(3);
    auto context = MOperationContext::Create();
    auto task = MOperationTask::Create(operation, MTaskController::Create(), context, nullptr, "");
    auto data = ProbeFrameData::Create();
    // A new task runs exactly pass 0.
    task->setOutputObject(data);
    EXPECT_TRUE(task->execute());
    EXPECT_EQ(operation->runs, 1);
    EXPECT_EQ(task->getFromPassValue(), 0);
    EXPECT_EQ(task->getToPassValue(), 0);

    // Both ends are included. Passes 0 and 1 add two runs to the one before, which makes 3, and
    // the context is left at the last pass, 1.
    task->setFromToPass(0, 1);
    EXPECT_TRUE(task->execute());
    EXPECT_EQ(operation->runs, 3);
    EXPECT_EQ(context->getPassValue(), 1u);
    // A range whose start lies after its end holds no pass. That counts as success with nothing
    // run, so the total stays at 3.
    task->setFromToPass(3, 2);
    EXPECT_TRUE(task->execute());
    EXPECT_EQ(operation->runs, 3);
    // Negative passes are not run and are no error either, so the total still stays at 3.
    task->setFromToPass(-3, -1);
    EXPECT_TRUE(task->execute());
    EXPECT_EQ(operation->runs, 3);
    EXPECT_TRUE(task->execute(uint64_t(1)));
    EXPECT_EQ(operation->runs, 4);
    EXPECT_EQ(task->getOperationContext(), context);
}

TEST(OperationTask, AFailedPassDoesNotStopTheNext)
{
    auto failFirst = MOperationSequence::Create();
    auto fail = ProbeFail::Create();
    auto second = ProbeAdd::Create("second", 1);
    // Bit 1 alone means pass 1 only. Pass 0 fails in the probe before it, and this operation then
    // runs once in pass 1. The whole execution still reports false, because a later success does
    // not cancel an earlier failure.
    second->setPassesValue(2);
    failFirst->addOperation(fail);
    failFirst->addOperation(second);
    auto task = MOperationTask::Create(failFirst, MTaskController::Create(), MOperationContext::Create(),
                                       nullptr, "");
    task->setOutputObject(ProbeFrameData::Create());
    task->setFromToPass(0, 1);
    EXPECT_FALSE(task->execute());
    EXPECT_FALSE(task->getLastResult());
    EXPECT_EQ(second->runs, 1);
    EXPECT_EQ(task->getErrorCount(), 1u);

    // Without a context nothing runs and the messages stay.
    task->setContext(nullptr);
    EXPECT_FALSE(task->getOperationContext());
    EXPECT_FALSE(task->execute());
    EXPECT_EQ(task->getErrorCount(), 1u);
    EXPECT_FALSE(MOperationTask::Create()->execute());

    // A copied task shares the pass range objects but starts without an output object, so running
    // the copy cannot write into the result of the source.
    auto copy = MOperationTask::Create(*task);
    EXPECT_EQ(copy->getFromPass(), task->getFromPass());
    EXPECT_FALSE(copy->getOutputObject());
}

TEST(CompositionOperations, ReachTheirFrameAndOutputsThroughTheTask)
{
    EXPECT_TRUE(ProbeDouble::Create()->isTransform());
    EXPECT_FALSE(ProbeDouble::Create()->isObject());
    EXPECT_FALSE(MCompositionOperation::Create()->isTransform());
    EXPECT_EQ(MTransformOperation::Class()->findDecoration(Attribute::InfoLabel)->toString(), "Transform");
    EXPECT_EQ(MCompositionOperation::Class()->findDecoration(Attribute::InfoLabel)->toString(),
              "Composition Operation");

    auto task = MOperationTask::Create();
    // Both lookups have to cope with a task that has no context and no output. They answer null,
    // and the same holds for the frame once a context exists but names none.
    EXPECT_FALSE(MCompositionOperation::getCompositionFrame(task));
    EXPECT_FALSE(MCompositionOperation::getOutputObjects(task, nullptr));
    task->setContext(MOperationContext::Create());
    EXPECT_FALSE(MCompositionOperation::getCompositionFrame(task));
    auto frame = MCompositionFrame::Create();
    MCompositionOperation::setCompositionFrame(task, frame);
    EXPECT_EQ(MCompositionOperation::getCompositionFrame(task), frame);

    auto outputs = MObjectVector::Create();
    task->setOutputObject(outputs);
    EXPECT_FALSE(MCompositionOperation::getFirstOutputObject(task, nullptr));
    auto data = ProbeFrameData::Create();
    // An item of another type placed first shows that the typed lookups search by type instead of
    // taking position 0.
    outputs->addItem(MString::Create("text"));
    outputs->addItem(data);
    // With no type given the task's own vector comes back, not a copy, so changes to it reach the
    // task. With a type, the result holds just the matching items: 1 of the 2 here.
    EXPECT_EQ(MCompositionOperation::getOutputObjects(task, nullptr), outputs);
    EXPECT_EQ(MCompositionOperation::getOutputObjects(task, ProbeFrameData::Class())->getItemCount(), 1u);
    EXPECT_EQ(MCompositionOperation::getFirstOutputObject(task, ProbeFrameData::Class()), data);
    EXPECT_FALSE(MCompositionOperation::getFirstOutputObject(task, ProbeDocument::Class()));
    // The output is now a single object instead of a vector. The lookup does not treat it as a
    // list of one and answers null.
    task->setOutputObject(data);
    EXPECT_FALSE(MCompositionOperation::getFirstOutputObject(task, nullptr));
}

TEST(FloatingPoint, ComparesWithinEitherTolerance)
{
    using NCore::FloatingPoint;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double a, b, absolute, relative;
        bool equal;
    };
    // One tolerance is enough. 1000 and 1000.9 differ by 0.9, far over the absolute 0.001 but
    // within 0.001 * 1000 = 1, while a difference of 2 exceeds both. Zero tolerances still accept
    // 0.0 and -0.0, so the limit itself counts as equal. For infinity, inf * 0.001 is again inf
    // and the infinite difference fits, whereas inf * 0 is NaN and no comparison with it holds.
    const std::vector<Case> cases{
        {1.0, 1.0005, 0.001, 0.001, true},     {1000.0, 1000.9, 0.001, 0.001, true},
        {1000.0, 1002.0, 0.001, 0.001, false}, {0.0, -0.0, 0, 0, true},
        {1.0, 1.0000001, 0, 0, false},         {nan, nan, 1, 1, false},
        {inf, 5.0, 0.001, 0.001, true},        {inf, 5.0, 0.001, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
        EXPECT_EQ(FloatingPoint::DoubleAlmostEqual(c.a, c.b, c.absolute, c.relative), c.equal);
        // The same table must hold after narrowing to float. 1.0000001 works for that because it
        // rounds to the next float above 1 and stays different from 1.
        EXPECT_EQ(
            FloatingPoint::FloatAlmostEqual(float(c.a), float(c.b), float(c.absolute), float(c.relative)),
            c.equal);
    }
}

TEST(DocumentFrameComposition, RunsTransformsOperationsAndTheComposeStep)
{
    auto composition = makeComposition({{2}});
    auto assembly = composition->getAssembly(0);
    auto document = std::dynamic_pointer_cast<ProbeDocument>(assembly->getDocument(0));
    auto transforms = MOperationSequence::Create();
    transforms->addOperation(ProbeDouble::Create());
    // Transforms are kept apart from the document's other operations and run before them. Doubling
    // after the addition of 3 would give (1 + 3) * 2 + 10 = 18 instead of 15.
    document->setTransformOperations(transforms);
    document->addOperation(ProbeAdd::Create("own", 3));
    assembly->addOperation(ProbeAdd::Create("track", 10));

    auto frame = document->getFrame(1);
    auto task = taskFor(frame, 0.5f);
    ASSERT_TRUE(task->execute());
    auto result = dataOf(task->getOutputObject());
    // Stops the test here if the output is not probe data, as the lines below dereference the
    // result.
    ASSERT_TRUE(result);
    // (0 + 1) * 2 + 3 + 10
    EXPECT_EQ(result->getValueValue(), 15.0);
    EXPECT_EQ(result->getTraceValue(), "a0d0@1;x2;own;track;");
    EXPECT_EQ(document->lastScale, 0.5f);
    EXPECT_EQ(document->releases, 0);
    EXPECT_EQ(std::dynamic_pointer_cast<ProbeCompose>(document->getComposeOperation())->runs, 1);
    EXPECT_EQ(task->getOperationContext()->getDocumentFrame(), frame);
    EXPECT_EQ(OComposeDocumentFrame::getDocumentFrame(task), frame);
}

TEST(DocumentFrameComposition, WorksOnTheInputItIsGivenAndKeepsAnOutputItHas)
{
    auto document = ProbeDocument::Create("d", 1);
    document->addOperation(ProbeAdd::Create("op", 1));
    auto frame = document->getFrame(0);
    auto task = taskFor(frame);
    auto given = ProbeFrameData::Create();
    given->setValueValue(40);
    // An input set on the task takes the place of the document's own data. The operation changes
    // that object directly, 40 + 1 = 41, and the document is not asked for data, so fetches stays
    // 0.
    task->setInputObject(given);
    auto kept = ProbeFrameData::Create();
    task->setOutputObject(kept);
    // No compose operation: the outer output comes back unchanged, the operations ran on the input.
    auto result = OComposeDocumentFrame::compose(frame, false, nullptr, task);
    EXPECT_EQ(result, kept);
    EXPECT_EQ(given->getValueValue(), 41.0);
    EXPECT_EQ(document->fetches, 0);

    // An operation filter that lets no type through runs nothing; the compose step runs all the same.
    auto filtered = taskFor(frame);
    document->setComposeOperation(ProbeCompose::Create());
    // An empty type vector is not the same as null: null means no filter and lets operations run,
    // an empty one matches nothing. The trace therefore lacks the entry "op;".
    auto none = OComposeDocumentFrame::compose(frame, false, MTypeVector::Create(), filtered);
    ASSERT_TRUE(dataOf(none));
    EXPECT_EQ(dataOf(none)->getTraceValue(), "d@0;");
    EXPECT_FALSE(OComposeDocumentFrame::compose(nullptr, false, nullptr, filtered));
    EXPECT_FALSE(OComposeDocumentFrame::compose(frame, false, nullptr, MOperationTask::Create()));
    // A task can be created for a null frame, but executing it fails. The missing frame shows up
    // when the task runs, not when it is built.
    EXPECT_FALSE(OComposeDocumentFrame::createTask(nullptr)->execute());
}

TEST(DocumentFrameComposition, StepsOfAPassTheyDoNotTakePartInAreSkipped)
{
    auto document = ProbeDocument::Create("d", 1);
    auto late = ProbeAdd::Create("late", 1);
    // Bit 1 only, so the operation belongs to pass 1, while the task runs its default pass 0.
    // Skipping it is no failure, and the compose step after it still runs.
    late->setPassesValue(2);
    document->addOperation(late);
    document->setComposeOperation(ProbeCompose::Create());
    auto task = taskFor(document->getFrame(0));
    ASSERT_TRUE(task->execute());
    EXPECT_EQ(late->runs, 0);
    EXPECT_EQ(std::dynamic_pointer_cast<ProbeCompose>(document->getComposeOperation())->runs, 1);
    EXPECT_TRUE(OComposeDocumentFrame::Create()->acceptsPass(1, nullptr));
    EXPECT_FALSE(OComposeDocumentFrame::Create()->acceptsPass(2, nullptr));
}

TEST(DocumentFrameComposition, ARecursiveComposeOperationFailsWithAMessage)
{
    // A plain frame composition as a document's compose operation, as a damaged file can hold.
    auto document = ProbeDocument::Create("loop", 1);
    document->setComposeOperation(OComposeDocumentFrame::Create());
    auto task = taskFor(document->getFrame(0));
    // The failing compose step does not fail the task. It leaves a message, and the frame's data
    // still becomes the output, so a caller that needs to know about the problem must look at the
    // error count as well as the result.
    EXPECT_TRUE(task->execute());
    EXPECT_GE(task->getErrorCount(), 1u);
    EXPECT_TRUE(dataOf(task->getOutputObject()));

    // A compose operation that composes its own frame again leads back to the same frame.
    auto cyclic = ProbeDocument::Create("cycle", 1);
    cyclic->setComposeOperation(Recompose::Create());
    auto again = taskFor(cyclic->getFrame(0));
    EXPECT_TRUE(again->execute());
    // Exactly one message: the cycle is stopped at the first return to the same frame, before it
    // can nest deeper and report again. The assertion also protects getError(0).
    ASSERT_EQ(again->getErrorCount(), 1u);
    EXPECT_NE(again->getError(0).find("leads back"), std::string::npos);

    // The messages of a failing operation reach the outer task.
    auto failing = ProbeDocument::Create("fails", 1);
    failing->addOperation(ProbeFail::Create());
    failing->setComposeOperation(ProbeCompose::Create());
    auto failed = taskFor(failing->getFrame(0));
    failed->execute();
    // The message arrives once and with its text unchanged, neither repeated by the nested tasks
    // nor wrapped in another message.
    ASSERT_EQ(failed->getErrorCount(), 1u);
    EXPECT_EQ(failed->getError(0), "probe operation failed");
}

TEST(CompositionFrameComposition, ComposesEachTypeInTheChosenOrder)
{
    // Called for its effect, not its result: addAssembly below is given only the name of the type,
    // so the type object is requested beforehand.
    ProbeSpecialAssembly::Class();
    auto composition = MDocumentComposition::Create();
    for (int a = 0; a < 2; ++a) {
        auto assembly = composition->addAssembly("ProbeAssembly");
        auto document = ProbeDocument::Create("p" + std::to_string(a), 1, 10.0 * a);
        document->setComposeOperation(ProbeCompose::Create());
        assembly->addDocument(document);
    }
    auto special = composition->addAssembly("ProbeSpecialAssembly");
    auto specialDocument = ProbeSpecialDocument::Create("s", 1, 100);
    specialDocument->setComposeOperation(ProbeCompose::Create());
    special->addDocument(specialDocument);
    auto frame = composition->getCompositionFrame(0);

    auto backward = OComposeCompositionFrame::createTask(frame, false, nullptr);
    ASSERT_TRUE(backward->execute());
    auto results = std::dynamic_pointer_cast<MObjectVector>(backward->getOutputObject());
    ASSERT_TRUE(results);
    ASSERT_EQ(results->getItemCount(), 2u);
    // With InverseOrder off the last frame is the base; the special frames are of the first type too,
    // and the second type continues on the output the first one left.
    EXPECT_EQ(dataOf(results->getItem(0))->getTraceValue(), "s@0;+p1@0;;+p0@0;;+s@0;;");
    auto forward = OComposeCompositionFrame::createTask(frame, true, nullptr);
    ASSERT_TRUE(forward->execute());
    results = std::dynamic_pointer_cast<MObjectVector>(forward->getOutputObject());
    EXPECT_EQ(dataOf(results->getItem(0))->getTraceValue(), "p0@0;+p1@0;;+s@0;;+s@0;;");
    // The vector has one entry per frame type, yet both refer to the same data object, since the
    // second type continued on the first one's output. Changing one entry changes the other.
    EXPECT_EQ(dataOf(results->getItem(1)), dataOf(results->getItem(0)));
}

TEST(CompositionFrameComposition, PassOneWorksOnTheResultOfPassZero)
{
    auto composition = makeComposition({{1}});
    auto document = composition->getAssembly(0)->getDocument(0);
    auto both = ProbeAdd::Create("both", 1);
    both->setPassesValue(3);
    document->addOperation(both);
    auto task = OComposeCompositionFrame::createTask(composition->getCompositionFrame(0), false, nullptr);
    // If pass 1 fetched the data again, the trace would show "both;" once and fetches would be 2.
    // The expected double entry with a single fetch proves that the pass 0 result is carried over.
    task->setFromToPass(0, 1);
    ASSERT_TRUE(task->execute());
    auto results = std::dynamic_pointer_cast<MObjectVector>(task->getOutputObject());
    ASSERT_TRUE(results);
    EXPECT_EQ(dataOf(results->getItem(0))->getTraceValue(), "a0d0@0;both;both;");
    EXPECT_EQ(std::dynamic_pointer_cast<ProbeDocument>(document)->fetches, 1);
}

TEST(CompositionFrameComposition, EdgesOfTheFrameAndTheFilter)
{
    auto operation = OComposeCompositionFrame::Create();
    EXPECT_FALSE(operation->getInverseOrderValue());
    EXPECT_FALSE(operation->getComposeOnlyValue());
    EXPECT_TRUE(MDocumentComposition::Class()->getAssociateOfTypeRec(OComposeCompositionFrame::Class()));

    // No frame in the context: false, and the task's objects are left alone.
    auto task = MOperationTask::Create(operation, MTaskController::Create(), MOperationContext::Create(),
                                       nullptr, "");
    auto input = ProbeFrameData::Create();
    task->setInputObject(input);
    EXPECT_FALSE(task->execute());
    EXPECT_EQ(task->getInputObject(), input);

    // A composition without document frame types gives an empty vector.
    auto empty = OComposeCompositionFrame::createTask(MDocumentComposition::Create()->getCompositionFrame(0),
                                                      false, nullptr);
    EXPECT_TRUE(empty->execute());
    EXPECT_EQ(std::dynamic_pointer_cast<MObjectVector>(empty->getOutputObject())->getItemCount(), 0u);

    auto frames = MDocumentFrameVector::Create();
    // Holds the documents for the whole test, so their compose operations stay available whatever
    // the frames themselves keep alive.
    std::vector<MDocument::Shared> documents;
    for (const auto& name : {"A", "B", "C"}) {
        documents.push_back(ProbeDocument::Create(name, 1));
        documents.back()->setComposeOperation(ProbeCompose::Create());
        frames->addItem(documents.back()->getFrame(0));
    }
    documents.push_back(ProbeSpecialDocument::Create("X", 1));
    frames->addItem(documents.back()->getFrame(0));
    auto run = OComposeDocumentFrame::createTask(nullptr);
    // The base class as type matches the special frame too, so all four frames take part.
    auto last = dataOf(operation->composeFrames(frames, MDocumentFrame::Class(), false, run));
    ASSERT_TRUE(last);
    // Last to first: the special frame, whose document has no compose operation, is the base.
    EXPECT_EQ(last->getTraceValue(), "X@0;+C@0;;+B@0;;+A@0;;");
    // Only X is of this type, so it is both first and last and the direction has no influence. A
    // new task is used so that nothing left in run can serve as the base.
    auto special = dataOf(operation->composeFrames(frames, ProbeSpecialFrame::Class(), true,
                                                   OComposeDocumentFrame::createTask(nullptr)));
    ASSERT_TRUE(special);
    EXPECT_EQ(special->getTraceValue(), "X@0;");
    // A null frame vector gives a null result, even with a usable task.
    EXPECT_FALSE(operation->composeFrames(nullptr, nullptr, true, run));
    EXPECT_FALSE(operation->composeFramesOfType(nullptr, nullptr, true, run));
}
