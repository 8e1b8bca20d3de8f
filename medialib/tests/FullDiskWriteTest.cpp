// Pictures whose file the system refuses to take whole, a full disk or a file size limit: the save fails,
// names the file and says why as the system tells it, whatever the format, and leaves nothing behind.

#include "Media/MImage.h"
#include "Media/PackedImage.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/mount.h>
#include <sys/resource.h>

using namespace NMedia;

namespace {

// Noise, which no format shrinks to the few kilobytes the disk has left.
MImage::Shared noise()
{
    auto image = MImage::Create(400, 300, 1, 3);
    float* values = image->getPixels();
    unsigned state = 12345u;
    for (std::size_t i = 0; i < std::size_t(400) * 300 * 3; ++i) {
        state = state * 1103515245u + 12345u;
        values[i] = static_cast<float>((state >> 16) % 256u);
    }
    return image;
}

// Every writable format into the folder: refused for the system's reason, the file named, nothing left.
void expectRefused(const std::string& folder, int reason)
{
    const auto image = noise();
    for (const char* extension : {".tif", ".png", ".jpg", ".bmp", ".ppm", ".gif"}) {
        SCOPED_TRACE(extension);
        const std::string path = folder + "/frame" + extension;
        EXPECT_FALSE(image->save(path, Bits8));
        const std::string error = image->messages().errorText();
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(std::strerror(reason)), std::string::npos) << error;
        // The way an export writes its frames: packed first, written on a thread of its own.
        PackedImage packed;
        ASSERT_TRUE(packed.pack(image, path, Bits8));
        EXPECT_FALSE(packed.write(path));
        EXPECT_NE(packed.messages().errorText().find(path), std::string::npos)
            << packed.messages().errorText();
        EXPECT_NE(packed.messages().errorText().find(std::strerror(reason)), std::string::npos)
            << packed.messages().errorText();
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "a file was left behind";
}

} // namespace

TEST(FullDiskWrite, AFullDiskIsNamedWithTheFile)
{
    ZavrekTest::ScratchFolder folder;
    const std::string tiny = folder / "tiny";
    std::filesystem::create_directories(tiny);
    if (::mount("tmpfs", tiny.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here: " << std::strerror(errno);
    expectRefused(tiny, ENOSPC);
    ASSERT_EQ(::umount(tiny.c_str()), 0);
}

// The same refusal where nothing can be mounted: a limit of the file size, past which writes fail. With no
// byte left the first write fails, which for a TIFF is its header, written as the file is opened.
TEST(FullDiskWrite, AFileSizeLimitIsNamedWithTheFile)
{
    for (const rlim_t bytes : {rlim_t(0), rlim_t(64 * 1024)}) {
        SCOPED_TRACE(bytes);
        ZavrekTest::ScratchFolder folder;
        rlimit before{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
        // Past the limit a write fails instead of ending the process.
        const auto signalBefore = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = before;
        limited.rlim_cur = bytes;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        expectRefused(folder.path(), EFBIG);
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
        std::signal(SIGXFSZ, signalBefore);
    }
}
