/*
 * Checks how an image document is set up from a medium, counts and sizes its frames, and is
 * copied. Pictures are written to a scratch folder, the media factory turns a file or folder into
 * a medium, and documents made from that medium receive a canvas and, on request, a layer in their
 * operation sequence. The tests then read canvas, layers and composed frames back from the
 * document. Some of them hide a type by name to see what a document does without it. The last one
 * compares copies with their sources through their serialized text.
 */
#include "ImageModelTestTypes.h"

#include "ImageModel/MImageCanvas.h"
#include "ImageModel/MImageDirMedia.h"
#include "ImageModel/MImageDocument.h"
#include "ImageModel/MImageDocumentAssembly.h"
#include "ImageModel/MImageFileMedia.h"
#include "ImageModel/MImageOperationSequence.h"
#include "ImageModel/MImageTransformOperationSequence.h"
#include "Media/MMediaChannel.h"
#include "Media/MMediaDocumentVector.h"
#include "Media/MMediaFactory.h"
#include "ScratchFolder.h"
#include "Serialization/MSerializerFactory.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

using namespace ImageModelTest;
using namespace NImage;
using NMedia::MMediaFactory;

namespace {

// The helpers write below the one folder of the fixture. GoogleTest builds a new fixture for each
// test, so file names need to be distinct only within a test.
class ImageDocumentTest : public ::testing::Test
{
protected:
    // The picture has to be on disk before the factory is asked for its medium. EXPECT is used
    // since ASSERT cannot return from a function that has a result; callers check the medium for
    // null themselves.
    NMedia::MMedia::Shared fileMedia(const std::string& name, unsigned width, unsigned height)
    {
        const std::string path = folder / name;
        EXPECT_TRUE(writePicture(path, width, height, 100));
        return MMediaFactory::Singleton()->createInputMediaFileObject(path, MMediaFactory::TypeShared());
    }
    // The pictures are named by number from 0.png and all measure 20 x 10, so folders made here
    // differ only in their frame count.
    NMedia::MMedia::Shared folderMedia(const std::string& name, int pictures)
    {
        std::filesystem::create_directories(folder / name);
        for (int i = 0; i < pictures; ++i)
            EXPECT_TRUE(writePicture(folder / (name + "/" + std::to_string(i) + ".png"), 20, 10, 50));
        return MMediaFactory::Singleton()->createInputMediaFileObject(folder / name, MImageDirMedia::Class());
    }
    // The document the media library makes of the medium, with or without its object layer.
    static MImageDocument::Shared documentOf(const NMedia::MMedia::Shared& media, bool withLayer)
    {
        const auto documents = MMediaFactory::Singleton()->createDocumentsFromMedia(media, withLayer);
        // Any count other than one gives null, as does a document of another type, so the caller's
        // ASSERT also catches a medium that yields two documents.
        return documents->getItemCount() == 1 ? MImageDocument::Cast(documents->getItem(0)) : nullptr;
    }
    // The operation sequence may hold operations that are no layers. The cast drops those, and the
    // layers keep the order of the sequence.
    static std::vector<OImageObject::Shared> layers(const MImageDocument::Shared& document)
    {
        std::vector<OImageObject::Shared> found;
        const auto sequence = document->getOperationSequence();
        for (uint64_t i = 0; i < sequence->getOperationCount(); ++i)
            if (auto layer = OImageObject::Cast(sequence->getOperation(i)))
                found.push_back(layer);
        return found;
    }

    ZavrekTest::ScratchFolder folder;
};

} // namespace

