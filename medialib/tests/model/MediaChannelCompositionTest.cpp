/*
 * Tests the channels that present one document, or a whole assembly of documents, as a sequence of
 * composed frames. The fixture builds an assembly of two single-picture documents, and the tests
 * ask channels made from them for frames at a given scale, then check widths, identities and the
 * composition task. The later tests look at the snapshot a channel holds: a separate copy of the
 * document and assembly that reads the same media. They change the live model after the channel is
 * made and expect its answers to stay as they were.
 */
#include "Media/MComposedMediaChannels.h"
#include "Media/MImage.h"
#include "Media/MMediaFactory.h"
#include "MediaModelTypes.h"
#include "Process/MOperation.h"
#include "Process/MOperationTask.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MField.h"
#include "Reflection/MUUID.h"
#include "ScratchFolder.h"
#include "TestPictures.h"
#include "ThreadOverlap.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace NMedia;
using namespace NReflection;
using namespace ZavrekTest;

namespace {

struct ComposedChannelFixture : ::testing::Test
{
    // Leaves two documents in the assembly, each showing its own picture. A failed ASSERT ends the
    // setup, and gtest then skips the test body, so tests can index media and documents without
    // checking their size.
    void SetUp() override
    {
        registerMediaTestTypes();
        composition = NModel::MMediaComposition::Create();
        assembly = MMediaDocumentAssembly::Cast(composition->addAssembly("MMediaDocumentAssembly"));
        ASSERT_TRUE(assembly);
        for (int i = 0; i < 2; ++i) {
            const std::string path = folder.path() + "/shot" + std::to_string(i) + ".png";
            // The widths differ so that a frame's width tells which document it came from: 8
            // pixels for index 0 and 16 for index 1, both 6 high with 3 channels.
            ASSERT_TRUE(
                writePng(path, 8 + 8 * i, 6, 3, [](unsigned x, unsigned, unsigned c) { return x * 20 + c; }));
            auto file = MMediaFactory::Singleton()->createInputMediaFileObject(path, "");
            ASSERT_TRUE(file);
            media.push_back(file);
            auto document = TestImageDocument::Create();
            document->setChannel(file->getChannel(0));
            ASSERT_TRUE(assembly->addDocument(document));
            documents.push_back(document);
        }
    }

    // Members are destroyed in reverse order, so the folder outlives the fixture's references to
    // the media files opened from it.
    ScratchFolder folder;
    NModel::MMediaComposition::Shared composition;
    MMediaDocumentAssembly::Shared assembly;
    std::vector<MMediaFile::Shared> media;
    std::vector<MMediaDocument::Shared> documents;
};

// An assembly's operation that marks the first pixel of the frames it runs on.
class MarkFirstPixel : public NProcess::MOperation
{
    ZAVREK_CLASS(MarkFirstPixel, NProcess::MOperation, ZAVREK_NO_FIELDS)

protected:
    // Changes the task's output image in place, and reports failure when the output is missing or
    // is not an MImage.
    bool doExecute(const TaskShared& task) override
    {
        auto image = MImage::Cast(task->getOutputObject());
        if (image)
            image->setPixel(0, 0, 99, 99, 99, 255);
        return image != nullptr;
    }
};

} // namespace

ZAVREK_DEFINE_CLASS(MarkFirstPixel, "MOperation", ZAVREK_NO_FIELDS)

TEST(ComposedChannels, EmptyChannelsAnswerNothing)
{
    // A channel over a null document must still answer every call: no frames, a refused write, yet
    // a frame identity of 32 characters.
    auto document = MDocumentMediaChannel::Create(MMediaDocument::Shared());
    EXPECT_EQ(document->getFrameCount(), 0u);
    EXPECT_FALSE(document->hasFrame(0));
    EXPECT_EQ(document->getFrame(0, 1.0f), nullptr);
    EXPECT_EQ(document->getFrameUUID(0).size(), 32u);
    EXPECT_FALSE(document->setFrame(0, MImage::Create(1, 1, 1, 3)));
    auto assembly = MAssemblyMediaChannel::Create(MMediaDocumentAssembly::Shared());
    EXPECT_EQ(assembly->getFrameCount(), 0u);
    EXPECT_EQ(assembly->getFrame(0, 1.0f), nullptr);
    EXPECT_EQ(assembly->getCompositionTask(), nullptr);
    EXPECT_TRUE(MDocumentMediaChannel::Class()->getFieldDef("Document")->getIsReferenceValue());
    EXPECT_TRUE(MAssemblyMediaChannel::Class()->getFieldDef("Assembly")->getIsReferenceValue());
}

TEST_F(ComposedChannelFixture, DocumentChannelComposesItsFramesAtTheScale)
{
    auto channel = MDocumentMediaChannel::Create(documents[1]);
    EXPECT_EQ(channel->getMedia(), documents[1]->getMedia());
    EXPECT_EQ(channel->getFrameTypeValue(), "MImage");
    EXPECT_TRUE(channel->hasFrame(0));
    EXPECT_FALSE(channel->hasFrame(1));
    EXPECT_EQ(channel->getFrame(1, 1.0f), nullptr);
    // This check has to come before the first successful getFrame below, because composing an
    // existing frame is what gives the channel its task.
    EXPECT_EQ(channel->getCompositionTask(), nullptr) << "no task for a frame that does not exist";

    // documents[1] is 16 pixels wide, so scale 0.5 gives 16 * 0.5 = 8, and the full scale below
    // gives 16.
    auto half = MImage::Cast(channel->getFrame(0, 0.5f));
    ASSERT_TRUE(half);
    EXPECT_EQ(half->getWidth(), 8u);
    auto task = channel->getCompositionTask();
    ASSERT_TRUE(task);
    auto full = MImage::Cast(channel->getFrame(0, 1.0f));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->getWidth(), 16u);
    EXPECT_EQ(channel->getCompositionTask(), task) << "the task is reused";
    EXPECT_FALSE(channel->setFrame(0, full));

    // Copying a channel shares the task pointer instead of making a second task.
    auto copy = MDocumentMediaChannel::Create(*channel);
    EXPECT_EQ(copy->getCompositionTask(), task);
}

