// The pictures a canvas frame process keeps after each operation of the edited document: a run starts
// after the operations that did not change, and its picture is the one a run from the beginning makes.
// The steps are test doubles (ModelProbes::ProbeStage) that count their runs over all their copies.

#include "ModelProbes.h"

#include "Model/MCompositionFrameProcess.h"
#include "Model/MFrameStageCache.h"
#include "Model/MFrameStageRecords.h"
#include "Process/MOperationContext.h"
#include "Process/MProgressIndicator.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectVector.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace ModelProbes;
using NProcess::MCompositionFrameProcess;
using NReflection::MObjectFactory;
using NReflection::MObjectVector;

// Named, not anonymous: the unity build puts the other frame tests' helpers beside these.
namespace FrameStageTests {

// What a run gives: the picture and what was said about it.
struct Picture
{
    double value = -1;
    std::string trace;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
    int32_t progress = -1;

    bool operator==(const Picture& other) const
    {
        return value == other.value && trace == other.trace && warnings == other.warnings &&
               errors == other.errors && progress == other.progress;
    }
};

void PrintTo(const Picture& picture, std::ostream* out)
{
    *out << picture.value << " \"" << picture.trace << "\" " << picture.warnings.size() << " warnings, "
         << picture.errors.size() << " errors, progress " << picture.progress;
}

// Every picture takes 100 bytes.
constexpr uint64_t PictureBytes = 100;

MFrameStageCache::Shared probeCache(uint64_t budget = uint64_t(1) << 30)
{
    return MFrameStageCache::Create(
        budget,
        [](const MObject::Shared& picture, const MObject::Shared&) -> MObject::Shared {
            const auto data = dataOf(picture);
            return data ? data->duplicate(true) : nullptr;
        },
        [](const MObject&) { return PictureBytes; });
}

// A probe cache that counts the copies it makes.
MFrameStageCache::Shared countingCache(int& copies)
{
    return MFrameStageCache::Create(
        uint64_t(1) << 30,
        [&copies](const MObject::Shared& picture, const MObject::Shared&) -> MObject::Shared {
            ++copies;
            const auto data = dataOf(picture);
            return data ? data->duplicate(true) : nullptr;
        },
        [](const MObject&) { return PictureBytes; });
}

// A blank picture whose samples show where they are read before being written.
MObject::Shared unsetBlank()
{
    auto blank = ProbeFrameData::Create();
    blank->setValueValue(-1000);
    blank->setTraceValue("unset;");
    return blank;
}

// One document of two frames whose operations are probe steps s0 to s(n-1) adding 1, 2, 4, ...
struct StagedScene
{
    MDocumentComposition::Shared composition = makeComposition({{2}});
    MDocument::Shared document = composition->getAssembly(0)->getDocument(0);
    std::vector<ProbeStage::Shared> steps;
    float scale = 1.0f;
    uint64_t frame = 0;

    explicit StagedScene(size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            steps.push_back(add("s" + std::to_string(i), double(uint64_t(1) << i)));
    }
    ProbeStage::Shared add(const std::string& name, double amount,
                           ProbeStage::Behaviour behaviour = ProbeStage::Adds)
    {
        auto step = ProbeStage::Create(name, amount, behaviour);
        EXPECT_TRUE(document->addOperation(step));
        return step;
    }
    std::shared_ptr<NProcess::MOperationVector> operations() const
    {
        return document->getOperationSequence()->getOperations();
    }
    MCompositionFrame::Shared compositionFrame() const
    {
        return composition->getCompositionFrame(frame, false);
    }
};

// A canvas frame process run on this thread: the request as the renderer makes it, then the one task.
struct FrameRuns
{
    MFrameStageCache::Shared cache;
    MCompositionFrameProcess::Shared process;

    explicit FrameRuns(MFrameStageCache::Shared stages = nullptr) : cache(std::move(stages))
    {
        process = MCompositionFrameProcess::Cast(
            MObjectFactory::Singleton()->createObject(MCompositionFrameProcess::Class()->getNameValue()));
        EXPECT_TRUE(process);
        process->setProgressIndicator(NProcess::MProgressIndicator::Create());
    }

