#include "Media/MImage.h"
#include "Media/MImageInfo.h"
#include "Reflection/MField.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MType.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

using namespace NMedia;
using namespace ZavrekTest;

TEST(ImageInfo, RecordFieldsAndCopies)
{
    auto info = MImageInfo::Create();
    EXPECT_EQ(info->getWidth(), nullptr);
    EXPECT_EQ(info->getShutter(), nullptr);
    EXPECT_EQ(info->getFrames(), nullptr);
    EXPECT_EQ(info->getWidthValue(), 0u);
    EXPECT_EQ(info->getTimestampValue(), 0);
    EXPECT_EQ(info->getCameraValue(), "");
    EXPECT_EQ(info->getFramesValue(), 0u);

    auto type = MImageInfo::Class();
    EXPECT_EQ(type->getNameValue(), "MImageInfo");
    auto fields = type->getFieldDefs();
    std::vector<std::string> names;
    for (const auto& field : fields->getValues())
        names.push_back(field->getNameValue());
    const std::vector<std::string> own(names.end() - 11, names.end());
    EXPECT_EQ(own, (std::vector<std::string>{"Width", "Height", "Depth", "Spectrum", "Timestamp", "Camera",
                                             "Artist", "Iso", "Shutter", "Aperture", "Focal"}));
    EXPECT_EQ(type->getFieldDef("Frames"), nullptr);

    info->setFramesValue(3);
    EXPECT_EQ(info->getFramesValue(), 3u);
    info->setShutterValue(0.004f);
    ASSERT_NE(info->getShutter(), nullptr);
    EXPECT_FLOAT_EQ(info->getShutterValue(), 0.004f);

    info->setWidthValue(640);
    auto copy = MImageInfo::Create(*info);
    EXPECT_EQ(copy->getWidth(), info->getWidth());
    EXPECT_EQ(copy->getFramesValue(), 3u);
    copy->setWidthValue(10);
    EXPECT_EQ(info->getWidthValue(), 640u);
}

