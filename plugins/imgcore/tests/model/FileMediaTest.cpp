/*
 * Writes real pictures to a scratch folder and checks how image file and folder media find,
 * describe, decode and keep them. A medium comes from fileMediaOf, or is created bare, given a
 * stored path and added to a project's library. Its information can be read before it is opened;
 * closed, it decodes afresh for getFrame, while open fills a kept image that later frames are
 * copied from and that outlives close. The type of the open decides whether setFrame may replace
 * that image. The last test sets readers against a writer on one shared medium.
 */
#include "ImageModelTestTypes.h"

#include "Core/File.h"
#include "ImageModel/MImageDirMedia.h"
#include "ImageModel/MImageFileMedia.h"
#include "Media/MImage.h"
#include "Media/MImageInfo.h"
#include "Media/MMediaChannel.h"
#include "Media/MMediaFactory.h"
#include "ScratchFolder.h"
#include "TestPictures.h"
#include "ThreadOverlap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <vector>

using namespace ImageModelTest;
using namespace NImage;
using NMedia::MImage;

namespace {

float red(const NReflection::MObject::Shared& frame)
{
    const auto image = MImage::Cast(frame);
    float r = -1, g = -1, b = -1, a = -1;
    if (image)
        image->getPixel(0, 0, r, g, b, a);
    return r;
}

// GoogleTest builds a new fixture for each test, so the tests can reuse file names without meeting
// each other's files.
class ImageFileMediaTest : public ::testing::Test
{
protected:
    ZavrekTest::ScratchFolder folder;
};

} // namespace

TEST_F(ImageFileMediaTest, ReadsItsInformationAndDescribesItselfBeforeItIsOpened)
{
    const std::string path = folder / "holiday.png";
    ASSERT_TRUE(writePicture(path, 64, 48, 200));
    const auto media = fileMediaOf(path);
    ASSERT_TRUE(media) << "the factory picks the image file media for a picture";
    EXPECT_EQ(media->getNameValue(), "holiday.png");
    const auto info = media->getImageInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->getWidthValue(), 64u);
    EXPECT_EQ(info->getHeightValue(), 48u);
    EXPECT_EQ(media->getDescriptionValue(),
              "64 x 48, " + MImageFileMedia::sizeText(NCore::File::fileSize(path)));
    EXPECT_EQ(media->getFrameCount(0), 1u);
    EXPECT_EQ(media->getChannelCount(), 1u);
    const auto channel = media->getChannel(0);
    ASSERT_TRUE(channel);
    // An index past the only channel gives that same channel object, not null.
    EXPECT_EQ(media->getChannel(5), channel);
    EXPECT_EQ(channel->getFrameTypeValue(), "MImage");
    EXPECT_FALSE(media->getIsOpen());

    // Information that cannot be read any more is dropped, not kept from before.
    ASSERT_TRUE(ZavrekTest::writeBytes(path, "no picture"));
    // The file is still there but no longer a picture: the failed read clears the information, and
    // the frame count that was 1 above falls to 0 with it.
    EXPECT_FALSE(media->loadInfo());
    EXPECT_FALSE(media->getImageInfo());
    EXPECT_EQ(media->getFrameCount(0), 0u);
    EXPECT_FALSE(media->hasFrame(0, 0));
    EXPECT_FALSE(fileMediaOf(folder / "missing.png"));
}