    Picture render(const StagedScene& scene, const MDocument::Shared& staged = nullptr,
                   bool transformOnly = false)
    {
        {
            std::lock_guard<std::mutex> lock(process->getMutex());
            process->setFrameScaleValue(scene.scale);
            process->setIsPreviewValue(true);
            process->setTransformOnlyValue(transformOnly);
            process->setStageCache(cache);
            process->setStagedDocument(staged ? staged : scene.document);
            process->setInputObject(scene.compositionFrame());
        }
        Picture picture;
        if (!process->preprocess())
            return picture;
        auto task = process->nextTask();
        if (!task)
            return picture;
        (void)task->execute();
        process->taskCompleted(task);
        const auto results = MObjectVector::Cast(process->getOutputObject());
        const auto data = results ? dataOf(results->getItem(0)) : nullptr;
        if (data) {
            picture.value = data->getValueValue();
            picture.trace = data->getTraceValue();
        }
        picture.warnings = task->getWarningsValue();
        picture.errors = task->getErrorsValue();
        picture.progress = process->getProgressIndicator()->getValue();
        return picture;
    }
};

Picture fullRender(const StagedScene& scene, bool transformOnly = false)
{
    return FrameRuns().render(scene, nullptr, transformOnly);
}

// Renders, and expects the run to start at the position, to run that many steps and to give the picture of a
// run from the beginning.
void expectRun(FrameRuns& runs, const StagedScene& scene, uint64_t first, int ran, bool transformOnly = false)
{
    const int before = ProbeStage::runs();
    const Picture picture = runs.render(scene, nullptr, transformOnly);
    EXPECT_EQ(ProbeStage::runs() - before, ran);
    EXPECT_EQ(runs.cache->getFigures().first, first);
    EXPECT_EQ(picture, fullRender(scene, transformOnly));
}

} // namespace FrameStageTests

using namespace FrameStageTests;

TEST(FrameStageCache, AChangeRunsTheOperationsFromTheChangedOneOn)
{
    StagedScene scene(6);
    FrameRuns runs(probeCache());
    expectRun(runs, scene, 0, 6);
    EXPECT_EQ(runs.cache->getFigures().pictures, 6u);
    EXPECT_EQ(runs.cache->getFigures().operationsRun, 6u);

    scene.steps[5]->getAmount()->setValue(100);
    expectRun(runs, scene, 5, 1);
    EXPECT_EQ(runs.cache->getFigures().operationsRun, 1u);
    scene.steps[0]->getAmount()->setValue(-3);
    expectRun(runs, scene, 0, 6);
    scene.steps[2]->getAmount()->setValue(0.5);
    expectRun(runs, scene, 2, 4);
    expectRun(runs, scene, 6, 0);
    EXPECT_EQ(runs.render(scene).value, -3 + 2 + 0.5 + 8 + 16 + 100);
}

// While the last operation is adjusted run after run, the picture after it is not kept: each change runs it
// again from the picture before it. The first such run keeps it, and changes elsewhere start where they
// did.
TEST(FrameStageCache, ThePictureAfterTheLastOperationIsNotKeptWhileItIsAdjusted)
{
    StagedScene scene(4);
    FrameRuns runs(probeCache());
    expectRun(runs, scene, 0, 4);
    EXPECT_EQ(runs.cache->getFigures().pictures, 4u);
    scene.steps[3]->getAmount()->setValue(10);
    expectRun(runs, scene, 3, 1);
    EXPECT_EQ(runs.cache->getFigures().pictures, 4u) << "a single change of the last keeps its picture";
    for (const double amount : {11.0, 12.0, 13.0}) {
        scene.steps[3]->getAmount()->setValue(amount);
        expectRun(runs, scene, 3, 1);
        EXPECT_EQ(runs.cache->getFigures().pictures, 3u);
    }
    // Nothing changed: the last runs again from the picture before it, and the view having settled, its
    // picture is kept again.
    expectRun(runs, scene, 3, 1);
    EXPECT_EQ(runs.cache->getFigures().pictures, 4u);
    // A change elsewhere keeps every picture of its run again.
    scene.steps[1]->getAmount()->setValue(-1);
    expectRun(runs, scene, 1, 3);
    EXPECT_EQ(runs.cache->getFigures().pictures, 4u);
    expectRun(runs, scene, 4, 0);
    // An operation added after the last one that was adjusted starts after it.
    for (const double amount : {20.0, 21.0}) {
        scene.steps[3]->getAmount()->setValue(amount);
        expectRun(runs, scene, 3, 1);
    }
    scene.add("new", 64);
    expectRun(runs, scene, 3, 2);
    expectRun(runs, scene, 5, 0);
}

