/*
 * Runs zlib's streaming calls over fixed 64 KiB buffers, so the compressed side never has to be in
 * memory as a whole. Compression pushes its output through a sink, which compressToFile binds to a
 * file; decompression pulls blocks from a stream and appends to a string. The only state the calls
 * share is the atomic piece size.
 */
#include "Core/ZlibHelper.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <istream>
#include <limits>
#include <vector>

namespace NCore {

namespace {

constexpr std::size_t BufferSize = 64 * 1024;

std::atomic<std::size_t>& pieceSize()
{
    static std::atomic<std::size_t> size{std::size_t(1) << 30};
    return size;
}

} // namespace

void ZlibHelper::setPieceSize(std::size_t size)
{
    // zlib counts input in a uInt, so a larger piece would be cut off by the cast in compress. A
    // piece of zero would never move the offset on, and the loop would not end.
    const std::size_t largest = std::numeric_limits<uInt>::max();
    pieceSize().store(std::clamp<std::size_t>(size, 1, largest));
}

std::size_t ZlibHelper::getPieceSize()
{
    return pieceSize().load();
}

int ZlibHelper::compress(const char* data, std::size_t size, const Sink& sink, int level)
{
    z_stream stream{};
    int code = deflateInit2(&stream, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    if (code != Z_OK)
        return code;
    std::vector<unsigned char> out(BufferSize);
    // Read once, so a change from another thread does not reach a run already under way.
    const std::size_t piece = getPieceSize();
    std::size_t offset = 0;
    int flush = Z_NO_FLUSH;
    do {
        const std::size_t length = std::min(size - offset, piece);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data + offset));
        stream.avail_in = static_cast<uInt>(length);
        offset += length;
        // Only the last piece carries Z_FINISH: with a piece size of 4, ten bytes go in as 4, 4
        // and 2. An empty text makes one pass of length 0 and still gives a complete stream.
        flush = offset == size ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer means deflate may hold more for this piece; room left over means it
        // has taken the whole piece.
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            code = deflate(&stream, flush);
            if (code == Z_STREAM_ERROR) {
                deflateEnd(&stream);
                return code;
            }
            const std::size_t produced = out.size() - stream.avail_out;
            if (produced > 0 && !sink(reinterpret_cast<const char*>(out.data()), produced)) {
                deflateEnd(&stream);
                return FileError;
            }
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return 0;
}

int ZlibHelper::compressToFile(const std::string& text, AtomicFile& file, int level)
{
    return compress(
        text.data(), text.size(),
        [&file](const char* data, std::size_t size) { return file.write(data, size); }, level);
}

int ZlibHelper::decompressFromFile(std::istream& file, std::string& text, uint64_t limit)
{
    z_stream stream{};
    int code = inflateInit(&stream);
    if (code != Z_OK)
        return code;
    std::vector<unsigned char> in(BufferSize);
    std::vector<unsigned char> out(BufferSize);
    bool ended = false;
    int result = 0;
    while (!ended && result == 0) {
        file.read(reinterpret_cast<char*>(in.data()), static_cast<std::streamsize>(in.size()));
        const std::streamsize got = file.gcount();
        // A short last block sets the eof and fail bits but not bad, and its bytes still have to
        // be inflated.
        if (file.bad()) {
            result = FileError;
            break;
        }
        if (got <= 0)
            break;
        stream.next_in = in.data();
        stream.avail_in = static_cast<uInt>(got);
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            code = inflate(&stream, Z_NO_FLUSH);
            if (code == Z_NEED_DICT || code == Z_DATA_ERROR || code == Z_STREAM_ERROR) {
                result = DataError;
                break;
            }
            if (code == Z_MEM_ERROR) {
                result = MemoryError;
                break;
            }
            const std::size_t produced = out.size() - stream.avail_out;
            // Checked before the append, and counting what the text held before the call.
            if (text.size() + produced > limit) {
                result = TooLarge;
                break;
            }
            text.append(reinterpret_cast<const char*>(out.data()), produced);
            if (code == Z_STREAM_END) {
                ended = true;
                break;
            }
        } while (stream.avail_out == 0);
    }
    if (ended && stream.avail_in > 0) {
        // Bytes after the stream are no part of it.
        file.clear();
        // The stream's end may lie inside the block: with 100 bytes read and 30 unused, the
        // position goes back by 30. The clear comes first because seekg does nothing while a short
        // read's fail bit is set.
        file.seekg(-static_cast<std::streamoff>(stream.avail_in), std::ios::cur);
    }
    inflateEnd(&stream);
    if (result != 0)
        return result;
    return ended ? 0 : DataError;
}

} // namespace NCore
