#include "ImageModel/ImageFileDepth.h"

#include "Core/File.h"

#include <cctype>
#include <cstdint>
#include <fstream>

namespace NImage {

namespace {

// Enough for the header of a PNM file with a comment or two and for the start of a PNG or TIFF file.
constexpr std::size_t headBytes = 512;
// TIFF files list their tags in directories of at most this many entries.
constexpr uint32_t maximumTiffEntries = 4096;

bool readAt(std::ifstream& in, uint64_t offset, char* out, std::size_t size)
{
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(out, static_cast<std::streamsize>(size));
    return in.gcount() == static_cast<std::streamsize>(size);
}

uint32_t tiffNumber(const unsigned char* bytes, std::size_t size, bool little)
{
    uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= static_cast<uint32_t>(bytes[little ? i : size - 1 - i]) << (8 * i);
    return value;
}

} // namespace

NMedia::ImageBitDepthEnum ImageFileDepth::of(const std::string& path)
{
    if (!NCore::File::isFile(path))
        return NMedia::Bits8;
    std::ifstream in(path, std::ios::binary);
    std::string head(headBytes, '\0');
    in.read(&head[0], static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount() > 0 ? in.gcount() : 0));
    const bool wide = pngIsWide(head) || pnmIsWide(head) || tiffIsWide(path, head);
    return wide ? NMedia::Bits16 : NMedia::Bits8;
}

bool ImageFileDepth::pngIsWide(const std::string& head)
{
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    // The signature, then the header chunk: length, "IHDR", width, height and the bit depth.
    return head.size() > 24 && head.compare(0, 8, signature, 8) == 0 && head.compare(12, 4, "IHDR") == 0 &&
           static_cast<unsigned char>(head[24]) > 8;
}

bool ImageFileDepth::pnmIsWide(const std::string& head)
{
    if (head.size() < 3 || head[0] != 'P' ||
        (head[1] != '2' && head[1] != '3' && head[1] != '5' && head[1] != '6'))
        return false;
    // Width, height and the largest sample value, separated by blanks and comments.
    std::size_t position = 2;
    unsigned long numbers[3] = {0, 0, 0};
    for (unsigned long& number : numbers) {
        for (;;) {
            while (position < head.size() && std::isspace(static_cast<unsigned char>(head[position])))
                ++position;
            if (position < head.size() && head[position] == '#') {
                while (position < head.size() && head[position] != '\n')
                    ++position;
                continue;
            }
            break;
        }
        std::size_t digits = 0;
        while (position < head.size() && std::isdigit(static_cast<unsigned char>(head[position])) &&
               digits < 9) {
            number = number * 10 + static_cast<unsigned long>(head[position] - '0');
            ++position;
            ++digits;
        }
        if (digits == 0)
            return false;
    }
    return numbers[2] > 255;
}

bool ImageFileDepth::tiffIsWide(const std::string& path, const std::string& head)
{
    if (head.size() < 8)
        return false;
    const bool little = head.compare(0, 4, "II*\0", 4) == 0;
    if (!little && head.compare(0, 4, "MM\0*", 4) != 0)
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
    const uint32_t directory = tiffNumber(bytes + 4, 4, little);
    std::ifstream in(path, std::ios::binary);
    unsigned char count[2];
    if (!readAt(in, directory, reinterpret_cast<char*>(count), 2))
        return false;
    const uint32_t entries = tiffNumber(count, 2, little);
    if (entries > maximumTiffEntries)
        return false;
    for (uint32_t i = 0; i < entries; ++i) {
        unsigned char entry[12];
        if (!readAt(in, uint64_t(directory) + 2 + uint64_t(i) * 12, reinterpret_cast<char*>(entry), 12))
            return false;
        if (tiffNumber(entry, 2, little) != 258)
            continue;
        // Bits per sample: one short a sample, in the entry itself while they fit in its four bytes.
        const uint32_t type = tiffNumber(entry + 2, 2, little);
        const uint32_t values = tiffNumber(entry + 4, 4, little);
        if (type != 3 || values == 0)
            return false;
        unsigned char first[2] = {entry[8], entry[9]};
        if (values > 2 && !readAt(in, tiffNumber(entry + 8, 4, little), reinterpret_cast<char*>(first), 2))
            return false;
        return tiffNumber(first, 2, little) > 8;
    }
    return false;
}

} // namespace NImage