// While one operation is adjusted run after run, neither its picture nor those after it are kept: each
// change runs them again from the picture before it, and nothing is copied to be dropped by the next. A
// change of another operation, before or after it, keeps every picture of its run again; so does a change
// of the run's settings, and a second one in a row keeps none.
TEST(FrameStageCache, ThePicturesFromAnOperationOnAreNotKeptWhileItIsAdjusted)
{
    StagedScene scene(5);
    FrameRuns runs(probeCache());
    expectRun(runs, scene, 0, 5);
    scene.steps[1]->getAmount()->setValue(10);
    expectRun(runs, scene, 1, 4);
    EXPECT_EQ(runs.cache->getFigures().pictures, 5u) << "a single change keeps every picture";
    const uint64_t copies = runs.cache->getFigures().copies;
    for (const double amount : {11.0, 12.0, 13.0}) {
        scene.steps[1]->getAmount()->setValue(amount);
        expectRun(runs, scene, 1, 4);
        EXPECT_EQ(runs.cache->getFigures().pictures, 1u);
    }
    EXPECT_EQ(runs.cache->getFigures().copies - copies, 3u) << "only the copies each run starts from";
    // Nothing changed (the view settled): every picture is kept again.
    expectRun(runs, scene, 1, 4);
    EXPECT_EQ(runs.cache->getFigures().pictures, 5u);
    // A later operation adjusted after a drag of an earlier one, before the view settled: its first run
    // starts where pictures are left and keeps them all.
    scene.steps[1]->getAmount()->setValue(14);
    expectRun(runs, scene, 1, 4);
    scene.steps[1]->getAmount()->setValue(15);
    expectRun(runs, scene, 1, 4);
    EXPECT_EQ(runs.cache->getFigures().pictures, 1u);
    scene.steps[3]->getAmount()->setValue(-1);
    expectRun(runs, scene, 1, 4);
    EXPECT_EQ(runs.cache->getFigures().pictures, 5u);
    scene.steps[3]->getAmount()->setValue(-2);
    expectRun(runs, scene, 3, 2);
    EXPECT_EQ(runs.cache->getFigures().pictures, 3u);
    // An earlier one again.
    scene.steps[0]->getAmount()->setValue(7);
    expectRun(runs, scene, 0, 5);
    EXPECT_EQ(runs.cache->getFigures().pictures, 5u);
    scene.steps[4]->getAmount()->setValue(3);
    expectRun(runs, scene, 4, 1);
    // The run's settings: the first change keeps every picture, a second in a row none.
    scene.scale = 0.5f;
    expectRun(runs, scene, 0, 5);
    EXPECT_EQ(runs.cache->getFigures().pictures, 5u);
    scene.scale = 0.25f;
    expectRun(runs, scene, 0, 5);
    EXPECT_EQ(runs.cache->getFigures().pictures, 0u);
    scene.steps[2]->getAmount()->setValue(1);
    expectRun(runs, scene, 0, 5);
    EXPECT_EQ(runs.cache->getFigures().pictures, 5u);
    expectRun(runs, scene, 5, 0);
}

// Each change on a scene rendered once before, with where the next run starts and how many steps it runs.
TEST(FrameStageCache, WhatAChangeInvalidates)
{
    struct Case
    {
        const char* name;
        std::function<void(StagedScene&)> prepare;
        std::function<void(StagedScene&)> change;
        uint64_t first;
        int ran;
    };
    const auto nothing = [](StagedScene&) {};
    const auto moved = [](StagedScene& scene, uint64_t from, uint64_t to) {
        const auto operations = scene.operations();
        const auto step = operations->getItem(from);
        ASSERT_TRUE(operations->removeItem(from));
        ASSERT_TRUE(operations->insertItem(to, step));
    };
    const std::vector<Case> cases = {
        {"nothing", nothing, nothing, 6, 0},
        {"a parameter of the last", nothing, [](StagedScene& s) { s.steps[5]->getAmount()->setValue(7); }, 5,
         1},
        {"a parameter of the first", nothing, [](StagedScene& s) { s.steps[0]->getAmount()->setValue(7); }, 0,
         6},
        {"a parameter set to what it was", nothing,
         [](StagedScene& s) { s.steps[3]->getAmount()->setValue(8); }, 6, 0},
        {"disabling", nothing, [](StagedScene& s) { s.steps[2]->setEnabledValue(false); }, 2, 3},
        {"enabling", [](StagedScene& s) { s.steps[2]->setEnabledValue(false); },
         [](StagedScene& s) { s.steps[2]->setEnabledValue(true); }, 2, 4},
        {"moving one up", nothing, [&](StagedScene& s) { moved(s, 4, 2); }, 2, 4},
        {"moving one down", nothing, [&](StagedScene& s) { moved(s, 1, 3); }, 1, 5},
        {"removing", nothing, [](StagedScene& s) { ASSERT_TRUE(s.operations()->removeItem(1)); }, 1, 4},
        {"adding at the end", nothing, [](StagedScene& s) { s.add("new", 64); }, 6, 1},
        {"inserting", nothing,
         [](StagedScene& s) {
             auto step = ProbeStage::Create("new", 64);
             step->setOperationSequence(s.document->getOperationSequence());
             ASSERT_TRUE(s.operations()->insertItem(3, step));
         },
         3, 4},
        {"renaming", nothing, [](StagedScene& s) { s.steps[3]->setNameValue("renamed"); }, 3, 3},
        {"the document's source", nothing,
         [](StagedScene& s) { std::dynamic_pointer_cast<ProbeDocument>(s.document)->setBaseValue(5); }, 0, 6},
        {"the render scale", nothing, [](StagedScene& s) { s.scale = 0.5f; }, 0, 6},
        {"the frame", nothing, [](StagedScene& s) { s.frame = 1; }, 0, 6},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        StagedScene scene(6);
        entry.prepare(scene);
        FrameRuns runs(probeCache());
        (void)runs.render(scene);
        entry.change(scene);
        expectRun(runs, scene, entry.first, entry.ran);
    }
}

