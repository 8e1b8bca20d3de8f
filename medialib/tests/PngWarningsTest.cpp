// What libpng warns of while memory runs out. libpng calls the reader's warning callback from its own frames,
// through which nothing may be thrown; the callback must note the warning without allocating.

#include "FailingAllocations.h"
#include "Media/MImage.h"
#include "Media/MImageInfo.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>
#include <png.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include <dlfcn.h>

using namespace NMedia;
using namespace ZavrekTest;

namespace {

// Whether the reads that make their libpng structures now have their warnings noted while every allocation
// of the thread fails.
std::atomic<bool> warningsWithoutMemory{false};
thread_local png_error_ptr readerWarning = nullptr;

void warnWithoutMemory(png_structp png, png_const_charp message)
{
    const AllocationsFail scope;
    readerWarning(png, message);
}

} // namespace

// Stands in for libpng's own function: where a test asks, the reader's warning callback is called through
// warnWithoutMemory.
extern "C" png_structp png_create_read_struct(png_const_charp version, png_voidp errorData,
                                              png_error_ptr onError, png_error_ptr onWarning)
{
    using Create = png_structp (*)(png_const_charp, png_voidp, png_error_ptr, png_error_ptr);
    static const Create create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "png_create_read_struct"));
    if (warningsWithoutMemory.load() && onWarning) {
        readerWarning = onWarning;
        onWarning = warnWithoutMemory;
    }
    return create ? create(version, errorData, onError, onWarning) : nullptr;
}

// A file with damage that libpng reads past (a text chunk whose checksum is wrong, whose warning is short,
// and a pixel data chunk that declares more than the file holds, whose warning is long) is read, and told,
// while no memory can be had inside libpng's warning callback.
TEST(PngWarnings, AreToldWhileMemoryRunsOut)
{
    if (!ownAllocator)
        GTEST_SKIP() << "the sanitizers' allocators stand in the way";
    ScratchFolder folder;
    ASSERT_TRUE(writePng(folder / "real.png", 8, 8, 3, gradient(255)));
    const std::string real = readBytes(folder / "real.png");
    // After the signature and the header chunk.
    const std::string text = std::string("\0\0\0\x0BtEXtComment\0abc", 19) + "\xDE\xAD\xBE\xEF";
    ASSERT_TRUE(writeBytes(folder / "text.png", real.substr(0, 33) + text + real.substr(33)));
    const std::size_t data = real.find("IDAT");
    ASSERT_TRUE(writeBytes(folder / "long.png", real.substr(0, data - 4) +
                                                    std::string("\x7f\xff\xff\xff", 4) +
                                                    real.substr(data, real.find("IEND") - 8 - data)));
    const struct
    {
        const char* name;
        const char* said;
    } cases[] = {{"text.png", "tEXt: CRC error"}, {"long.png", "IDAT: chunk data is too large"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        warningsWithoutMemory = true;
        auto image = MImage::Create();
        const bool loaded = image->load(path, 0);
        NCore::MessageLog log;
        const bool described = MImageInfo::Create(path, &log) != nullptr;
        warningsWithoutMemory = false;
        ASSERT_TRUE(loaded) << image->messages().errorText();
        ASSERT_TRUE(described) << log.errorText();
        for (const NCore::MessageLog* messages :
             {&image->messages(), static_cast<const NCore::MessageLog*>(&log)}) {
            std::string warnings;
            for (const auto& warning : messages->texts(NCore::MessageLog::Severity::Warning))
                warnings += warning + "\n";
            EXPECT_NE(warnings.find("\"" + path + "\" is damaged, and parts of its picture may be wrong: "),
                      std::string::npos)
                << warnings;
            EXPECT_NE(warnings.find(c.said), std::string::npos) << warnings;
        }
    }
}