TEST_F(ImageDocumentTest, ANewDocumentHasItsSequencesAndNoCanvas)
{
    const auto document = MImageDocument::Create();
    EXPECT_FALSE(document->getCanvas());
    const auto sequence = MImageOperationSequence::Cast(document->getOperationSequence());
    ASSERT_TRUE(sequence);
    // The link runs both ways: the document holds the sequence and the sequence names the document
    // as its model item. The compose operation below has to work on that same sequence, not on one
    // of its own.
    EXPECT_EQ(sequence->getModelItem(), document);
    const auto transforms = MImageTransformOperationSequence::Cast(document->getTransformOperations());
    ASSERT_TRUE(transforms);
    EXPECT_EQ(transforms->getOperationCount(), 2u);
    const auto compose = document->getComposeOperation();
    ASSERT_TRUE(MComposeImageDocument::Cast(compose));
    EXPECT_EQ(compose->getOperationSequence(), sequence);
    EXPECT_EQ(document->getFrameCount(), 1u);

    // From here on the named type is missing, and a new document starts with no transform
    // operations instead of two. The guard stands after the first document, which needs the type
    // for its two.
    WithoutType transform("MImageTransform");
    EXPECT_EQ(MImageDocument::Create()->getTransformOperations()->getOperationCount(), 0u);
}

TEST_F(ImageDocumentTest, AnImageMediumGivesACanvasOfItsSizeAndALayerThatShowsIt)
{
    // The name has two dots, so the expected "trip.2012" shows that only the last extension is
    // removed.
    const auto media = fileMedia("trip.2012.png", 640, 480);
    ASSERT_TRUE(media);
    const auto document = documentOf(media, true);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->getNameValue(), "trip.2012");
    const auto canvas = document->getCanvas();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->getWidthValue(), 640u);
    EXPECT_EQ(canvas->getHeightValue(), 480u);
    EXPECT_EQ(canvas->getDepthValue(), 1u);
    EXPECT_EQ(canvas->getSpectrumValue(), 4u) << "whatever the source's channels";
    EXPECT_EQ(canvas->getCanvasFrameCountValue(), 1u);
    EXPECT_EQ(document->getChannel(), canvas->getChannel(0));

    const auto found = layers(document);
    ASSERT_EQ(found.size(), 1u);
    // The layer's type follows the kind of medium: a file gives this one, a folder gives
    // OImageDirObject.
    const auto layer = OImageFileObject::Cast(found[0]);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getNameValue(), "trip.2012");
    EXPECT_EQ(layer->getMedia(), media);
    EXPECT_EQ(layer->getImageFile()->getValue(), NMedia::MMediaFile::Cast(media)->getPathValue());
    EXPECT_TRUE(layer->getEnabledValue());
    // The limits are ten times the canvas size: 640 x 480 gives 6400 x 4800. A position may go
    // that far to either side, while a size starts at 0.
    EXPECT_EQ(layer->getPosition()->getAbsoluteMin(), (NCore::Point2D{-6400, -4800}));
    EXPECT_EQ(layer->getPosition()->getAbsoluteMax(), (NCore::Point2D{6400, 4800}));
    EXPECT_EQ(layer->getSize()->getAbsoluteMin(), (NCore::Point2D{0, 0}));
    EXPECT_EQ(layer->getSize()->getAbsoluteMax(), (NCore::Point2D{6400, 4800}));
    EXPECT_EQ(layer->getSize()->getPercentileDefaultValue(), (NCore::Point2D{100, 100}));
    EXPECT_TRUE(document->hasLayerFor(media));

    // Set up once: a second call adds nothing.
    EXPECT_TRUE(document->initializeFromMedia(media->getChannel(0), true));
    EXPECT_EQ(layers(document).size(), 1u);
    EXPECT_EQ(document->getCanvas(), canvas);

    // Without the flag: canvas and channel, no layer, and the document's notifications as they were.
    const auto companion = documentOf(media, false);
    ASSERT_TRUE(companion);
    ASSERT_TRUE(companion->getCanvas());
    EXPECT_TRUE(layers(companion).empty());
    EXPECT_TRUE(companion->objectBitIsSet(NReflection::OBJECT_NOTIFY_OWNER));
    EXPECT_TRUE(companion->objectBitIsSet(NReflection::OBJECT_NOTIFY_OBSERVERS));
}