TEST(FrameStageCache, OnlyTheTransformsAreAnotherRun)
{
    StagedScene scene(3);
    FrameRuns runs(probeCache());
    (void)runs.render(scene);
    // No probe step is a transform: nothing runs, and nothing of the full run serves.
    expectRun(runs, scene, 0, 0, true);
    expectRun(runs, scene, 0, 3);
}

TEST(FrameStageCache, AStepThatReadsOthersRunsEveryTime)
{
    StagedScene scene(4);
    const auto operations = scene.operations();
    auto reader = ProbeStage::Create("reader", 0, ProbeStage::AddsTheLastAmount);
    reader->setReadsOthersValue(true);
    reader->setOperationSequence(scene.document->getOperationSequence());
    ASSERT_TRUE(operations->insertItem(1, reader));
    FrameRuns runs(probeCache());
    expectRun(runs, scene, 0, 5);
    // The reader adds the last step's amount: the change of the last shows through it.
    scene.steps[3]->getAmount()->setValue(100);
    expectRun(runs, scene, 1, 4);
    expectRun(runs, scene, 1, 4);
    scene.steps[0]->getAmount()->setValue(3);
    expectRun(runs, scene, 0, 5);
}

// An object layer's own sequence works on pictures inside the object: its pictures are not kept, and a
// change there runs the object again.
TEST(FrameStageCache, AChangeInsideAnObjectRunsTheObject)
{
    StagedScene scene(3);
    auto object = ProbeStage::Create("object", 0, ProbeStage::RunsSubOperations);
    auto inner = ProbeStage::Create("inner", 1000);
    ASSERT_TRUE(object->addSubOperation(inner));
    object->setOperationSequence(scene.document->getOperationSequence());
    ASSERT_TRUE(scene.operations()->insertItem(1, object));
    FrameRuns runs(probeCache());
    expectRun(runs, scene, 0, 5);
    inner->getAmount()->setValue(2000);
    expectRun(runs, scene, 1, 4);
    inner->setEnabledValue(false);
    expectRun(runs, scene, 1, 3);
}

// A step that fails, reports an error or is told to stop midway leaves the pictures before it kept and
// none from it on; the next run starts at it again.
TEST(FrameStageCache, NothingIsKeptFromAFailureOrAStopOn)
{
    for (const auto behaviour :
         {ProbeStage::Fails, ProbeStage::ReportsError, ProbeStage::StopsMidway, ProbeStage::LeavesItem}) {
        SCOPED_TRACE(behaviour);
        StagedScene scene(2);
        scene.add("odd", 64, behaviour);
        scene.add("after", 128);
        FrameRuns runs(probeCache());
        const int ran = behaviour == ProbeStage::Fails ? 3 : 4;
        expectRun(runs, scene, 0, ran);
        EXPECT_EQ(runs.cache->getFigures().pictures, 2u);
        expectRun(runs, scene, 2, ran - 2);
        scene.steps[1]->getAmount()->setValue(5);
        expectRun(runs, scene, 1, ran - 1);
    }
}