TEST_F(ImageFileMediaTest, EveryInputExtensionGivesAnImageFileMediumThatReadsItsPicture)
{
    // Pictures in every format the media read, written by the codec libraries and the image buffer.
    auto picture = MImage::Create(20, 16, 1, 3);
    std::fill(picture->getPixels(), picture->getPixels() + 20 * 16 * 3, 128.0f);
    for (const char* extension : {".jpg", ".png", ".tif", ".ppm", ".bmp"})
        ASSERT_TRUE(picture->save(folder / (std::string("p") + extension), NMedia::Bits8)) << extension;
    // The same bytes as p.jpg under other names, so the extension is all that differs.
    for (const char* alias : {".jpeg", ".jpe", ".jfif", ".jif"})
        std::filesystem::copy_file(folder / "p.jpg", folder / (std::string("p") + alias));
    std::filesystem::copy_file(folder / "p.tif", folder / "p.tiff");
    ASSERT_TRUE(writeGifFrames(folder / "p.gif", 20, 16, 2));
    // One set of DNG options serves all nine raw extensions.
    const ZavrekTest::DngOptions raw;
    for (const char* extension : {".cr2", ".crw", ".dcr", ".mrw", ".nef", ".orf", ".pix", ".ptx", ".raf"})
        ASSERT_TRUE(ZavrekTest::writeDng(folder / (std::string("p") + extension), raw)) << extension;

    const auto extensions =
        NMedia::MMediaFactory::Singleton()->getInputMediaFileExtensions(MImageFileMedia::Class());
    // Five saved formats, four JPEG aliases, .tiff, .gif and nine raw extensions make 20. An
    // extension added to the factory needs its own "p" file above, as the loop opens one for each.
    ASSERT_EQ(extensions->getItemCount(), 20u);
    for (const auto& item : extensions->getItems()) {
        const std::string extension = item->getValue();
        const std::string path = folder / ("p" + extension);
        // No file is written at this path: the type has to come from the extension alone.
        EXPECT_EQ(NMedia::MMediaFactory::Singleton()->findInputFileMediaType("/x/A" + extension),
                  MImageFileMedia::Class())
            << extension;
        const auto media = fileMediaOf(path);
        ASSERT_TRUE(media) << extension;
        const auto frame = MImage::Cast(media->getFrame(0, 0, 1.0f));
        ASSERT_TRUE(frame) << extension;
        EXPECT_GT(frame->getWidth(), 0u) << extension;
        EXPECT_EQ(media->getImageInfo()->getWidthValue(), frame->getWidth()) << extension;
    }
}

TEST_F(ImageFileMediaTest, StoredWindowsPathsResolveOrShowAsMissingAndKeepTheirText)
{
    auto project = ImageProject::Create();
    // $PROJECT stands for the folder of this path, so "$PROJECT\pics\a.png" has to lead to
    // pics/a.png in the scratch folder. The project file itself is not written here.
    project.model->setPathValue(folder / "project.qob");
    std::filesystem::create_directories(folder / "pics/roll");
    ASSERT_TRUE(writePicture(folder / "pics/a.png", 10, 8, 50));
    ASSERT_TRUE(writePicture(folder / "pics/roll/1.png", 10, 8, 50));

    auto relative = MImageFileMedia::Create();
    relative->setPath(NReflection::MString::Create(std::string("$PROJECT\\pics\\a.png")));
    ASSERT_TRUE(project.library->addMedia(relative));
    EXPECT_TRUE(relative->loadInfo());
    EXPECT_EQ(relative->getFrameCount(0), 1u);
    EXPECT_TRUE(relative->getFrame(0, 0, 1.0f));

    auto folderMedia = MImageDirMedia::Create();
    folderMedia->setPath(NReflection::MString::Create(std::string("$PROJECT\\pics\\roll")));
    ASSERT_TRUE(project.library->addMedia(folderMedia));
    EXPECT_EQ(folderMedia->getFrameCount(0), 1u);

    // A drive path and a network share path: the library still takes such media, and only reading
    // them fails, without changing the stored text.
    for (const std::string& foreign :
         {std::string("C:\\Users\\x\\a.png"), std::string("\\\\host\\share\\a.png")}) {
        auto missing = MImageFileMedia::Create();
        missing->setPath(NReflection::MString::Create(foreign));
        ASSERT_TRUE(project.library->addMedia(missing));
        EXPECT_FALSE(missing->loadInfo()) << foreign;
        EXPECT_EQ(missing->getFrameCount(0), 0u);
        EXPECT_FALSE(missing->getFrame(0, 0, 1.0f));
        EXPECT_FALSE(missing->open(NMedia::Media_OpenRead));
        EXPECT_EQ(missing->getPathValue(), foreign);
    }
    auto missingFolder = MImageDirMedia::Create();
    missingFolder->setPath(NReflection::MString::Create(std::string("D:\\photos")));
    ASSERT_TRUE(project.library->addMedia(missingFolder));
    EXPECT_EQ(missingFolder->getFrameCount(0), 0u);
    EXPECT_FALSE(missingFolder->getFrame(0, 0, 1.0f));
    EXPECT_EQ(missingFolder->getPathValue(), "D:\\photos");
    // Where a backslash is an ordinary character in a file name, using a stored path unconverted
    // could create an entry with one in its name; none may be left behind.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().string().find('\\'), std::string::npos) << entry.path();
}

