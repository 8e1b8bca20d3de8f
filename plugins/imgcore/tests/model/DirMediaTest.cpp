#include "ImageModelTestTypes.h"

#include "ImageModel/MImageDirMedia.h"
#include "Media/MImage.h"
#include "Media/MImageInfo.h"
#include "Media/MMediaFactory.h"
#include "ScratchFolder.h"
#include "TestPictures.h"
#include "ThreadOverlap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>

using namespace ImageModelTest;
using namespace NImage;
using NMedia::MImage;
namespace fs = std::filesystem;

namespace {

class ImageDirMediaTest : public ::testing::Test
{
protected:
    std::string picture(const std::string& name, unsigned value = 100, bool sixteenBits = false)
    {
        const std::string path = folder / name;
        EXPECT_TRUE(writePicture(path, 12, 10, value, sixteenBits)) << name;
        return path;
    }
    // A folder medium as the import makes one.
    MImageDirMedia::Shared media(const std::string& path, const std::string& pattern = "",
                                 bool byTime = false)
    {
        auto made = MImageDirMedia::Create();
        made->setPath(NReflection::MString::Create(path));
        made->setFilePatternValue(pattern);
        made->setSortByTimeValue(byTime);
        return made;
    }
    static std::vector<std::string> names(const MImageDirMedia::Shared& media)
    {
        std::vector<std::string> listed;
        (void)media->getFrameCount(0);
        const auto files = media->getImageFiles();
        for (uint64_t i = 0; files && i < files->getItemCount(); ++i)
            listed.push_back(files->getItem(i)->getValue());
        return listed;
    }
    void setTime(const std::string& name, int secondsAgo)
    {
        fs::last_write_time(folder / name,
                            fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
    }

    ZavrekTest::ScratchFolder folder;
};

} // namespace

TEST_F(ImageDirMediaTest, ListsTheImageFilesOfTheFolderByNameOrByTime)
{
    picture("d.tif");
    picture("b.JPG");
    picture("A.png");
    ASSERT_TRUE(ZavrekTest::writeBytes(folder / "c.txt", "text"));
    fs::create_directories(folder / "inner");
    ASSERT_TRUE(writePicture(folder / "inner/e.png", 4, 4, 1));
    picture("img10.png");
    picture("img2.png");

    const auto byName = media(folder.path());
    EXPECT_EQ(names(byName), (std::vector<std::string>{"A.png", "b.JPG", "d.tif", "img10.png", "img2.png"}));
    EXPECT_EQ(byName->getFrameCount(0), 5u);
    EXPECT_EQ(byName->getFrameCount(1), 0u);
    EXPECT_EQ(byName->getChannel(4), byName->getChannel(0));

    // Oldest first; files of the same time in name order, whatever order the folder lists them in.
    setTime("d.tif", 300);
    setTime("A.png", 200);
    for (const char* name : {"b.JPG", "img10.png", "img2.png"})
        setTime(name, 100);
    EXPECT_EQ(names(media(folder.path(), "", true)),
              (std::vector<std::string>{"d.tif", "A.png", "b.JPG", "img10.png", "img2.png"}));

    // A pattern matches whole names, without regard to case.
    EXPECT_EQ(names(media(folder.path(), "img.*")), (std::vector<std::string>{"img10.png", "img2.png"}));
    EXPECT_EQ(names(media(folder.path(), "a\\.png")), (std::vector<std::string>{"A.png"}));

    // No recursion: a folder of folders holds no frame, and the factory makes no medium of it.
    fs::create_directories(folder / "only/deeper");
    ASSERT_TRUE(writePicture(folder / "only/deeper/f.png", 4, 4, 1));
    EXPECT_TRUE(names(media(folder / "only")).empty());
    EXPECT_FALSE(NMedia::MMediaFactory::Singleton()->createInputMediaFileObject(folder / "only",
                                                                                MImageDirMedia::Class()));
}

TEST_F(ImageDirMediaTest, AnInvalidOrOverlongPatternMatchesNothingAndSaysSo)
{
    picture("a.png");
    for (const std::string& pattern :
         {std::string("(["), std::string("a\\{2,1\\}"), std::string(2000, 'a')}) {
        const auto folderMedia = media(folder.path(), pattern);
        EXPECT_EQ(folderMedia->getFrameCount(0), 0u) << pattern.substr(0, 10);
        EXPECT_FALSE(folderMedia->getFrame(0, 0, 1.0f));
        EXPECT_FALSE(folderMedia->loadInfo());
        EXPECT_FALSE(folderMedia->messages().empty()) << pattern.substr(0, 10);
    }
}

TEST_F(ImageDirMediaTest, FramesAreTheFilesDecodedOnEveryRequest)
{
    picture("1.png", 10);
    picture("2.png", 250);
    picture("3.png", 10);
    // As the factory makes it: the information of the first file, the list filled.
    const auto made = MImageDirMedia::Cast(NMedia::MMediaFactory::Singleton()->createInputMediaFileObject(
        folder.path(), MImageDirMedia::Class()));
    ASSERT_TRUE(made);
    ASSERT_TRUE(made->getImageInfo());
    EXPECT_EQ(made->getImageInfo()->getWidthValue(), 12u);
    EXPECT_FALSE(made->getIsOpen());
    const auto second = MImage::Cast(made->getFrame(0, 1, 1.0f));
    ASSERT_TRUE(second);
    EXPECT_TRUE(made->getIsOpen());
    EXPECT_TRUE(made->open(NMedia::Media_OpenRead));
    EXPECT_NE(made->getFrame(0, 1, 1.0f), second);
    EXPECT_FALSE(made->getFrame(0, 3, 1.0f));

    // A file deleted after the listing keeps its place and gives no frame.
    fs::remove(folder / "2.png");
    EXPECT_FALSE(made->getFrame(0, 1, 1.0f));
    EXPECT_TRUE(made->getFrame(0, 2, 1.0f));
    EXPECT_EQ(made->getFrameCount(0), 3u);
    // Closed, it lists the folder again.
    picture("4.png");
    ASSERT_TRUE(made->close());
    EXPECT_EQ(made->getFrameCount(0), 3u);
    EXPECT_EQ(names(made), (std::vector<std::string>{"1.png", "3.png", "4.png"}));
}

// An export draws a frame's file straight into its frame: the size comes from the file's header and the
// file is read into the frame's own buffer, where it fits.
TEST_F(ImageDirMediaTest, AFramesSizeAndPixelsComeFromItsFileWithoutAFrameOfTheirOwn)
{
    picture("1.png", 10);
    picture("2.png", 250);
    const auto made = media(folder.path());
    uint64_t width = 0;
    uint64_t height = 0;
    ASSERT_TRUE(made->getFrameSize(0, 1, 1.0f, width, height));
    EXPECT_EQ(width, 12u);
    EXPECT_EQ(height, 10u);
    EXPECT_FALSE(made->getFrameSize(0, 2, 1.0f, width, height)) << "no third file";

    const auto target = MImage::Create();
    target->initialize(12, 10, 1, 3);
    bool into = false;
    NReflection::MObject::Shared other;
    ASSERT_TRUE(made->getFrameInto(0, 1, *target, into, other));
    EXPECT_TRUE(into);
    EXPECT_FALSE(other);
    const auto expected = MImage::Cast(made->getFrame(0, 1, 1.0f));
    ASSERT_TRUE(expected);
    const auto& got = *static_cast<const NMedia::ToolkitImage*>(target->getImage());
    const auto& want = *static_cast<const NMedia::ToolkitImage*>(expected->getImage());
    EXPECT_EQ(got, want);

    // A frame of other sizes is read on its own, the target left as it was.
    const auto small = MImage::Create();
    small->initialize(4, 4, 1, 3);
    ASSERT_TRUE(made->getFrameInto(0, 0, *small, into, other));
    EXPECT_FALSE(into);
    ASSERT_TRUE(MImage::Cast(other));
    EXPECT_EQ(MImage::Cast(other)->getWidth(), 12u);
    EXPECT_FALSE(made->getFrameInto(0, 2, *small, into, other));
}

// A portrait from a camera (its file holds it lying, with the Exif tag that turns it) is a frame of the
// upright size: sized from its header, read straight into the frame, and decoded at a reduced size for the
// levels of the canvas, which all agree.
TEST_F(ImageDirMediaTest, APortraitFromACameraIsAnUprightFrameOnEveryWay)
{
    ZavrekTest::JpegOptions options;
    options.app1 = ZavrekTest::exifOrientationSegment(6);
    ASSERT_TRUE(ZavrekTest::writeJpeg(folder / "portrait.jpg", 48, 32, ZavrekTest::JpegColours::Rgb,
                                      ZavrekTest::gradient(255), options));
    const auto made = media(folder.path());
    uint64_t width = 0;
    uint64_t height = 0;
    ASSERT_TRUE(made->getFrameSize(0, 0, 1.0f, width, height));
    EXPECT_EQ(width, 32u);
    EXPECT_EQ(height, 48u);
    const auto decoded = MImage::Cast(made->getFrame(0, 0, 1.0f));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->getWidth(), 32u);
    EXPECT_EQ(decoded->getHeight(), 48u);

