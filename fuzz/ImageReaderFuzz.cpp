// Feeds arbitrary bytes to one image reader, chosen by the extension the target is built with, the way a file
// of that name reaches it: whatever the bytes, a load may answer false but must never crash, touch memory it
// does not own, hang or allocate without bound.

#include "Media/MImage.h"
#include "Media/MImageInfo.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#ifndef ZAVREK_FUZZ_EXTENSION
#error "build with ZAVREK_FUZZ_EXTENSION set to the reader's extension"
#endif

namespace {

std::string scratchPath(const std::string& extension)
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/zavrek-fuzz-" + std::to_string(getpid()) +
           extension;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        // Inputs are small; a picture that claims a huge size is refused long before memory runs short.
        NMedia::MImage::setPixelLimit(uint64_t(1) << 22);
        return true;
    }();
    (void)ready;
    std::string extension = ZAVREK_FUZZ_EXTENSION;
    const uint8_t* content = data;
    std::size_t length = size;
    if (extension.empty()) {
        // The information reader: the first line names the extension the rest is read under.
        std::size_t line = 0;
        while (line < size && line < 8 && data[line] != '\n')
            ++line;
        if (line >= size || data[line] != '\n')
            return 0;
        extension.assign(reinterpret_cast<const char*>(data), line);
        content = data + line + 1;
        length = size - line - 1;
    }
    const std::string path = scratchPath(extension);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(content, 1, length, file);
    std::fclose(file);

    if (std::string(ZAVREK_FUZZ_EXTENSION).empty()) {
        NCore::MessageLog log;
        (void)NMedia::MImageInfo::Create(path, &log);
    } else {
        auto image = NMedia::MImage::Create();
        (void)image->load(path, 1);
    }
    std::remove(path.c_str());
    return 0;
}
