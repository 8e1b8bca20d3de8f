#include "ThreadTestHelpers.h"

#include "ModelProbes.h"

#include "Model/MCompositionFrameProcess.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MFloat.h"
#include "Reflection/MObjectVector.h"

#include <thread>

using namespace ThreadTests;
using namespace ModelProbes;

namespace {

// The composition a canvas shows at global frame 1: three assemblies of one two-frame document each. Every
// document adds 1 and carries an operation the user edits; so does every assembly.
struct EditedScene
{
    MDocumentComposition::Shared composition = makeComposition({{2}, {2}, {2}});
    std::vector<ProbeAdd::Shared> edited;
    std::vector<MDocument::Shared> documents;

    EditedScene()
    {
        for (const auto& assembly : composition->getAssemblyValues()) {
            auto document = assembly->getDocument(0);
            document->addOperation(ProbeAdd::Create("add", 1));
            for (const MModelItem::Shared& item :
                 {MModelItem::Shared(document), MModelItem::Shared(assembly)}) {
                auto operation = ProbeAdd::Create("edited", 0);
                item->addOperation(operation);
                edited.push_back(operation);
            }
            documents.push_back(document);
        }
    }

    // Frame 1 of document a is 1000 a + 1, its "add" makes it 1000 a + 2: the three summed.
    static constexpr double Composed = 3006;

    // One edit of the kind a user makes while a render runs: parameters, stacks, names, compose operations.
    void edit(int i)
    {
        for (const auto& operation : edited)
            operation->getAmount()->setValue(double(i % 7 + 1));
        auto document = documents[size_t(i) % documents.size()];
        auto assembly = document->getDocumentAssembly();
        auto extra = ProbeAdd::Create("extra", 100);
        document->addOperation(extra);
        assembly->addOperation(ProbeAdd::Create("extra", 100));
        document->getOperationSequence()->removeOperation(extra);
        assembly->getOperationSequence()->removeOperation(
            assembly->getOperationSequence()->getOperationCount() - 1);
        document->setNameValue("renamed " + std::to_string(i));
        document->setComposeOperation(ProbeCompose::Create());
    }

    void restore()
    {
        for (const auto& operation : edited)
            operation->getAmount()->setValue(0);
        for (size_t a = 0; a < documents.size(); ++a)
            documents[a]->setNameValue("a" + std::to_string(a) + "d0");
    }
};

// A live frame process as the canvas renderer keeps it: made by type name, restarted for every request.
struct Renderer
{
    ProbeProcessController::Shared controller = ProbeProcessController::Create();
    MProcess::Shared process;

    Renderer(const std::string& type, uint64_t workers)
    {
        MCompositionFrameProcess::Class();
        MCompositionFrameProcessParallel::Class();
        process = MProcess::CreateLiveProcess(type, 5000, controller, workers);
    }
    ~Renderer()
    {
        if (process)
            process->terminateProcess();
    }

    // What the viewer writes before it asks for a render; the fields only where the process has them.
    void request(const MCompositionFrame::Shared& frame, float scale)
    {
        process->setInputObject(frame);
        if (process->hasField("FrameScale")) {
            ASSERT_TRUE(process->setField("FrameScale", MFloat::Create(scale)));
            ASSERT_TRUE(process->setField("IsPreview", MBoolean::Create(true)));
            ASSERT_TRUE(process->setField("TransformOnly", MBoolean::Create(false)));
        }
        controller->restart();
    }

    double composedValue() const
    {
        auto results = std::dynamic_pointer_cast<NReflection::MObjectVector>(process->getOutputObject());
        auto data = results ? dataOf(results->getItem(0)) : nullptr;
        return data ? data->getValueValue() : -1;
    }
};

// Renders rounds of the viewer's frame while the model is edited on this thread, which stands for the
// user interface: each pass composes the frame as it was when it was asked for.
void renderWhileEditing(Renderer& renderer)
{
    EditedScene scene;
    // The viewer's own frame, which observes the model.
    auto frame = scene.composition->getCompositionFrame(1);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const int before = renderer.controller->processCompletedCount;
        renderer.request(frame, 0.25f * float(round + 1));
        for (int i = 0; renderer.controller->processCompletedCount == before && i < 20000; ++i) {
            scene.edit(i);
            // A reader of the last picture meanwhile, as a repaint is.
            (void)renderer.composedValue();
            std::this_thread::yield();
        }
        ASSERT_TRUE(waitFor([&] { return renderer.controller->processCompletedCount > before; }, 60000));
        EXPECT_EQ(renderer.composedValue(), EditedScene::Composed);
        scene.restore();
    }
    // The model's documents were never handed frame data by a pass.
    for (const auto& document : scene.documents)
        EXPECT_EQ(std::dynamic_pointer_cast<ProbeDocument>(document)->releases, 0);
}

} // namespace

TEST(FrameProcessThreads, TheCanvasRendererComposesWhatWasAskedForWhileTheModelIsEdited)
{
    Renderer renderer("MCompositionFrameProcess", 1);
    ASSERT_TRUE(renderer.process);
    renderWhileEditing(renderer);
    // The scale of the last request reached the pass.
    auto input = MCompositionFrame::Cast(renderer.process->getInputObject());
    ASSERT_TRUE(input);
    auto document = std::dynamic_pointer_cast<ProbeDocument>(input->getDocumentFrame(0)->getDocument());
    ASSERT_TRUE(document);
    EXPECT_FLOAT_EQ(document->lastScale, 1.0f);
}

TEST(FrameProcessThreads, TheParallelFrameProcessComposesWhatWasAskedForWhileTheModelIsEdited)
{
    Renderer renderer("MCompositionFrameProcessParallel", 3);
    ASSERT_TRUE(renderer.process);
    renderWhileEditing(renderer);
}

// Requests follow each other faster than passes end, each with new parameters and a frame of an edited
// model, as while the user drags a slider: every pass in flight is abandoned or completes, never reads
// what the next request writes, and the last request is the one rendered.
TEST(FrameProcessThreads, RequestsDuringAPassReplaceItWithoutARace)
{
    for (const auto& [type, workers] :
         {std::pair<std::string, uint64_t>{"MCompositionFrameProcess", 1},
          std::pair<std::string, uint64_t>{"MCompositionFrameProcessParallel", 3}}) {
        SCOPED_TRACE(type);
        EditedScene scene;
        Renderer renderer(type, workers);
        ASSERT_TRUE(renderer.process);
        auto frame = scene.composition->getCompositionFrame(1);
        for (int i = 0; i < 120; ++i) {
            scene.edit(i);
            renderer.request(frame, float(i % 4 + 1) / 4);
            (void)renderer.composedValue();
            std::this_thread::yield();
        }
        scene.restore();
        // Once the requests have stopped, the next one renders the model as it is. Every earlier request
        // was made while the edited operations added at least 1 each, so no pass of theirs gives this value.
        renderer.request(frame, 1.0f);
        EXPECT_TRUE(waitFor([&] { return renderer.composedValue() == EditedScene::Composed; }, 60000))
            << renderer.composedValue();
    }
}