TEST(ImageInfo, HeadersOfEveryFormat)
{
    ScratchFolder folder;
    struct Case
    {
        std::string name;
        uint64_t width, height, depth, spectrum;
    };
    ASSERT_TRUE(writePng(folder / "grey.png", 7, 5, 1, gradient(1), PngOptions{1, false, {}, {}}));
    ASSERT_TRUE(writePng(folder / "ga.png", 7, 5, 2, gradient(255)));
    PngOptions palette;
    palette.palette = {1, 2, 3, 4, 5, 6};
    palette.paletteAlpha = {0, 255};
    ASSERT_TRUE(writePng(folder / "palette.png", 7, 5, 1, gradient(1), palette));
    ASSERT_TRUE(writePng(folder / "wide.png", 7, 5, 3, gradient(65535), PngOptions{16, false, {}, {}}));
    ASSERT_TRUE(writeJpeg(folder / "grey.JPEG", 9, 4, JpegColours::Grey, gradient(255)));
    ASSERT_TRUE(writeJpeg(folder / "cmyk.jpg", 9, 4, JpegColours::AdobeCmyk, gradient(255)));
    TiffOptions slices;
    slices.slices = 2;
    ASSERT_TRUE(writeTiff(folder / "stack.tif", 6, 3, 4, gradient(255), slices));
    ASSERT_TRUE(writeExr(folder / "light.exr", 8, 2, 4, gradient(255)));
    ASSERT_TRUE(writeBytes(folder / "p.ppm", std::string("P6 2 3 255\n") + std::string(18, 'a')));
    auto bmp = MImage::Create(3, 2, 1, 3);
    bmp->clear();
    ASSERT_TRUE(bmp->save(folder / "b.bmp", Bits8));
    const std::vector<unsigned char> map = {0, 0, 0, 255, 255, 255};
    GifFrame frame;
    frame.width = 2;
    frame.height = 2;
    frame.indexes = {0, 1, 1, 0};
    ASSERT_TRUE(writeGif(folder / "twelve.gif", 5, 4, 0, map, std::vector<GifFrame>(12, frame)));

    const Case cases[] = {
        {"grey.png", 7, 5, 1, 1},  {"ga.png", 7, 5, 1, 2},     {"palette.png", 7, 5, 1, 4},
        {"wide.png", 7, 5, 1, 3},  {"grey.JPEG", 9, 4, 1, 1},  {"cmyk.jpg", 9, 4, 1, 3},
        {"stack.tif", 6, 3, 2, 4}, {"light.exr", 8, 2, 1, 4},  {"p.ppm", 2, 3, 1, 3},
        {"b.bmp", 3, 2, 1, 3},     {"twelve.gif", 5, 4, 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NCore::MessageLog log;
        auto info = MImageInfo::Create(folder / c.name, &log);
        ASSERT_TRUE(info) << log.errorText();
        EXPECT_EQ(info->getWidthValue(), c.width);
        EXPECT_EQ(info->getHeightValue(), c.height);
        EXPECT_EQ(info->getDepthValue(), c.depth);
        EXPECT_EQ(info->getSpectrumValue(), c.spectrum);
        EXPECT_EQ(info->getFramesValue(), c.name == "twelve.gif" ? 12u : 1u);
        EXPECT_EQ(info->getTimestamp(), nullptr);
        EXPECT_EQ(info->getCamera(), nullptr);
        EXPECT_EQ(info->getFocal(), nullptr);
        // The reader agrees with the record.
        if (c.name != "twelve.gif") {
            auto image = MImage::Create();
            ASSERT_TRUE(image->load(folder / c.name, 0));
            EXPECT_EQ(image->getSpectrum(), c.spectrum);
            EXPECT_EQ(image->getDepth(), c.depth);
        }
    }
}

TEST(ImageInfo, UnreadableFilesGiveNoRecord)
{
    ScratchFolder folder;
    ASSERT_TRUE(writePng(folder / "real.png", 4, 4, 3, gradient(255)));
    std::filesystem::copy_file(folder / "real.png", folder / "real.jpg");
    ASSERT_TRUE(writeBytes(folder / "short.png", "\x89PNG"));
    ASSERT_TRUE(writeBytes(folder / "short.tif", "II*"));
    ASSERT_TRUE(writeBytes(folder / "a.svg", "<svg/>"));
    ASSERT_TRUE(writeBytes(folder / "garbage.cr2", std::string(100, 'z')));
    for (const char* name : {"real.jpg", "short.png", "short.tif", "a.svg", "garbage.cr2", "missing.png",
                             "missing.bmp", "missing.gif"}) {
        NCore::MessageLog log;
        EXPECT_EQ(MImageInfo::Create(folder / name, &log), nullptr) << name;
        EXPECT_TRUE(log.hasErrors()) << name;
    }
    EXPECT_NE(MImageInfo::Create(folder / "real.png"), nullptr);
}

// A file the import would take for a picture and then show as an empty one is refused, with why.
TEST(ImageInfo, EmptyCutShortAndForbiddenFilesSayWhy)
{
    ScratchFolder folder;
    ASSERT_TRUE(writeBytes(folder / "empty.png", ""));
    ASSERT_TRUE(writeBytes(folder / "empty.jpg", ""));
    ASSERT_TRUE(writeCutShortPng(folder / "cut.png"));
    ASSERT_TRUE(writePng(folder / "real.png", 4, 4, 3, gradient(255)));
    std::filesystem::copy_file(folder / "real.png", folder / "real.jpg");
    const std::string real = readBytes(folder / "real.png");
    // Cut before any pixel.
    const std::size_t pixels = real.find("IDAT") - 4;
    ASSERT_TRUE(writeBytes(folder / "nopixels.png", real.substr(0, pixels)));
    const struct
    {
        const char* name;
        const char* reason;
    } refused[] = {
        {"empty.png", "is empty"},
        {"empty.jpg", "is empty"},
        {"cut.png", "is cut short: it ends inside its IDAT chunk"},
        {"real.jpg", "is not a JPEG file"},
    };
    for (const auto& c : refused) {
        NCore::MessageLog log;
        EXPECT_EQ(MImageInfo::Create(folder / c.name, &log), nullptr) << c.name;
        EXPECT_NE(log.firstError().find(std::string(folder / c.name) + "\" " + c.reason), std::string::npos)
            << c.name << ": " << log.firstError();
    }
    // The decoder agrees: the cut picture has no pixels to give.
    EXPECT_FALSE(MImage::Create()->load(folder / "cut.png", 0));
    NCore::MessageLog before;
    EXPECT_EQ(MImageInfo::Create(folder / "nopixels.png", &before), nullptr);
    EXPECT_TRUE(before.hasErrors());

    // A picture whose end chunk alone is missing, or cut inside the header of that chunk, still gives its
    // pixels, with a warning of where the file ends.
    ASSERT_TRUE(writeBytes(folder / "endless.png", real.substr(0, real.size() - 12)));
    ASSERT_TRUE(writeBytes(folder / "headless.png", real.substr(0, real.size() - 8)));
    for (const auto& [name, where] :
         {std::pair<const char*, const char*>{"endless.png", "before its IEND chunk"},
          {"headless.png", "inside the header of a chunk"}}) {
        const std::string warning =
            "\"" + folder / name + "\" is cut short after its whole picture: it ends " + where;
        NCore::MessageLog log;
        EXPECT_NE(MImageInfo::Create(folder / name, &log), nullptr) << name << ": " << log.errorText();
        EXPECT_EQ(log.texts(NCore::MessageLog::Severity::Warning), std::vector<std::string>{warning});
        auto image = MImage::Create();
        EXPECT_TRUE(image->load(folder / name, 0)) << name;
        EXPECT_EQ(image->messages().texts(NCore::MessageLog::Severity::Warning),
                  std::vector<std::string>{warning});
    }

    // A file that may not be read: only where permissions hold (not for the superuser).
    if (::geteuid() != 0) {
        std::filesystem::permissions(folder / "real.png", std::filesystem::perms::none);
        NCore::MessageLog log;
        EXPECT_EQ(MImageInfo::Create(folder / "real.png", &log), nullptr);
        EXPECT_NE(log.firstError().find("Permission denied"), std::string::npos) << log.firstError();
    }
}

TEST(ImageInfo, CameraDataOfARawFile)
{
    ScratchFolder folder;
    ASSERT_TRUE(writeDng(folder / "shot.NEF"));
    DngOptions portrait;
    portrait.portrait = true;
    ASSERT_TRUE(writeDng(folder / "turned.orf", portrait));
    NCore::MessageLog log;
    auto info = MImageInfo::Create(folder / "shot.NEF", &log);
    if (!info)
        GTEST_SKIP() << "LibRaw does not read the test picture: " << log.errorText();
    EXPECT_EQ(info->getWidthValue(), 64u);
    EXPECT_EQ(info->getHeightValue(), 48u);
    EXPECT_EQ(info->getDepthValue(), 1u);
    EXPECT_EQ(info->getSpectrumValue(), 3u);
    EXPECT_EQ(info->getFramesValue(), 1u);
    EXPECT_EQ(info->getCameraValue(), "Zavrek Test Camera");
    EXPECT_EQ(info->getArtistValue(), "A. Tester");
    std::tm when{};
    when.tm_year = 2021 - 1900;
    when.tm_mon = 5;
    when.tm_mday = 15;
    when.tm_hour = 12;
    when.tm_min = 30;
    when.tm_sec = 45;
    when.tm_isdst = -1;
    EXPECT_EQ(info->getTimestampValue(), static_cast<int64_t>(std::mktime(&when)));
    EXPECT_FLOAT_EQ(info->getIsoValue(), 400.0f);
    EXPECT_NEAR(info->getShutterValue(), 0.004f, 1e-6f);
    EXPECT_NEAR(info->getApertureValue(), 5.6f, 1e-3f);
    EXPECT_NEAR(info->getFocalValue(), 35.0f, 1e-3f);

    auto turned = MImageInfo::Create(folder / "turned.orf");
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->getWidthValue(), 48u);
    EXPECT_EQ(turned->getHeightValue(), 64u);
}