// An operation that writes out of place reads the picture the cache keeps and writes into a blank: the
// picture is kept without a copy, and every run gives the picture a run from the beginning gives (which it
// would not, had the operation changed the kept picture it read).
TEST(FrameStageCache, APictureReadByAnOperationWritingOutOfPlaceIsKeptWithoutACopy)
{
    constexpr auto A = ProbeStage::Adds;
    constexpr auto O = ProbeStage::WritesOutOfPlace;
    enum class Blanks { Made, Fail, None };
    struct Case
    {
        std::vector<ProbeStage::Behaviour> steps;
        Blanks blanks;
        // Of a run from the beginning: the pictures kept without a copy.
        uint64_t handedOver;
        bool asksBlanks;
    };
    const std::vector<Case> cases = {
        {{A, O, O, A, O}, Blanks::Made, 3, true},
        // Nothing is kept before the first operation.
        {{O, A}, Blanks::Made, 0, false},
        // Without a blank the picture is copied as before any other operation.
        {{A, O}, Blanks::Fail, 0, true},
        {{A, O}, Blanks::None, 0, false},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        const Case& test = cases[c];
        StagedScene scene(0);
        for (size_t i = 0; i < test.steps.size(); ++i)
            scene.add("s" + std::to_string(i), double(uint64_t(1) << i), test.steps[i]);
        int copies = 0;
        int blanks = 0;
        auto cache = countingCache(copies);
        if (test.blanks != Blanks::None)
            cache->setBlank([&](const MObject::Shared&, const MObject::Shared&) -> MObject::Shared {
                ++blanks;
                if (test.blanks == Blanks::Fail)
                    return nullptr;
                return unsetBlank();
            });
        FrameRuns runs(cache);
        const uint64_t count = test.steps.size();
        // From the beginning, twice (the second into the spares the first left).
        for (int run = 0; run < 2; ++run) {
            const auto before = cache->getFigures();
            const int copied = copies;
            ProbeStage::Cast(scene.operations()->getItem(0))->getAmount()->setValue(run + 1);
            expectRun(runs, scene, 0, int(count));
            const auto after = cache->getFigures();
            EXPECT_EQ(after.pictures, count);
            EXPECT_EQ(after.handedOver - before.handedOver, test.handedOver);
            EXPECT_EQ(uint64_t(copies - copied), count - test.handedOver);
            // A change of the last operation between, so that the next change of the first is not a
            // drag of it.
            ProbeStage::Cast(scene.operations()->getItem(count - 1))->getAmount()->setValue(50.0 + run);
            expectRun(runs, scene, count - 1, 1);
        }
        EXPECT_EQ(blanks > 0, test.asksBlanks);
        // A change of each operation starts from the picture before it, kept as it was.
        for (uint64_t k = 0; k < count; ++k) {
            ProbeStage::Cast(scene.operations()->getItem(k))->getAmount()->setValue(100.0 + double(k));
            expectRun(runs, scene, k, int(count - k));
            EXPECT_EQ(cache->getFigures().pictures, count);
        }
    }
}

// A run that starts from a kept picture lets its first operation read that picture where it writes out of
// place: no copy is made, the picture stays as it was, and the next change starts from it again.
TEST(FrameStageCache, ARunStartingBeforeAnOperationWritingOutOfPlaceCopiesNoPicture)
{
    constexpr auto A = ProbeStage::Adds;
    constexpr auto O = ProbeStage::WritesOutOfPlace;
    constexpr auto F = ProbeStage::FailsOutOfPlace;
    struct Case
    {
        ProbeStage::Behaviour changed;
        bool blanks;
        // The copies of a change of the last operation while it is adjusted (its picture is not kept).
        int copies;
    };
    const std::vector<Case> cases = {
        {O, true, 0},
        // Otherwise the run works on a copy of the picture it starts from.
        {A, true, 1},
        {O, false, 1},
        // What the failed operation wrote goes: the run goes on with a copy of the picture it read.
        {F, true, 1},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        const Case& test = cases[c];
        StagedScene scene(0);
        scene.add("s0", 1);
        auto changed = scene.add("s1", 2, test.changed);
        int copies = 0;
        auto cache = countingCache(copies);
        // The pictures the blanks were made for, as they were then.
        std::vector<std::pair<ProbeFrameData::Shared, Picture>> read;
        if (test.blanks)
            cache->setBlank([&](const MObject::Shared& picture, const MObject::Shared&) -> MObject::Shared {
                if (const auto data = dataOf(picture))
                    read.push_back({data, Picture{data->getValueValue(), data->getTraceValue(), {}, {}, -1}});
                return unsetBlank();
            });
        FrameRuns runs(cache);
        expectRun(runs, scene, 0, 2);
        for (int change = 0; change < 3; ++change) {
            changed->getAmount()->setValue(10.0 + change);
            const int copied = copies;
            expectRun(runs, scene, 1, 1);
            // The first change keeps the last picture; the later ones adjust it.
            if (change > 0) {
                EXPECT_EQ(copies - copied, test.copies);
            }
        }
        // The run from the beginning asks one for the picture after s0 too.
        EXPECT_EQ(read.size(), test.blanks && test.changed != A ? 4u : 0u);
        for (const auto& [data, was] : read) {
            EXPECT_EQ(data->getValueValue(), was.value);
            EXPECT_EQ(data->getTraceValue(), was.trace);
        }
        EXPECT_EQ(cache->getFigures().pictures, 1u);
    }
}

