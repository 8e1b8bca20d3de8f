#include "Media/MImageInfo.h"

#include "Core/File.h"
#include "Media/Codecs/ImageCodecRegistry.h"
#include "Media/ShortPath.h"
#include "Reflection/ClassDefinition.h"

#include <cerrno>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <unistd.h>

namespace NMedia {

namespace {

// Why a regular file cannot be read at all, as the system tells it; empty when it can. What else than a
// regular file is at the path, the readers name.
std::string unreadableReason(const std::string& path)
{
    if (!NCore::File::isFile(path))
        return std::string();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return "\"" + path + "\" cannot be read: " + std::strerror(errno);
    ::close(fd);
    if (NCore::File::fileSize(path) == 0)
        return "\"" + path + "\" is empty";
    return std::string();
}

} // namespace

ZAVREK_DEFINE_CLASS(MImageInfo, "MCompound", MImageInfo_FIELDS)
ZAVREK_FIELD_DEF(MImageInfo, SCALAR, Frames, NReflection::MSize)

MImageInfo::~MImageInfo() = default;

MImageInfo::Shared MImageInfo::Create(const std::string& path, NCore::MessageLog* log)
{
    auto info = Create();
    if (!info->loadInfo(path, log))
        return nullptr;
    return info;
}

bool MImageInfo::loadInfo(const std::string& path, NCore::MessageLog* log)
{
    const std::string readerPath = toShortPath(path);
    setFramesValue(1);
    if (readerPath.empty()) {
        NCore::reportError(log, "\"" + path + "\" does not exist");
        return false;
    }
    if (const std::string reason = unreadableReason(readerPath); !reason.empty()) {
        NCore::reportError(log, reason);
        return false;
    }
    const ImageCodec* codec = ImageCodecRegistry::instance().readerOf(path);
    if (!codec) {
        NCore::reportError(log, "\"" + path + "\" is of a format that cannot be read");
        return false;
    }
    ImageFileInfo read;
    try {
        if (!codec->readInfo(readerPath, read, log))
            return false;
    } catch (const std::exception& e) {
        NCore::reportError(log, "\"" + path + "\" cannot be read: " + e.what());
        return false;
    }
    setFramesValue(read.frames);
    setWidthValue(read.header.width);
    setHeightValue(read.header.height);
    setDepthValue(read.header.depth);
    setSpectrumValue(read.header.spectrum);
    // Only a camera raw file tells of the shot; the other fields stay empty, which is not zero.
    if (read.hasCapture) {
        const CaptureData& shot = read.capture;
        setTimestampValue(shot.timestamp);
        setCameraValue(shot.camera);
        setArtistValue(shot.artist);
        setIsoValue(shot.iso);
        setShutterValue(shot.shutter);
        setApertureValue(shot.aperture);
        setFocalValue(shot.focal);
    }
    return true;
}

} // namespace NMedia