TEST_F(ImageDocumentTest, AMediumWithoutInformationIsDecodedToLearnItsSize)
{
    const std::string path = folder / "plain.jpg";
    ASSERT_TRUE(writePicture(path, 30, 20, 100));
    auto media = MImageFileMedia::Create();
    media->setPath(NReflection::MString::Create(path));
    media->setNameValue("plain.jpg");
    // The medium is made directly, not by the factory, and so carries no image information. If it
    // had any, the test would pass without the picture being decoded for its size.
    ASSERT_FALSE(media->getImageInfo());
    auto document = MImageDocument::Create();
    ASSERT_TRUE(document->initializeFromMedia(media->getChannel(0), false));
    EXPECT_EQ(document->getCanvas()->getWidthValue(), 30u);
    EXPECT_EQ(document->getCanvas()->getHeightValue(), 20u);

    // A medium whose file is gone gives no canvas; a medium of another kind neither.
    auto gone = MImageFileMedia::Create();
    gone->setPath(NReflection::MString::Create(folder / "gone.png"));
    EXPECT_FALSE(MImageDocument::Create()->initializeFromMedia(gone->getChannel(0), true));
    EXPECT_FALSE(MImageDocument::Create()->initializeFromMedia(nullptr, true));
    // A canvas is a medium with a channel and a size of its own, here 4 x 4, yet it is not
    // accepted as the source of a document.
    auto canvas = MImageCanvas::Create(4, 4, 1, 4);
    EXPECT_FALSE(MImageDocument::Create()->initializeFromMedia(canvas->getChannel(0), true));
}

TEST_F(ImageDocumentTest, TheFrameCountIsThatOfTheLongestLayer)
{
    const auto picture = fileMedia("one.png", 20, 10);
    const auto twelve = folderMedia("twelve", 12);
    const auto three = folderMedia("three", 3);
    const auto five = folderMedia("five", 5);
    ASSERT_TRUE(picture && twelve && three && five);
    EXPECT_EQ(documentOf(picture, true)->getFrameCount(), 1u);
    const auto folderDocument = documentOf(twelve, true);
    ASSERT_TRUE(folderDocument);
    EXPECT_EQ(folderDocument->getFrameCount(), 12u);
    EXPECT_EQ(folderDocument->getCanvas()->getCanvasFrameCountValue(), 12u);
    // An empty layer list makes at() throw, which fails the test before the cast is reached.
    const auto layer = OImageDirObject::Cast(layers(folderDocument).at(0));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getImageDir()->getValue(), NMedia::MMediaFile::Cast(twelve)->getPathValue());

    const auto both = documentOf(three, true);
    ASSERT_TRUE(both);
    // The second layer gets its medium before it is added. The counts 3 and 5 then give 5, the
    // larger one, and not the sum of 8.
    auto second = OImageDirObject::Create();
    second->setMedia(five);
    ASSERT_TRUE(both->addOperation(second));
    EXPECT_EQ(both->getFrameCount(), 5u);
    EXPECT_EQ(documentOf(three, false)->getFrameCount(), 1u) << "no layer, one frame";
}

