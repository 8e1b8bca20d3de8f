#pragma once

#include "Core/AtomicFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace NCore {

// The deflate and inflate loops of the compressed native format.
class ZlibHelper
{
public:
    ZlibHelper() = delete;

    static constexpr int FileError = -1;
    static constexpr int DataError = -3;
    static constexpr int MemoryError = -4;
    // The inflated text would pass the limit given.
    static constexpr int TooLarge = -100;

    using Sink = std::function<bool(const char* data, std::size_t size)>;

    // Deflates the bytes as one zlib stream (window 15 bits, memory level 8, default strategy) into the
    // sink. zlib takes its input in pieces of at most 4 GiB, so larger texts are fed piece by piece.
    // 0 on success, FileError when the sink refuses bytes, or the zlib code of a failed set-up.
    static int compress(const char* data, std::size_t size, const Sink& sink, int level);
    static int compressToFile(const std::string& text, AtomicFile& file, int level);

    // Appends the inflated content of the zlib stream that starts at the file's position; afterwards the
    // file stands right after the stream. 0 when the stream ended properly; FileError, DataError (damaged,
    // needs a dictionary or cut short), MemoryError or TooLarge otherwise, the text holding what was
    // inflated before.
    static int decompressFromFile(std::istream& file, std::string& text, uint64_t limit);

    // Size of the input pieces handed to the compressor; tests make it small.
    static void setPieceSize(std::size_t size);
    static std::size_t getPieceSize();
};

} // namespace NCore