TEST_F(ComposedChannelFixture, AssemblyChannelNumbersAcrossDocuments)
{
    auto channel = MAssemblyMediaChannel::Create(assembly);
    EXPECT_EQ(channel->getFrameTypeValue(), "MDocumentFrame");
    EXPECT_EQ(channel->getMedia(), nullptr);
    EXPECT_EQ(channel->getFrameCount(), 2u);
    EXPECT_EQ(channel->getFrameUUID(1), "0-1");
    // Each document has one frame, so assembly frame 1 is the frame of documents[1], 16 wide.
    // Frame 0 at half scale is 8 * 0.5 = 4 wide, and index 2 is past the end.
    auto second = MImage::Cast(channel->getFrame(1, 1.0f));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getWidth(), 16u);
    auto small = MImage::Cast(channel->getFrame(0, 0.5f));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->getWidth(), 4u);
    EXPECT_EQ(channel->getFrame(2, 1.0f), nullptr);
}

TEST_F(ComposedChannelFixture, WorkerComposesFromTheSnapshotWhileTheModelChanges)
{
    auto channel = MDocumentMediaChannel::Create(documents[0]);
    // A copy of the document, in a copy of its assembly, reading the same media.
    ASSERT_TRUE(channel->getSnapshot());
    EXPECT_NE(channel->getSnapshot(), documents[0]);
    EXPECT_NE(channel->getSnapshot()->getDocumentAssembly(), assembly);
    EXPECT_EQ(channel->getSnapshot()->getMedia(), media[0]);
    auto assemblyChannel = MAssemblyMediaChannel::Create(assembly);
    ASSERT_TRUE(assemblyChannel->getSnapshot());
    EXPECT_NE(assemblyChannel->getSnapshot(), assembly);
    // Taken before any edit. The writer gives documents[0] a new UUID on each pass, so a channel
    // reading the live document would stop matching this value.
    const std::string identity = channel->getFrameUUID(0);
    // Atomic because the reading callback sets it while the writing callback runs; it is checked
    // once both are done.
    std::atomic<bool> failed{false};
    (void)ThreadOverlap::readWhileWriting(
        1,
        [&](std::size_t) {
            if (!MImage::Cast(channel->getFrame(0, 0.5f)) ||
                !MImage::Cast(assemblyChannel->getFrame(1, 0.5f)) || channel->getFrameUUID(0) != identity)
                failed = true;
        },
        // The user edits the project meanwhile: documents come and go, and the one shown is renamed and
        // given a new identity.
        [&] {
            // Every pass adds a document and removes it again, so the live assembly swings between
            // two and three documents. An ASSERT failing here leaves only this lambda, not the
            // test.
            for (int i = 0; i < 200; ++i) {
                auto extra = TestImageDocument::Create();
                extra->setChannel(documents[1]->getChannel());
                ASSERT_TRUE(assembly->addDocument(extra));
                documents[0]->setNameValue("name " + std::to_string(i));
                documents[0]->setUUID(MUUID::Create());
                ASSERT_TRUE(assembly->removeDocument(extra));
            }
        });
    EXPECT_FALSE(failed);
}

// A thumbnail copies the document it shows and what composing it reads of its assembly, the assembly's
// operations, but none of the assembly's other documents.
TEST_F(ComposedChannelFixture, ADocumentSnapshotHoldsItsDocumentAloneWithItsAssemblysOperations)
{
    // Added before the channel is made, so that the snapshot includes it.
    assembly->addOperation(MarkFirstPixel::Create());
    auto channel = MDocumentMediaChannel::Create(documents[1]);
    auto snapshot = channel->getSnapshot();
    ASSERT_TRUE(snapshot);
    auto copied = snapshot->getDocumentAssembly();
    ASSERT_TRUE(copied);
    EXPECT_NE(copied, assembly);
    EXPECT_EQ(copied->getType(), assembly->getType());
    ASSERT_EQ(copied->getDocumentCount(), 1u);
    EXPECT_EQ(copied->getDocument(0), snapshot);
    ASSERT_EQ(copied->getOperationSequence()->getOperationCount(), 1u);
    // The operation is copied too, not shared, so the original sequence can change without
    // touching the snapshot's.
    EXPECT_NE(copied->getOperationSequence()->getOperation(0),
              assembly->getOperationSequence()->getOperation(0));

    // The assembly's operation runs on the thumbnail, also after the user has taken it off the original.
    assembly->getOperationSequence()->removeOperation(uint64_t(0));
    auto image = MImage::Cast(channel->getFrame(0, 1.0f));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getWidth(), 16u);
    // The picture was written with x * 20 + c, which is 0 for red at the first pixel. Reading 99
    // therefore shows that the copied operation ran, although the original has been removed from
    // the live assembly.
    float r = 0, g = 0, b = 0, a = 0;
    image->getPixel(0, 0, r, g, b, a);
    EXPECT_EQ(r, 99.0f);
}
