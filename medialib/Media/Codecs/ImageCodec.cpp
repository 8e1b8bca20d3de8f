#include "Media/Codecs/ImageCodec.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NMedia {

namespace {

// Opens a file for reading only when it is a regular one: a FIFO or a device named like a picture would make
// the open, or the first read, wait for a writer that never comes. The file is opened without waiting and
// checked through its descriptor, so that nothing can be put in its place in between.
int openRegular(const std::string& path, NCore::MessageLog* log)
{
    const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        NCore::reportError(log, "\"" + path + "\" cannot be opened");
        return -1;
    }
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        NCore::reportError(log, "\"" + path + "\" is not a regular file");
        return -1;
    }
    // Reads of a regular file never wait for a writer; the flag is only dropped for the readers' sake.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// ": " and the system's text for the error number; nothing when there is none.
std::string systemReason(int error)
{
    return error ? std::string(": ") + std::strerror(error) : std::string();
}

// "a PNG file", "an OpenEXR file": the article follows the name's first letter, which serves the names of
// the formats read.
std::string withArticle(const std::string& name)
{
    return (!name.empty() && std::strchr("AEIOUaeiou", name[0]) ? "an " : "a ") + name;
}

} // namespace

RowBatches::RowBatches(NCore::AtomicFile& file, std::size_t rowBytes, uint64_t count)
    : m_file(file), m_rowBytes(rowBytes),
      m_batch(std::max<std::size_t>(1, (std::size_t(1) << 18) / std::max<std::size_t>(1, rowBytes))),
      m_left(count), m_rows(rowBytes * static_cast<std::size_t>(std::min<uint64_t>(m_batch, count)), 0)
{
}

bool RowBatches::written()
{
    if (m_left > 0)
        --m_left;
    if (++m_held < m_batch && m_left > 0)
        return true;
    const bool ok = m_file.write(m_rows.data(), m_held * m_rowBytes);
    m_held = 0;
    return ok;
}

ImageCodec::ImageCodec(ImageFormat format, std::string name, std::vector<std::string> extensions,
                       std::vector<std::string> writtenExtensions, WrittenChannels writtenChannels)
    : m_format(format), m_name(std::move(name)), m_extensions(std::move(extensions)),
      m_writtenExtensions(std::move(writtenExtensions)), m_writtenChannels(writtenChannels)
{
}

ImageCodec::~ImageCodec() = default;

bool ImageCodec::startsWith(const unsigned char* bytes, std::size_t size, const char* prefix,
                            std::size_t length)
{
    return size >= length && std::memcmp(bytes, prefix, length) == 0;
}

bool ImageCodec::readReduced(const std::string& path, unsigned, DecodedImage& image, ImageHeader& whole,
                             NCore::MessageLog* log) const
{
    if (!read(path, 0, image, log))
        return false;
    whole.width = image.width();
    whole.height = image.height();
    whole.depth = image.depth();
    whole.spectrum = image.spectrum();
    return true;
}

void PictureToWrite::packRow(uint32_t y, uint32_t z, void* out) const
{
    if (!packed) {
        layout.pack(pixels, y, z, out);
        return;
    }
    const std::size_t bytes = layout.rowBytes(pixels.width);
    std::memcpy(out, packed + (static_cast<std::size_t>(z) * pixels.height + y) * bytes, bytes);
}

SampleLayout ImageCodec::layoutFor(unsigned spectrum, unsigned bits) const
{
    const WrittenChannels& format = m_writtenChannels;
    const bool hasAlpha = spectrum == 2 || spectrum == 4;
    const bool colour = spectrum >= 3;
    const int alphaChannel = static_cast<int>(spectrum) - 1;

    SampleLayout layout;
    layout.bits = bits;
    const bool grey = !colour && format.grey;
    const unsigned base = grey ? 1 : 3;
    for (unsigned k = 0; k < base; ++k)
        layout.source[k] = colour ? static_cast<int>(k) : 0;
    layout.channels = base;
    if (hasAlpha && format.keepsAlpha && format.alpha) {
        layout.source[base] = alphaChannel;
        layout.fileAlpha = static_cast<int>(base);
        layout.channels = base + 1;
    }
    if (hasAlpha && !format.keepsAlpha)
        layout.compositeAlpha = alphaChannel;
    return layout;
}

bool ImageCodec::write(const PictureToWrite& picture, const std::string& path, NCore::MessageLog* log) const
{
    if (m_writtenExtensions.empty()) {
        NCore::reportError(log, "\"" + path + "\" names no image format that can be written");
        return false;
    }
    NCore::AtomicFile file(path);
    if (!file.isOpen()) {
        NCore::reportError(log, "\"" + path + "\" cannot be created" + systemReason(file.error()));
        return false;
    }
    NCore::MessageLog why;
    if (!writeFile(picture, file, &why)) {
        // The file is named, and a write the system refused (a full disk) is told by the system's reason,
        // as the save of a project tells it.
        const std::string detail = why.firstError();
        NCore::reportError(log, "\"" + path + "\" cannot be written" +
                                    (file.error()     ? systemReason(file.error())
                                     : detail.empty() ? std::string()
                                                      : ": " + detail));
        return false;
    }
    if (!file.commit()) {
        NCore::reportError(log, "\"" + path + "\" cannot be written" + systemReason(file.error()));
        return false;
    }
    return true;
}

std::unique_ptr<EncodingAhead> ImageCodec::encodeAhead(const PictureToWrite&) const
{
    return nullptr;
}

bool ImageCodec::writeFile(const PictureToWrite&, NCore::AtomicFile&, NCore::MessageLog* log) const
{
    NCore::reportError(log, "the " + m_name + " file cannot be written");
    return false;
}

ImageCodec::FileHandle ImageCodec::openFile(const std::string& path, NCore::MessageLog* log) const
{
    FileHandle file(nullptr, &std::fclose);
    const int fd = openRegular(path, log);
    if (fd < 0)
        return file;
    file.reset(::fdopen(fd, "rb"));
    if (!file) {
        ::close(fd);
        NCore::reportError(log, "\"" + path + "\" cannot be opened");
        return file;
    }
    unsigned char bytes[16] = {};
    const std::size_t size = std::fread(bytes, 1, sizeof bytes, file.get());
    if (!hasSignature(bytes, size)) {
        NCore::reportError(log, "\"" + path + "\" is not " + withArticle(m_name) + " file");
        file.reset();
        return file;
    }
    if (std::fseek(file.get(), 0, SEEK_SET) != 0) {
        NCore::reportError(log, "\"" + path + "\" cannot be read");
        file.reset();
    }
    return file;
}

bool ImageCodec::checkFile(const std::string& path, NCore::MessageLog* log) const
{
    return openFile(path, log) != nullptr;
}

} // namespace NMedia