TEST_F(ImageFileMediaTest, SizesAreDescribedInBytesThenPowersOfTwo)
{
    // The unit changes at powers of ten, but the number is divided by powers of two and cut off:
    // 1000 / 1024 gives "0 K", 999999 / 1024 gives "976 K", 1000000 / 1048576 gives "0 M", and
    // 3000000000 / 1073741824 gives "2 G".
    const std::pair<int64_t, const char*> cases[] = {
        {999, "999 bytes"}, {1000, "0 K"},  {999999, "976 K"},   {1000000, "0 M"},
        {1048576, "1 M"},   {0, "0 bytes"}, {3000000000, "2 G"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(MImageFileMedia::sizeText(bytes), text) << bytes;
}

TEST_F(ImageFileMediaTest, AClosedMediaDecodesEveryFrameAndAGifPicksItsFrameByIndex)
{
    const std::string jpeg = folder / "photo.jpg";
    ASSERT_TRUE(writePicture(jpeg, 16, 12, 128));
    const auto photo = fileMediaOf(jpeg);
    ASSERT_TRUE(photo);
    const auto first = photo->getFrame(0, 0, 1.0f);
    ASSERT_TRUE(MImage::Cast(first));
    // Compares objects, not pixels; first is still held, so a new frame cannot reuse its address.
    EXPECT_NE(photo->getFrame(0, 0, 1.0f), first);
    EXPECT_TRUE(MImage::Cast(photo->getFrame(0, 7, 1.0f))) << "a single picture for any index";

    const std::string gif = folder / "moving.gif";
    ASSERT_TRUE(writeGifFrames(gif, 8, 8, 3));
    const auto moving = fileMediaOf(gif);
    ASSERT_TRUE(moving);
    ASSERT_EQ(moving->getFrameCount(0), 3u);
    // The written frames go dark, bright, dark, so index 1 stands out from both its neighbours.
    EXPECT_LT(red(moving->getFrame(0, 0, 1.0f)), 0.1f);
    EXPECT_GT(red(moving->getFrame(0, 1, 1.0f)), 0.5f);
    EXPECT_LT(red(moving->getFrame(0, 2, 1.0f)), 0.1f);

    // Opened, the first frame is kept, and the others still come from their own frames of the file.
    ASSERT_TRUE(moving->open(NMedia::Media_OpenRead));
    ASSERT_TRUE(moving->getKeptImage());
    EXPECT_LT(red(moving->getFrame(0, 0, 1.0f)), 0.1f);
    // The kept image is the dark first frame; were it handed out for any index, this would read
    // dark.
    EXPECT_GT(red(moving->getFrame(0, 1, 1.0f)), 0.5f);
}

TEST_F(ImageFileMediaTest, AnOpenMediaHandsOutCopiesOfItsKeptImage)
{
    const std::string path = folder / "kept.png";
    ASSERT_TRUE(writePicture(path, 40, 30, 255));
    const auto media = fileMediaOf(path);
    ASSERT_TRUE(media);
    ASSERT_TRUE(media->open(NMedia::Media_OpenRead));
    ASSERT_TRUE(media->open(NMedia::Media_OpenWrite)) << "open already";
    EXPECT_EQ(media->getOpenType(), NMedia::Media_OpenRead) << "the first open type stays";
    const auto kept = media->getKeptImage();
    ASSERT_TRUE(kept);

    // A thumbnail shrinks what it gets in place: the medium's picture keeps its size.
    const auto frame = MImage::Cast(media->getFrame(0, 0, 1.0f));
    ASSERT_TRUE(frame);
    EXPECT_NE(frame, kept);
    // Takes the handed out frame from 40 to 10 pixels wide; the next one must still be 40.
    frame->scale(0.25f, true, true);
    EXPECT_EQ(MImage::Cast(media->getFrame(0, 0, 1.0f))->getWidth(), 40u);
    ASSERT_TRUE(media->close());
    EXPECT_EQ(MImage::Cast(media->getFrame(0, 0, 1.0f))->getWidth(), 40u) << "still the image of open";
    EXPECT_EQ(media->getKeptImage(), kept);

    // A refused frame leaves the kept image as it was, unlike a frame of the wrong kind set while
    // open for writing, which clears it.
    EXPECT_FALSE(media->setFrame(0, 0, MImage::Create(2, 2, 1, 3))) << "opened for reading";
    EXPECT_EQ(media->getKeptImage(), kept);
}

TEST_F(ImageFileMediaTest, WhileOpenForWritingItKeepsWhatIsSetWithoutWritingTheFile)
{
    const std::string path = folder / "edit.png";
    ASSERT_TRUE(writePicture(path, 10, 10, 10));
    const std::string before = ZavrekTest::readBytes(path);
    const auto media = fileMediaOf(path);
    ASSERT_TRUE(media);
    ASSERT_TRUE(media->open(NMedia::Media_OpenWrite));
    auto painted = MImage::Create(20, 5, 1, 3);
    ASSERT_TRUE(media->setFrame(0, 0, painted));
    EXPECT_NE(media->getKeptImage(), painted) << "a copy of its own";
    // 20 wide is the set picture, the file's own being 10.
    EXPECT_EQ(MImage::Cast(media->getFrame(0, 0, 1.0f))->getWidth(), 20u);
    // An object that is no image is refused and also drops the picture set before.
    EXPECT_FALSE(media->setFrame(0, 0, NReflection::MString::Create(std::string("no image"))));
    EXPECT_FALSE(media->getKeptImage());
    EXPECT_EQ(ZavrekTest::readBytes(path), before);
}

TEST_F(ImageFileMediaTest, ReadersOnWorkersMeetOpeningClosingAndReplacementSafely)
{
    const std::string path = folder / "shared.png";
    ASSERT_TRUE(writePicture(path, 32, 32, 90));
    const auto media = fileMediaOf(path);
    ASSERT_TRUE(media);
    std::atomic<int> badFrames{0};
    (void)ThreadOverlap::readWhileWriting(
        4,
        [&](std::size_t) {
            const auto frame = MImage::Cast(media->getFrame(0, 0, 1.0f));
            // 32 is the file's width and 16 that of the frame the writer sets. A missing frame
            // counts as bad too, so no step of the writer may leave a moment without a picture to
            // give.
            if (!frame || (frame->getWidth() != 32 && frame->getWidth() != 16))
                ++badFrames;
            (void)media->getChannel(0);
            (void)media->getFrameCount(0);
            // Shrinks the reader's own copy. Were a 16 wide frame shared instead, another reader
            // could meet it at 8 and count it as bad.
            if (frame)
                frame->scale(0.5f, true, true);
        },
        [&] {
            for (int i = 0; i < 200; ++i) {
                // A failed ASSERT here returns from this lambda only, ending the writer's rounds
                // but not the test function.
                ASSERT_TRUE(media->open(NMedia::Media_OpenWrite));
                (void)media->setFrame(0, 0, MImage::Create(16, 16, 1, 3));
                ASSERT_TRUE(media->close());
                (void)media->loadInfo();
            }
        });
    EXPECT_EQ(badFrames.load(), 0);
}
