#pragma once

#include "ImageProcess/MImageThumbnail.h"
#include "Media/MMediaChannel.h"
#include "Reflection/MBoolean.h"

#include <string>

namespace NImage {

using NReflection::MBoolean;

#define MMediaChannelThumbnail_FIELDS(F, C) F(C, SCALAR, UseCache, MBoolean)

// The thumbnail of a frame of a media channel (context item 0 of its task; item 1 the frame index, 0 when
// absent), kept in a disk cache of PNG files below the product's user cache folder, so that the next
// request for the same frame and parameters is answered from disk. The media library views queue one task
// per item they show on the model's task queue; the task's output is the thumbnail.
//
// An entry is named by an MD5 of the frame's identity, the content version of what it shows (the time and
// size of the file, or for a document a digest of the document as it was when its channel was made) and
// the thumbnail's parameters, so an edited document or a changed file never shows an old thumbnail.
// Frames of a project that was never saved, and frames whose content version cannot be told, are not
// cached. The cache lies in an absolute folder the program makes, and trimming deletes only the files the
// cache writes there.
class MMediaChannelThumbnail : public MImageThumbnail
{
    ZAVREK_CLASS(MMediaChannelThumbnail, MImageThumbnail, MMediaChannelThumbnail_FIELDS)

public:
    // The cache is trimmed to this many files once this many more were written in a run.
    static constexpr uint64_t KeptFiles = 1000;
    static constexpr uint64_t WritesBeforeTrim = 2000;

    bool initialize() override;
    // Passes 0 and 1.
    bool acceptsPass(uint64_t pass, const std::shared_ptr<NProcess::MOperationTask>& task) override;

    // The image the thumbnail is made from: the task's output when it has one, else the channel's frame,
    // fetched at the reduced scale and made the task's output. The first frame of a folder medium, or of a
    // document made of one, whose picture cannot be read gives way to the first frame whose picture can.
    virtual NMedia::MImage::Shared getChannelImage(const TaskShared& task);
    // The same, with the frame the image shows.
    NMedia::MImage::Shared getChannelImage(const TaskShared& task, uint64_t& shown);

    static NMedia::MMediaChannel::Shared getMediaChannel(const TaskShared& task);
    static uint64_t getFrameIndex(const TaskShared& task);
    // The scale a frame is fetched at: the thumbnail's width over a canvas's width (its height over the
    // height for a canvas higher than wide), between 0.3 and 1; 1 for media that are no canvas.
    float computeFrameScale(const NMedia::MMediaChannel::Shared& channel);
    // What the entry of a frame shows, as a text; empty when it cannot be told, and then nothing is cached.
    static std::string computeContentVersion(const NMedia::MMediaChannel::Shared& channel, uint64_t frame);

    // The stored parameter texts joined by "_": Width, Height, ResizeType, CenteredCrop, PreserveAspectRatio.
    std::string computeCacheKey() const;
    // The cache folder, ending in "/", made when missing; empty when the product has no absolute user cache
    // folder or the folder cannot be made.
    std::string getCacheDir() const;
    std::string getCacheFile(const std::string& identity, const std::string& key) const;
    NMedia::MImage::Shared readCache(const std::string& identity, const std::string& key) const;
    bool writeCache(const std::string& identity, const std::string& key, const NMedia::MImage::Shared& image,
                    const std::string& description) const;
    // Deletes the oldest entries (image and companion) beyond keep files.
    bool trimCache(uint64_t keep) const;
    // Whether a file name is one the cache writes.
    static bool isCacheFileName(const std::string& name);

protected:
    bool doExecute(const TaskShared& task) override;

private:
    // What a thumbnail read of a picture file's frame at its own size for itself among its media's levels.
    struct Passing;
    NMedia::MImage::Shared getChannelImage(const TaskShared& task, uint64_t& shown, Passing* passing);
    // The frame identity and content version an entry is named by; empty when the frame is not cached.
    static std::string entryIdentity(const NMedia::MMediaChannel::Shared& channel, uint64_t frame);
};

} // namespace NImage
