#include "Serialization/QozSerializer.h"

#include "Core/AtomicFile.h"
#include "Core/ZlibHelper.h"
#include "Reflection/ClassDefinition.h"
#include "Serialization/SerializerStreams.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ostream>

namespace NReflection {

ZAVREK_DEFINE_CLASS(QozSerializer, "QobSerializer", ZAVREK_NO_FIELDS)

namespace {

std::atomic<uint64_t>& inflateLimit()
{
    static std::atomic<uint64_t> limit{uint64_t(8) << 30};
    return limit;
}

std::string mebibytes(uint64_t bytes)
{
    return std::to_string(bytes >> 20) + " MiB";
}

} // namespace

void QozSerializer::setInflateLimit(uint64_t bytes)
{
    inflateLimit().store(bytes);
}
uint64_t QozSerializer::getInflateLimit()
{
    return inflateLimit().load();
}

bool QozSerializer::writeCompressed(NCore::AtomicFile& file, const MObject::Shared& root)
{
    std::string text;
    {
        MStringSinkBuf buffer(text);
        std::ostream stream(&buffer);
        if (!QobSerializer::write(stream, root))
            return false;
    }
    errno = 0;
    const int status = NCore::ZlibHelper::compressToFile(text, file, 1);
    if (status == NCore::ZlibHelper::FileError) {
        setErrorText(std::string("writing the compressed file failed: ") +
                     std::strerror(errno ? errno : EIO));
        return false;
    }
    if (status != 0) {
        setErrorText("the compressor could not be set up");
        return false;
    }
    return true;
}

bool QozSerializer::readCompressed(std::istream& file, MObject::Shared& out)
{
    std::string text;
    const uint64_t limit = getInflateLimit();
    const int status = NCore::ZlibHelper::decompressFromFile(file, text, limit);
    if (status == NCore::ZlibHelper::TooLarge) {
        setErrorText("the file inflates to more than " + mebibytes(limit) + " and is not read");
        return false;
    }
    // Whatever inflated before damage is still read, so that the error can name the line it breaks
    // off at; the tree is not handed back.
    const bool result = readText(text.data(), text.size(), out);
    if (status == 0)
        return result;
    out.reset();
    std::string why;
    if (status == NCore::ZlibHelper::FileError)
        why = "reading the file failed";
    else if (status == NCore::ZlibHelper::MemoryError)
        why = "there was not enough memory to inflate the file";
    else if (text.empty())
        why = "the file holds no compressed object data";
    else
        why = "the compressed data is damaged or cut short after " + std::to_string(text.size()) +
              " bytes of text";
    const std::string detail = getErrorText();
    setErrorText(detail.empty() || text.empty() ? why : why + "; " + detail);
    return false;
}

} // namespace NReflection
