#pragma once

#include "ImageModel/MImageMedia.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace NImage {

// One image file as a media object of the project's media library: the media factory makes one for every
// file with one of the image extensions. Its channel's frames are the file's pictures (the frames of an
// animated GIF, the one picture of any other file).
//
// Opening decodes the first frame and keeps it, so that later requests cost no decode; every frame handed
// out is a copy of its own, which the caller may change in place. A closed media decodes the file on
// every request.
class MImageFileMedia : public MImageMedia
{
    ZAVREK_CLASS(MImageFileMedia, MImageMedia, ZAVREK_NO_FIELDS)

public:
    bool initialize() override;

    // The frame count of the file's information; 0 when the information cannot be read.
    uint64_t getFrameCount(uint64_t channel) const override;
    bool hasFrame(uint64_t channel, uint64_t frame) const override;
    // A copy of the kept image for the first frame (and for every frame of a file of one picture), else
    // the frame decoded from the file; the scale is the caller's to apply.
    NReflection::MObject::Shared getFrame(uint64_t channel, uint64_t frame, float scale) const override;
    // A frame that getFrame decodes from the file is decoded into the target where it fits.
    bool getFrameInto(uint64_t channel, uint64_t frame, NMedia::MImage& target, bool& into,
                      NReflection::MObject::Shared& other) const override;
    // The size of a kept image, else the one the file's information tells.
    bool getFrameSize(uint64_t channel, uint64_t frame, float scale, uint64_t& width,
                      uint64_t& height) const override;
    // The first frame of a JPEG file that is not open decoded at the reduction; any other as getFrame.
    NReflection::MObject::Shared getReducedFrame(uint64_t channel, uint64_t frame,
                                                 unsigned reduction) const override;
    NReflection::MObject::Shared getReducedFrameWatched(uint64_t channel, uint64_t frame, unsigned reduction,
                                                        NMedia::RowWatch* watch) const override;
    // Keeps a copy of the image while the media is opened for writing; the file is never written.
    bool setFrame(uint64_t channel, uint64_t frame, const NReflection::MObject::Shared& object) override;
    bool open(NMedia::Media_OpenType type) override;
    bool close() override;
    // Reads the file's information into "ImageInfo" (emptied when it cannot be read) and describes the
    // media from it.
    bool loadInfo(NCore::MessageLog* log = nullptr) override;

    // Sets the description from the image's size and the file's size ("4000 x 3000, 5 M").
    void updateDescription(const NMedia::MImage::Shared& image);
    // The file size as the description gives it: bytes below 1000, then K, M and G by powers of two.
    static std::string sizeText(int64_t bytes);

    NMedia::MImage::Shared getKeptImage() const { return m_keptImage.load(); }

protected:
    void copyMembers(const MImageFileMedia& other);

private:
    void describe(uint64_t width, uint64_t height);

    NProcess::MAtomicSlot<NMedia::MImage> m_keptImage;
    // The frame count read from the file when the information has none (as after a project is read).
    mutable std::atomic<uint64_t> m_fileFrames{0};
    std::mutex m_openLock;
};

} // namespace NImage
