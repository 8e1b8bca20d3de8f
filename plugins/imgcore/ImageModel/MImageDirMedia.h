#pragma once

#include "ImageModel/MImageMedia.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MString.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace NImage {

using NReflection::MBoolean;
using NReflection::MString;
using NReflection::MStringVector;

#define MImageDirMedia_FIELDS(F, C)                                                                          \
    F(C, ATOMIC, SortByTime, MBoolean)                                                                       \
    F(C, ATOMIC, FilePattern, MString)                                                                       \
    F(C, ATOMIC_OBJECT, ImageFiles, MStringVector)

// A folder of image files as one media object: frame i is the i-th image file of the folder, in name
// order (byte for byte) or, with "SortByTime", oldest first with files of the same time in name order.
// Only files directly in the folder with one of the image extensions count, and when "FilePattern" is set,
// only those whose whole name matches it (a case-insensitive POSIX basic expression). The folder is
// listed once, when the list is empty; the list is never saved.
//
// Frames are decoded on every request. The media writes a frame over its file only when the caller
// opened it for writing, only to a file of a format that can be written, and keeps the file's sample width;
// the file is replaced only once the new one is whole.
class MImageDirMedia : public MImageMedia
{
    ZAVREK_CLASS(MImageDirMedia, MImageMedia, MImageDirMedia_FIELDS)

public:
    static constexpr std::size_t MaximumPatternLength = 1024;
    // The frame sizes kept at most: a folder of more files reads headers again.
    static constexpr std::size_t MaximumKeptSizes = 100000;

    bool initialize() override;

    // The number of listed files for channel 0 (opening the media for reading first), 0 for any other.
    uint64_t getFrameCount(uint64_t channel) const override;
    bool hasFrame(uint64_t channel, uint64_t frame) const override;
    NReflection::MObject::Shared getFrame(uint64_t channel, uint64_t frame, float scale) const override;
    // The frame's file decoded at the reduction where it is a JPEG file, else as getFrame gives it.
    NReflection::MObject::Shared getReducedFrame(uint64_t channel, uint64_t frame,
                                                 unsigned reduction) const override;
    // The frame's file read into the target where it fits, its size from the file's header: no frame is
    // decoded to be looked at.
    bool getFrameInto(uint64_t channel, uint64_t frame, NMedia::MImage& target, bool& into,
                      NReflection::MObject::Shared& other) const override;
    // The size of the frame's file as its header gives it, kept until the file changes.
    bool getFrameSize(uint64_t channel, uint64_t frame, float scale, uint64_t& width,
                      uint64_t& height) const override;
    bool setFrame(uint64_t channel, uint64_t frame, const NReflection::MObject::Shared& object) override;
    // Lists the folder; false, and closed, when it is no folder or holds no image file.
    bool open(NMedia::Media_OpenType type) override;
    // Empties the list: the next opening lists the folder again.
    bool close() override;
    // The information of the first listed file that can be read; false when none can. Asked why (given a
    // log), it reads the header of every listed file and names, in one warning, those that cannot be read:
    // their frames would stay empty; what the readers warn of a file read in part is passed on as it is.
    bool loadInfo(NCore::MessageLog* log = nullptr) override;

    // Fills an empty list from the folder; true when the list holds a name.
    bool scanImageFiles();
    // The absolute path of the file at the list position, when it exists.
    bool getImageFilePath(uint64_t frame, std::string& path);
    // The image extensions, in lower case with their dot: the input extensions of the image file media.
    static const std::set<std::string>& getImageFileExtensions();
    // The extensions the media writes frames to: the output extensions of the image file media.
    static const std::set<std::string>& getWritableExtensions();

    // Why a listing found nothing or a frame was not written. A copy, taken under the media's lock.
    NCore::MessageLog messages() const;

private:
    // The absolute path of the frame's file once the media is open for reading; empty when there is none.
    std::string framePath(uint64_t frame) const;
    bool openLocked(NMedia::Media_OpenType type);
    bool scanLocked();
    bool imageFilePathLocked(uint64_t frame, std::string& path);
    void keepImageFiles(const std::shared_ptr<MStringVector>& files);
    void report(const std::string& text);

    struct KeptSize
    {
        std::string stamp;
        uint64_t width = 0;
        uint64_t height = 0;
    };

    mutable std::mutex m_lock;
    // By the file's path, with the stamp of the file the size was read from.
    mutable std::mutex m_sizeLock;
    mutable std::map<std::string, KeptSize> m_frameSizes;
    NCore::MessageLog m_log;
};

} // namespace NImage