    const auto target = MImage::Create();
    target->initialize(int(width), int(height), 1, 3);
    bool into = false;
    NReflection::MObject::Shared other;
    ASSERT_TRUE(made->getFrameInto(0, 0, *target, into, other));
    EXPECT_TRUE(into);
    EXPECT_FALSE(other);
    EXPECT_EQ(*static_cast<const NMedia::ToolkitImage*>(target->getImage()),
              *static_cast<const NMedia::ToolkitImage*>(decoded->getImage()));

    const auto reduced = MImage::Cast(made->getReducedFrame(0, 0, 4));
    ASSERT_TRUE(reduced);
    EXPECT_EQ(reduced->getWidth(), 8u);
    EXPECT_EQ(reduced->getHeight(), 12u);
    EXPECT_EQ(reduced->getUnscaledWidth(), 32u);
    EXPECT_EQ(reduced->getUnscaledHeight(), 48u);
}

// A damaged picture first in name order is an empty frame as one further on is: the folder's information
// is that of its first picture that can be read, and the damaged one is named.
TEST_F(ImageDirMediaTest, TheInformationIsThatOfTheFirstPictureThatCanBeRead)
{
    const std::string damaged = folder / "0-damaged.png";
    ASSERT_TRUE(ZavrekTest::writeBytes(damaged, "\x89PNG and no more"));
    ASSERT_TRUE(writePicture(folder / "1.png", 7, 5, 30));
    picture("2.png");
    NCore::MessageLog log;
    const auto made = MImageDirMedia::Cast(NMedia::MMediaFactory::Singleton()->createInputMediaFileObject(
        folder.path(), MImageDirMedia::Class(), &log));
    ASSERT_TRUE(made) << log.firstError();
    ASSERT_TRUE(made->getImageInfo());
    EXPECT_EQ(made->getImageInfo()->getWidthValue(), 7u);
    EXPECT_EQ(made->getFrameCount(0), 3u);
    EXPECT_FALSE(made->getFrame(0, 0, 1.0f));
    EXPECT_TRUE(made->getFrame(0, 1, 1.0f));
    const auto warnings = log.texts(NCore::MessageLog::Severity::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    const std::string warning = warnings[0];
    EXPECT_NE(warning.find("1 picture of the folder \"" + folder.path() + "\" cannot be read"),
              std::string::npos)
        << warning;
    EXPECT_NE(warning.find(damaged), std::string::npos) << warning;

    // Without a readable picture there is no medium, and every file is named.
    ASSERT_TRUE(ZavrekTest::writeBytes(folder / "1.png", "no picture"));
    ASSERT_TRUE(ZavrekTest::writeBytes(folder / "2.png", ""));
    NCore::MessageLog none;
    EXPECT_FALSE(NMedia::MMediaFactory::Singleton()->createInputMediaFileObject(
        folder.path(), MImageDirMedia::Class(), &none));
    const std::string error = none.firstError();
    EXPECT_NE(error.find("No picture of the folder \"" + folder.path() + "\" can be read"), std::string::npos)
        << error;
    for (const char* name : {"0-damaged.png", "1.png", "2.png"})
        EXPECT_NE(error.find(folder / name), std::string::npos) << name << "\n" << error;
}

TEST_F(ImageDirMediaTest, WritesAFrameOnlyWhenOpenedForWritingToAWritableFileAtItsDepth)
{
    const std::string deep = picture("a.png", 40000, true);
    const std::string raw = folder / "b.nef";
    ASSERT_TRUE(ZavrekTest::writeBytes(raw, "camera data"));
    const std::string plain = picture("c.jpg");
    const auto frames = media(folder.path());
    const auto replacement = MImage::Create(6, 5, 1, 3);

    // Reading opened it for reading: no write, and no opening for writing behind the caller's back.
    ASSERT_EQ(frames->getFrameCount(0), 3u);
    const std::string deepBefore = ZavrekTest::readBytes(deep);
    EXPECT_FALSE(frames->setFrame(0, 0, replacement));
    EXPECT_EQ(ZavrekTest::readBytes(deep), deepBefore);
    EXPECT_EQ(frames->getOpenType(), NMedia::Media_OpenRead);

    ASSERT_TRUE(frames->close());
    ASSERT_TRUE(frames->open(NMedia::Media_OpenWrite));
    EXPECT_FALSE(frames->setFrame(0, 1, replacement)) << "a camera file cannot be written";
    EXPECT_EQ(ZavrekTest::readBytes(raw), "camera data");
    EXPECT_FALSE(frames->messages().empty());
    EXPECT_FALSE(frames->setFrame(0, 0, NReflection::MString::Create(std::string("no image"))));

    ASSERT_TRUE(frames->setFrame(0, 0, replacement));
    const auto info = NMedia::MImageInfo::Create(deep);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->getWidthValue(), 6u);
    // The PNG header's bit depth: the sixteen bits of the original are kept.
    EXPECT_EQ(static_cast<unsigned char>(ZavrekTest::readBytes(deep)[24]), 16);
    ASSERT_TRUE(frames->setFrame(0, 2, replacement));
    EXPECT_EQ(NMedia::MImageInfo::Create(plain)->getWidthValue(), 6u);
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(ImageDirMediaTest, ReadersOnWorkersMeetRelistingSafely)
{
    picture("a.png", 10);
    picture("b.png", 20);
    picture("c.jpg", 30);
    const auto frames = media(folder.path());
    std::atomic<int> bad{0};
    (void)ThreadOverlap::readWhileWriting(
        4,
        [&](std::size_t) {
            const uint64_t count = frames->getFrameCount(0);
            if (count > 3)
                ++bad;
            if (const auto files = frames->getImageFiles())
                for (uint64_t i = 0; i < files->getItemCount(); ++i)
                    if (const auto name = files->getItem(i); name && name->getValue().empty())
                        ++bad;
            const auto frame = MImage::Cast(frames->getFrame(0, 0, 1.0f));
            if (frame && (frame->getWidth() != 12 || frame->getHeight() != 10))
                ++bad;
            (void)frames->getImageInfo();
        },
        // The list is emptied and filled again under another pattern while the readers go on.
        [&] {
            for (int i = 0; i < 100; ++i) {
                frames->setFilePatternValue(i % 2 ? "*.png" : "");
                ASSERT_TRUE(frames->close());
                (void)frames->open(NMedia::Media_OpenRead);
                (void)frames->loadInfo();
            }
        });
    EXPECT_EQ(bad.load(), 0);
}