// A folder of portraits and landscapes of several sizes is composed as those photographs: each frame has
// the size of the picture it shows, a copy for the workers too, until the canvas is given another size.
TEST_F(ImageDocumentTest, AFolderDocumentsFramesHaveTheSizesOfTheirPictures)
{
    std::filesystem::create_directories(folder / "mixed");
    ASSERT_TRUE(writePicture(folder / "mixed/1.png", 30, 20, 50));
    ASSERT_TRUE(writePicture(folder / "mixed/2.png", 12, 18, 50));
    ASSERT_TRUE(ZavrekTest::writeBytes(folder / "mixed/3.png", "no picture"));
    ASSERT_TRUE(writePicture(folder / "mixed/4.png", 40, 10, 50));
    const auto media =
        MMediaFactory::Singleton()->createInputMediaFileObject(folder / "mixed", MImageDirMedia::Class());
    ASSERT_TRUE(media);
    const auto document = documentOf(media, true);
    ASSERT_TRUE(document);
    const auto canvas = document->getCanvas();
    EXPECT_EQ(canvas->getWidthValue(), 30u);
    EXPECT_EQ(canvas->getHeightValue(), 20u);
    // Takes the size the channel states and the size of the composed image and expects both to
    // agree, so each call below checks the two ways at once. The sides start at 0, and a failed
    // size request leaves them to be compared as such, because EXPECT lets the lambda go on.
    const auto sides = [](const MImageDocument::Shared& shown, uint64_t frame, float scale) {
        uint64_t width = 0;
        uint64_t height = 0;
        EXPECT_TRUE(shown->getChannel()->getFrameSize(frame, scale, width, height)) << frame;
        const auto image = NMedia::MImage::Cast(shown->getFrameData(frame, scale));
        EXPECT_TRUE(image && image->getWidth() == width && image->getHeight() == height) << frame;
        if (image) {
            // The unscaled size has to lead back to the picture: frame 1 at 0.5 is 6 x 9, and 6 /
            // 0.5 by 9 / 0.5 is 12 x 18.
            EXPECT_EQ(
                std::make_pair(uint64_t(image->getUnscaledWidth()), uint64_t(image->getUnscaledHeight())),
                std::make_pair(uint64_t(static_cast<uint32_t>(width / scale)),
                               uint64_t(static_cast<uint32_t>(height / scale))))
                << frame;
        }
        return std::make_pair(width, height);
    };
    using Sides = std::pair<uint64_t, uint64_t>;
    // Frames follow the files in name order, so frame 0 is 1.png and frame 3 is 4.png. The canvas
    // itself took its 30 x 20 from the first picture.
    EXPECT_EQ(sides(document, 0, 1.0f), Sides(30, 20));
    EXPECT_EQ(sides(document, 1, 1.0f), Sides(12, 18));
    EXPECT_EQ(sides(document, 1, 0.5f), Sides(6, 9));
    EXPECT_EQ(sides(document, 2, 1.0f), Sides(30, 20)) << "a picture that cannot be read: the canvas size";
    EXPECT_EQ(sides(document, 3, 1.0f), Sides(40, 10));

    // The copy a worker composes.
    const auto copy = MImageDocument::Cast(document->duplicate(true));
    ASSERT_TRUE(copy);
    EXPECT_EQ(sides(copy, 1, 1.0f), Sides(12, 18));

    // A picture changed on disk gives its frame its new size.
    ASSERT_TRUE(writePicture(folder / "mixed/2.png", 14, 21, 50));
    // The same document has already given this frame as 12 x 18, so a size remembered from that
    // request would fail here.
    EXPECT_EQ(sides(document, 1, 1.0f), Sides(14, 21));

    // A document of the folder without its layer, and a canvas given a size of its own, have that size for
    // every frame.
    EXPECT_EQ(sides(documentOf(media, false), 1, 1.0f), Sides(30, 20));
    // Only the width is set, yet frame 3 changes from 40 x 10 to 50 x 20: once the canvas size is
    // altered, both of its sides count for the frames. This comes last because the checks before
    // it need the sizes of the pictures.
    canvas->setWidthValue(50);
    EXPECT_EQ(sides(document, 1, 1.0f), Sides(50, 20));
    EXPECT_EQ(sides(document, 3, 1.0f), Sides(50, 20));
}

TEST_F(ImageDocumentTest, WithoutTheLayerTypeTheDocumentIsMadeWithoutLayer)
{
    const auto media = fileMedia("bare.png", 8, 8);
    ASSERT_TRUE(media);
    WithoutType missing("OImageFileObject");
    // No layer type is found while the type is hidden. That does not stop the document: it still
    // gets its canvas, and asking for a layer is no error.
    EXPECT_FALSE(MImageDocument::findLayerType(media));
    const auto document = documentOf(media, true);
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->getCanvas());
    EXPECT_TRUE(layers(document).empty());
}

TEST_F(ImageDocumentTest, ABlankCanvasNeedsPixels)
{
    auto document = MImageDocument::Create();
    // One side of 0 is enough for a refusal. A refused call leaves the document without a canvas,
    // so the valid call afterwards starts from the same state as on a new document.
    EXPECT_FALSE(document->initializeCanvas(0, 600));
    EXPECT_FALSE(document->initializeCanvas(800, 0));
    EXPECT_FALSE(document->getCanvas());
    ASSERT_TRUE(document->initializeCanvas(800, 600));
    const auto canvas = document->getCanvas();
    EXPECT_EQ(canvas->getWidthValue(), 800u);
    EXPECT_EQ(canvas->getDepthValue(), 1u);
    EXPECT_EQ(canvas->getSpectrumValue(), 4u);
    EXPECT_EQ(canvas->getCanvasFrameCountValue(), 1u);
    EXPECT_EQ(document->getChannel(), canvas->getChannel(0));
}

