#include "Media/MImage.h"
#include "Media/MImageInfo.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace NMedia;

// The inputs the fuzzers kept, among them every one that once failed, read through the reader of their folder
// and through the information readers: each may be refused, with a reason, but never harms the process.
TEST(ImageCorpus, EveryInputReadsWithoutHarm)
{
    const std::filesystem::path corpus = ZAVREK_FUZZ_CORPUS_DIR;
    const struct
    {
        const char* folder;
        const char* extension;
    } readers[] = {{"png", ".png"}, {"jpeg", ".jpg"}, {"tiff", ".tif"}, {"exr", ".exr"}, {"gif", ".gif"},
                   {"bmp", ".bmp"}, {"pnm", ".ppm"},  {"raw", ".nef"},  {"info", ""}};
    const uint64_t limit = MImage::getPixelLimit();
    // Pictures that claim more are refused before they are decoded, which keeps the run short.
    MImage::setPixelLimit(uint64_t(1) << 16);
    ZavrekTest::ScratchFolder scratch;
    int inputs = 0;
    for (const auto& reader : readers) {
        const auto folder = corpus / reader.folder;
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            SCOPED_TRACE(entry.path().string());
            const std::string bytes = ZavrekTest::readBytes(entry.path().string());
            // The information reader's inputs start with the extension they are read under.
            std::string extension = reader.extension;
            std::string content = bytes;
            if (extension.empty()) {
                const auto line = bytes.find('\n');
                extension = line == std::string::npos ? std::string() : bytes.substr(0, line);
                content = line == std::string::npos ? std::string() : bytes.substr(line + 1);
            }
            const std::string path = scratch / ("input" + extension);
            // An extension line that names no file (such as "/") is skipped, as the fuzz target skips it.
            if (extension.find('/') != std::string::npos || extension.find('\0') != std::string::npos)
                continue;
            ASSERT_TRUE(ZavrekTest::writeBytes(path, content));
            auto image = MImage::Create();
            const bool loaded = image->load(path, 1);
            EXPECT_TRUE(loaded || image->messages().hasErrors());
            NCore::MessageLog log;
            const bool described = MImageInfo::Create(path, &log) != nullptr;
            EXPECT_TRUE(described || log.hasErrors());
            ++inputs;
        }
    }
    MImage::setPixelLimit(limit);
    EXPECT_GT(inputs, 0);
}
