// Previews of an imported photograph through the image plug-ins loaded as the program loads them: a change
// of the preview's scale draws from the levels the picture's media keeps and never decodes the file again,
// the composition view's thumbnail takes its picture from the same levels, an export makes room for its
// frames by letting go of the larger levels (of a picture decoded only in full, its own size alone), and
// closing the project lets go of everything kept for it. Decodes are counted where the codecs decode.

#include "InstalledImagePlugins.h"
#include "PipelineExport.h"
#include "PipelinePlugins.h"

#include "Media/Codecs/DecodedImage.h"
#include "Media/FrameBudget.h"
#include "Media/FrameLevels.h"
#include "Media/MComposedMediaChannels.h"
#include "Media/MImage.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Process/MTaskController.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MIndex.h"
#include "Reflection/MInteger.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTransactionManager.h"
#include "Reflection/MType.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using InstalledImagePlugins::ImageDocumentProject;
using NMedia::DecodedImage;
using NMedia::FrameBudget;
using NMedia::FrameLevels;
using NMedia::MImage;
using namespace NReflection;

namespace {

constexpr const char* kLevelsProduct = "PREVIEWLEVELSHOST";

// The thumbnail the composition view queues for a document: the thumbnail operation of its channel's
// type, 150 by 100, run as the view's renderer runs it.
MImage::Shared thumbnailOf(const NMedia::MDocumentMediaChannel::Shared& channel)
{
    const auto base = MObjectFactory::findClass("MMediaChannelThumbnail");
    const auto type = base ? channel->getType()->getAssociateOfTypeRec(base) : nullptr;
    const auto operation = type ? NProcess::MOperation::Cast(type->createObject()) : nullptr;
    if (!operation)
        return nullptr;
    (void)operation->setField("UseCache", MBoolean::Create(false));
    (void)operation->getParameter("Width")->setDataObject(MInteger::Create(150));
    (void)operation->getParameter("Height")->setDataObject(MInteger::Create(100));
    (void)operation->getParameter("ResizeType")->setDataObject(MIndex::Create(uint64_t(0)));
    const auto context = NProcess::MOperationContext::Create(nullptr, nullptr, nullptr, nullptr);
    (void)context->addContextItem(channel);
    (void)context->addContextItem(MIndex::Create(uint64_t(0)));
    (void)context->setFrameScaleValue(0.25f);
    const auto task = NProcess::MOperationTask::Create(operation, NProcess::MTaskController::Create(),
                                                       context, nullptr, "thumbnail");
    task->setFromToPass(0, 1);
    (void)task->execute();
    return MImage::Cast(task->getOutputObject());
}

class PreviewLevels : public PipelinePlugins::LoadedSuite
{
protected:
    static void SetUpTestSuite() { setUpSuite(kLevelsProduct); }
    static void TearDownTestSuite() { tearDownSuite(); }
    void SetUp() override
    {
        ASSERT_TRUE(loading);
        if (!PipelinePlugins::drawsWithPaintLayers())
            GTEST_SKIP() << "the layer stand-ins decode their picture at every drawing";
    }
};

} // namespace