// An operation writing out of place that fails leaves the task the picture it read, as one failing in place
// does, by a copy into what it wrote: where that copy cannot be made, the task takes the picture itself,
// which the cache then keeps no more, and never goes on from the unwritten blank. So for the run's own
// picture and for the kept picture lent to a run.
TEST(FrameStageCache, AFailureOutOfPlaceWhoseCopyFailsGoesOnFromThePictureItRead)
{
    struct Case
    {
        const char* name;
        // Whether the first run, from the beginning, copies; the second, after a change of the failing
        // operation, starts from the picture kept before it.
        bool firstCopies;
        uint64_t secondFirst;
        int secondRan;
    };
    const Case cases[] = {
        {"the run's own picture", false, 0, 2},
        {"the kept picture lent to the run", true, 1, 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        StagedScene scene(0);
        scene.add("s0", 1);
        auto failing = scene.add("s1", 2, ProbeStage::FailsOutOfPlace);
        bool copiesFail = !test.firstCopies;
        // A copy fails where it would be made into a blank that was never written.
        auto cache = MFrameStageCache::Create(
            uint64_t(1) << 30,
            [&](const MObject::Shared& picture, const MObject::Shared& spare) -> MObject::Shared {
                const auto into = dataOf(spare);
                if (copiesFail && into && into->getTraceValue().rfind("unset;", 0) == 0)
                    return nullptr;
                const auto data = dataOf(picture);
                return data ? data->duplicate(true) : nullptr;
            },
            [](const MObject&) { return PictureBytes; });
        cache->setBlank([](const MObject::Shared&, const MObject::Shared&) { return unsetBlank(); });
        FrameRuns runs(cache);
        expectRun(runs, scene, 0, 2);
        EXPECT_EQ(cache->getFigures().pictures, test.firstCopies ? 1u : 0u);
        copiesFail = true;
        failing->getAmount()->setValue(3);
        expectRun(runs, scene, test.secondFirst, test.secondRan);
        EXPECT_EQ(cache->getFigures().pictures, 0u) << "the picture the task took is kept no more";
        copiesFail = false;
        failing->getAmount()->setValue(4);
        expectRun(runs, scene, 0, 2);
        EXPECT_EQ(runs.render(scene).errors, std::vector<std::string>{"s1 failed"});
    }
}

TEST(FrameStageCache, AKeptPictureBringsItsWarningsAlong)
{
    StagedScene scene(0);
    scene.add("first", 1, ProbeStage::Warns);
    scene.add("second", 2, ProbeStage::Warns);
    auto last = scene.add("last", 4);
    FrameRuns runs(probeCache());
    expectRun(runs, scene, 0, 3);
    last->getAmount()->setValue(8);
    expectRun(runs, scene, 2, 1);
    EXPECT_EQ(runs.render(scene).warnings, (std::vector<std::string>{"first warns", "second warns"}));
}

TEST(FrameStageCache, KeepsNoMoreThanItsBudgetTheNewestFirst)
{
    StagedScene scene(6);
    FrameRuns runs(probeCache(PictureBytes * 2 + PictureBytes / 2));
    expectRun(runs, scene, 0, 6);
    auto figures = runs.cache->getFigures();
    EXPECT_EQ(figures.pictures, 2u);
    EXPECT_LE(figures.bytes, figures.budget);
    EXPECT_EQ(figures.evicted, 4u);
    // The pictures after s4 and s5 are the ones kept.
    scene.steps[5]->getAmount()->setValue(3);
    expectRun(runs, scene, 5, 1);
    scene.steps[2]->getAmount()->setValue(3);
    expectRun(runs, scene, 0, 6);

    // A picture larger than the whole budget is never kept.
    runs.cache->setBudget(PictureBytes - 1);
    EXPECT_EQ(runs.cache->getFigures().pictures, 0u);
    scene.steps[5]->getAmount()->setValue(4);
    expectRun(runs, scene, 0, 6);
    EXPECT_EQ(runs.cache->getFigures().bytes, 0u);
}

// While whole frames are worked on, every cache lets go of what it holds and keeps nothing, also through
// a second hold-back that ends first; a run meanwhile starts from the beginning and gives the same
// picture, and once the last hold-back ends the runs keep their pictures again.
TEST(FrameStageCache, KeepsNoPictureWhileWholeFramesAreWorkedOn)
{
    StagedScene scene(4);
    FrameRuns runs(probeCache());
    FrameRuns other(probeCache());
    expectRun(runs, scene, 0, 4);
    expectRun(other, scene, 0, 4);
    scene.steps[3]->getAmount()->setValue(10);
    expectRun(runs, scene, 3, 1);
    ASSERT_EQ(runs.cache->getFigures().pictures, 4u);
    {
        const MFrameStageCache::HoldBack holdBack;
        for (const FrameRuns* held : {&runs, &other}) {
            const auto figures = held->cache->getFigures();
            EXPECT_EQ(figures.pictures, 0u);
            EXPECT_EQ(figures.spares, 0u);
            EXPECT_EQ(figures.bytes, 0u);
        }
        scene.steps[2]->getAmount()->setValue(5);
        expectRun(runs, scene, 0, 4);
        {
            const MFrameStageCache::HoldBack second;
        }
        scene.steps[3]->getAmount()->setValue(11);
        expectRun(runs, scene, 0, 4);
        EXPECT_EQ(runs.cache->getFigures().pictures, 0u);
        EXPECT_EQ(runs.cache->getFigures().bytes, 0u);
    }
    expectRun(runs, scene, 0, 4);
    EXPECT_EQ(runs.cache->getFigures().pictures, 4u);
    scene.steps[3]->getAmount()->setValue(12);
    expectRun(runs, scene, 3, 1);
}

// With room for a few pictures only, a change keeps running from the picture before the changed
// operation: the run's own pictures make room among themselves, never by dropping the one it started from,
// a picture that would go again before the run ends is not copied, and a copy goes into the buffer of the
// picture that made room for it.
TEST(FrameStageCache, ARunWithLittleRoomKeepsThePictureItStartedFrom)
{
    StagedScene scene(2);
    int offered = 0;
    int copies = 0;
    FrameRuns runs(MFrameStageCache::Create(
        PictureBytes * 2 + PictureBytes / 2,
        [&](const MObject::Shared& picture, const MObject::Shared& spare) -> MObject::Shared {
            ++copies;
            if (dataOf(spare))
                ++offered;
            const auto data = dataOf(picture);
            return data ? data->duplicate(true) : nullptr;
        },
        [](const MObject&) { return PictureBytes; }));
    expectRun(runs, scene, 0, 2);
    EXPECT_EQ(copies, 2);
    EXPECT_EQ(offered, 0);
    // Two operations more: the run starts from the picture after s1 and keeps the newest beside it.
    const auto s2 = scene.add("s2", 4);
    const auto s3 = scene.add("s3", 8);
    expectRun(runs, scene, 2, 2);
    EXPECT_EQ(runs.cache->getFigures().pictures, 2u);
    EXPECT_LE(runs.cache->getFigures().bytes, runs.cache->getFigures().budget);
    // The run's start and the picture after s3; the one after s0 made room for it.
    EXPECT_EQ(copies, 4);
    EXPECT_EQ(offered, 1) << "the picture that made room was not reused";
    for (const double amount : {5.0, 6.0, 7.0}) {
        // A change of s3 before, so that each change of s2 is not a drag of it.
        s3->getAmount()->setValue(amount);
        expectRun(runs, scene, 2, 2);
        s2->getAmount()->setValue(amount);
        const int before = copies;
        expectRun(runs, scene, 2, 2);
        EXPECT_EQ(copies - before, 2);
        EXPECT_LE(runs.cache->getFigures().bytes, runs.cache->getFigures().budget);
    }
    // The picture after s2 made room for the one after s3: a change of s3 starts after s1 too.
    s3->getAmount()->setValue(9);
    expectRun(runs, scene, 2, 2);

    // A change whose picture before it went runs from the beginning once, and keeps that picture then.
    StagedScene again(4);
    FrameRuns fresh(probeCache(PictureBytes * 2 + PictureBytes / 2));
    expectRun(fresh, again, 0, 4);
    for (const double amount : {5.0, 6.0}) {
        again.steps[2]->getAmount()->setValue(amount);
        expectRun(fresh, again, amount == 5.0 ? 0 : 2, amount == 5.0 ? 4 : 2);
        EXPECT_LE(fresh.cache->getFigures().bytes, fresh.cache->getFigures().budget);
    }
}

// Of a composition of two documents, only the edited one keeps its pictures; the other composes in full.
TEST(FrameStageCache, KeepsThePicturesOfTheEditedDocumentOnly)
{
    StagedScene scene(3);
    auto other = scene.composition->addAssembly("ProbeAssembly");
    auto second = ProbeDocument::Create("second", 2, 50);
    ASSERT_TRUE(other && other->addDocument(second));
    second->setComposeOperation(ProbeCompose::Create());
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(second->addOperation(ProbeStage::Create("o" + std::to_string(i), 1)));
    FrameRuns runs(probeCache());
    const int before = ProbeStage::runs();
    (void)runs.render(scene);
    EXPECT_EQ(ProbeStage::runs() - before, 5);
    scene.steps[2]->getAmount()->setValue(9);
    expectRun(runs, scene, 2, 1 + 2);
    EXPECT_EQ(runs.cache->getFigures().pictures, 3u);

    // Editing the other document starts its pictures anew.
    const int again = ProbeStage::runs();
    (void)runs.render(scene, second);
    EXPECT_EQ(ProbeStage::runs() - again, 5);
    EXPECT_EQ(runs.cache->getFigures().first, 0u);
    EXPECT_EQ(runs.cache->getFigures().pictures, 2u);
}

// The run's own picture is written after the cache kept the picture after the document's last operation:
// by the overlay pass, which works on it in place, or by a later document composed onto it. What is kept
// is the picture as the operations left it, so that a run starting from it gives what a run from the
// beginning gives, and the writes are not counted twice.
TEST(FrameStageCache, TheLastPictureKeptIsNotWhatTheRunWritesOnItAfterwards)
{
    for (const bool overlay : {true, false}) {
        SCOPED_TRACE(overlay ? "the overlay pass" : "a later document");
        StagedScene scene(3);
        if (overlay) {
            auto step = ProbeAdd::Create("overlay", 1000);
            step->setPassesValue(2);
            ASSERT_TRUE(scene.document->addOperation(step));
        } else {
            auto other = scene.composition->addAssembly("ProbeAssembly");
            auto second = ProbeDocument::Create("second", 2, 50);
            ASSERT_TRUE(other && other->addDocument(second));
            second->setComposeOperation(ProbeCompose::Create());
        }
        FrameRuns runs(probeCache());
        const Picture first = runs.render(scene);
        EXPECT_EQ(first, fullRender(scene));
        EXPECT_EQ(first.value, 1 + 2 + 4 + (overlay ? 1000 : 50));
        // Nothing changed: the run starts from the picture after the last step.
        const int before = ProbeStage::runs();
        EXPECT_EQ(runs.render(scene), first);
        EXPECT_EQ(ProbeStage::runs() - before, 0);
        EXPECT_EQ(runs.cache->getFigures().first, 3u);
        // And again, after a change of the last step that starts from the picture before it.
        scene.steps[2]->getAmount()->setValue(9);
        expectRun(runs, scene, 2, 1);
        EXPECT_EQ(runs.render(scene).value, 1 + 2 + 9 + (overlay ? 1000 : 50));
    }
}

TEST(FrameStageRecords, TellOperationsApartByTheirValuesNotTheirCopies)
{
    StagedScene scene(2);
    const auto records = [&] {
        auto snapshot = scene.compositionFrame()->createSnapshot();
        return MFrameStageRecords::Create(snapshot, 0);
    };
    const auto first = records();
    ASSERT_TRUE(first);
    ASSERT_EQ(first->getOperationCount(), 2u);
    // Two snapshots of the same model are two sets of copies with equal records.
    EXPECT_EQ(records()->firstDifference(*first), 2u);
    // A value that differs in its last bit.
    scene.steps[1]->getAmount()->setValue(2.0000000000000004);
    EXPECT_EQ(records()->firstDifference(*first), 1u);
    EXPECT_FALSE(MFrameStageRecords::Create(scene.compositionFrame()->createSnapshot(), 5));
}