// A copy of a document or an assembly has operation lists of its own that write as its source's do, linked
// to the copy; a list its source lacks, or one the copying caller skips, is made as a new one makes it.
TEST_F(ImageDocumentTest, ACopyHasItsSourcesOperationListsAsItsOwnAndMakesThoseItLacks)
{
    // A copy has identities of its own: addresses and the identifiers of entities.
    const std::regex identity("0x[0-9a-f]+|[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    // Writes an object and replaces each address and identifier with "@", so 0x7f3a and 0x81c0
    // read alike. Two objects then give equal text when they differ in nothing but their
    // identities.
    const auto fileOf = [&](const NReflection::MObject::Shared& object) {
        std::ostringstream out;
        EXPECT_TRUE(NReflection::MSerializerFactory::Singleton()->write(out, "qob", object, nullptr, ""));
        return std::regex_replace(out.str(), identity, "@");
    };
    const auto document = documentOf(fileMedia("one.png", 40, 30), true);
    ASSERT_TRUE(document);
    const auto copy = MImageDocument::Cast(document->duplicate(true));
    ASSERT_TRUE(copy);
    // Equal text and different objects belong together: the first shows that the contents were
    // taken over, the second that the lists are not shared with the source.
    EXPECT_EQ(fileOf(copy->getOperationSequence()), fileOf(document->getOperationSequence()));
    EXPECT_EQ(fileOf(copy->getTransformOperations()), fileOf(document->getTransformOperations()));
    EXPECT_NE(copy->getOperationSequence(), document->getOperationSequence());
    EXPECT_NE(copy->getTransformOperations(), document->getTransformOperations());
    // The copied list has to name the copy as its model item. A link left on the source would tie
    // the copy's operations to the other document.
    EXPECT_EQ(copy->getOperationSequence()->getModelItem(), copy);
    EXPECT_EQ(copy->getComposeOperation()->getOperationSequence(), copy->getOperationSequence());
    EXPECT_TRUE(copy->getDocumentProperties());

    // With the field unset the source has no list to copy, so the copy has to make one. The count
    // is compared with that of a new document instead of a fixed number.
    ASSERT_TRUE(document->unsetField(std::string("TransformOperations")));
    const auto made = MImageDocument::Cast(document->duplicate(true));
    ASSERT_TRUE(made && made->getTransformOperations());
    EXPECT_EQ(made->getTransformOperations()->getOperationCount(),
              MImageDocument::Create()->getTransformOperations()->getOperationCount());

    const auto assembly = MImageDocumentAssembly::Create();
    NReflection::MDuplicateMap copies;
    // Each round leaves out one named member, and the partial copy must still come with its
    // document list and its properties.
    for (const char* skipped : {"Documents", "TransformOperations"}) {
        SCOPED_TRACE(skipped);
        const auto part = MImageDocumentAssembly::Cast(assembly->makePartialDuplicate(copies, {skipped}));
        ASSERT_TRUE(part);
        EXPECT_TRUE(part->getDocuments());
        EXPECT_TRUE(part->getAssemblyProperties());
        // The string is built so that the texts are compared; two const char pointers would
        // compare by address.
        if (std::string(skipped) == "TransformOperations") {
            // Made as a new assembly makes it: ending with the compose operation.
            const auto transforms = part->getTransformOperations();
            // The count is checked first, since in an empty list count minus one would point at no
            // operation.
            ASSERT_TRUE(transforms && transforms->getOperationCount() > 0);
            EXPECT_TRUE(
                MComposeImageDocument::Cast(transforms->getOperation(transforms->getOperationCount() - 1)));
        }
    }
}