TEST_F(PreviewLevels, ScaleChangesAndTheThumbnailDrawFromTheLevelsAndClosingTheProjectLetsThemGo)
{
    const std::string picture = home->folder() + "Harbour.jpg";
    ASSERT_TRUE(ZavrekTest::writeJpeg(
        picture, 960, 600, ZavrekTest::JpegColours::Rgb, [](unsigned x, unsigned y, unsigned c) {
            const unsigned noise = (x * 7919u + y * 104729u + c) * 2654435761u >> 28;
            return std::min(255u, (x / 6 + y / 5 + 50 * c) % 230 + noise);
        }));
    const uint64_t kept = FrameBudget::totalBytes();
    std::weak_ptr<MImage> composed;
    std::weak_ptr<MObject> document;
    {
        ImageDocumentProject project;
        ASSERT_TRUE(ImageDocumentProject::import(picture, project));
        const auto channel = NMedia::MDocumentMediaChannel::Create(
            std::dynamic_pointer_cast<NMedia::MMediaDocument>(project.document));
        ASSERT_TRUE(channel);

        // The first preview, at a fifth: the JPEG is decoded at a quarter of its size.
        auto tally = DecodedImage::tally();
        const auto first = MImage::Cast(channel->getFrame(0, 0.2f));
        ASSERT_TRUE(first);
        EXPECT_EQ(first->getWidth(), 192u);
        EXPECT_EQ(DecodedImage::tally().pixels - tally.pixels, 240u * 150u);

        // The composition view's thumbnail composes the document at 0.3: from a half, decoded at a half.
        tally = DecodedImage::tally();
        const auto thumbnail = thumbnailOf(channel);
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(thumbnail->getWidth(), 150u);
        EXPECT_EQ(DecodedImage::tally().pixels - tally.pixels, 480u * 300u) << "never the whole picture";

        // Every later scale is picked or made from the levels kept.
        tally = DecodedImage::tally();
        for (const float scale : {0.1f, 0.3f, 0.45f, 0.25f, 0.2f, 0.15f}) {
            const auto frame = MImage::Cast(channel->getFrame(0, scale));
            ASSERT_TRUE(frame) << scale;
            EXPECT_EQ(frame->getWidth(), static_cast<uint64_t>(960 * scale)) << scale;
        }
        EXPECT_EQ(DecodedImage::tally().pictures, tally.pictures);
        EXPECT_EQ(thumbnailOf(channel)->getWidth(), 150u);
        EXPECT_EQ(DecodedImage::tally().pictures, tally.pictures) << "the thumbnail again";
        EXPECT_GT(FrameBudget::totalBytes(), kept);
        composed = MImage::Cast(channel->getCompositionTask()->getOutputObject());
        document = project.document;
        EXPECT_FALSE(composed.expired());
        // Closed as the program closes a project: its undo history goes with it.
        EXPECT_TRUE(MTransactionManager::Singleton()->clearTransactions(project.model.get()));
    }
    // Nothing of the closed project stays in the caches.
    EXPECT_TRUE(document.expired());
    EXPECT_TRUE(composed.expired());
    EXPECT_EQ(FrameBudget::totalBytes(), kept);
}

// A picture that is decoded in full (a PNG) keeps its own size, a half and a quarter beside the fifth its
// preview shows; an export, which composes the frame at its full size, lets its own size go first and keeps
// the halved levels, which only a decode of the whole picture would make again, and the preview still shows
// its picture without a decode.
TEST_F(PreviewLevels, AnExportLetsGoOfTheLevelsLargerThanThePictureShown)
{
    const std::string picture = home->folder() + "Field.png";
    ASSERT_TRUE(ZavrekTest::writePng(picture, 800, 600, 3, [](unsigned x, unsigned y, unsigned c) {
        return (x / 3 + y / 2 + 70 * c) % 256;
    }));
    ImageDocumentProject project;
    ASSERT_TRUE(ImageDocumentProject::import(picture, project));
    const auto channel = NMedia::MDocumentMediaChannel::Create(
        std::dynamic_pointer_cast<NMedia::MMediaDocument>(project.document));
    const auto layer = project.document->getOperationSequence()->getOperation(0);
    const auto media = NMedia::MMedia::Cast(layer ? layer->getField("Media") : nullptr);
    ASSERT_TRUE(channel && media);
    const auto shown = MImage::Cast(channel->getFrame(0, 0.2f));
    ASSERT_TRUE(shown);
    EXPECT_EQ(media->getFrameLevels().keptLevels(0, 0), (std::vector<unsigned>{0, 1, 2}));

    ASSERT_TRUE(PipelineExport::exportFrames(project.composition, project.model,
                                             home->folder() + "export-out", PipelineExport::Choices()));
    EXPECT_EQ(media->getFrameLevels().keptLevels(0, 0), (std::vector<unsigned>{1, 2}));
    const auto tally = DecodedImage::tally();
    const auto again = MImage::Cast(channel->getFrame(0, 0.2f));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getWidth(), 160u);
    EXPECT_EQ(DecodedImage::tally().pictures, tally.pictures) << "the picture shown stays";
    EXPECT_TRUE(MTransactionManager::Singleton()->clearTransactions(project.model.get()));
}
