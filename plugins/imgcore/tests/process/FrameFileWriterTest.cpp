// The writer that writes the files of an image sequence export beside the composing of the next frames.

#include "ImageProcessTestTypes.h"

#include "Core/File.h"
#include "ImageProcess/FrameFileWriter.h"
#include "ImageProcess/MSaveImageCompositionFrame.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace ImageProcessTest;
using namespace NImage;

namespace {

FrameFileWriter::Frame frameOf(const MImage::Shared& image, const std::string& path, const std::string& label,
                               bool reserved = false)
{
    FrameFileWriter::Frame frame;
    frame.image = image;
    frame.path = path;
    frame.label = label;
    frame.reserved = reserved;
    return frame;
}

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// Frames handed to a writer of one thread come out whole, each with its own pixels, one after the other in
// the order they were handed in; the writer takes the frames of a second run after the first has ended.
TEST(FrameFileWriter, WritesEveryFrameWholeAndInItsOrder)
{
    ZavrekTest::ScratchFolder folder;
    FrameFileWriter writer(1);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int frames = 5;
        for (int i = 0; i < frames; ++i) {
            const auto image = makeImage(64, 48, 3, [i](int c) { return 10.0f * float(i) + float(c); });
            EXPECT_TRUE(writer.submit(
                frameOf(image, folder / ("F" + std::to_string(i) + ".png"), "Frame " + std::to_string(i)),
                nullptr));
        }
        EXPECT_TRUE(writer.finish().empty());
        auto previous = std::filesystem::file_time_type::min();
        for (int i = 0; i < frames; ++i) {
            const std::string path = folder / ("F" + std::to_string(i) + ".png");
            const auto back = MImage::Create();
            ASSERT_TRUE(back->load(path, 0)) << path;
            ASSERT_EQ(back->getWidth(), 64u);
            EXPECT_EQ(pixelsOf(back)(5, 7, 0, 2), 10.0f * float(i) + 2.0f) << path;
            const auto written = std::filesystem::last_write_time(path);
            EXPECT_GE(written, previous) << path << " was written before the frame handed in before it";
            previous = written;
        }
    }
}

// A frame whose file cannot be made fails with its label, its file and the reason, and leaves nothing: the
// name a frame had reserved is given back, and the frames after it are written all the same.
TEST(FrameFileWriter, AFailedWriteNamesItsFileAndLeavesNothing)
{
    ZavrekTest::ScratchFolder folder;
    std::filesystem::create_directories(folder / "taken.png");
    ASSERT_TRUE(NCore::File::writeFile(folder / "reserved.png", std::string()));
    FrameFileWriter writer(1);
    const auto image = makeImage(16, 16, 4, 120.0f);
    EXPECT_TRUE(writer.submit(frameOf(image, folder / "taken.png", "Frame 0"), nullptr));
    EXPECT_TRUE(writer.submit(frameOf(MImage::Create(), folder / "reserved.png", "Frame 1", true), nullptr));
    EXPECT_TRUE(writer.submit(frameOf(image, folder / "after.png", "Frame 2"), nullptr));
    const auto failures = writer.finish();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].label, "Frame 0");
    const std::string why = failures[0].why.errorText();
    EXPECT_NE(why.find(MSaveImageCompositionFrame::SaveError), std::string::npos) << why;
    EXPECT_NE(why.find(folder / "taken.png"), std::string::npos) << why;
    EXPECT_NE(why.find("cannot be created"), std::string::npos) << why;
    EXPECT_EQ(failures[1].label, "Frame 1");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"after.png", "taken.png"}));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken.png"));
}

// A worker that waits for the writer's one thread and whose run is cancelled meanwhile goes on without its
// frame: nothing is written for it and its reserved name is given back; the frame being written is
// written whole.
TEST(FrameFileWriter, ACancelWhileWaitingDropsOnlyTheWaitingFrame)
{
    ZavrekTest::ScratchFolder folder;
    FrameFileWriter writer(1);
    // Large enough to keep the thread busy well past the second hand-over.
    const auto large = makeImage(2000, 2000, 3, 77.0f);
    ASSERT_TRUE(NCore::File::writeFile(folder / "waiting.png", std::string()));
    EXPECT_TRUE(writer.submit(frameOf(large, folder / "busy.png", "Frame 0"), nullptr));
    EXPECT_FALSE(writer.submit(frameOf(makeImage(8, 8, 3, 1.0f), folder / "waiting.png", "Frame 1", true),
                               [] { return true; }));
    EXPECT_TRUE(writer.finish().empty());
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"busy.png"});
    const auto back = MImage::Create();
    ASSERT_TRUE(back->load(folder / "busy.png", 0));
    EXPECT_EQ(back->getWidth(), 2000u);
    EXPECT_EQ(pixelsOf(back)(1999, 1999, 0, 1), 77.0f);
}
