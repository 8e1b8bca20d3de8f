/*
 * Reads, probes and writes GIF files by handing the format work to a decoder or encoder created
 * afresh for each call, so the methods here keep no state between calls. Both decoder and encoder
 * gather their own messages, which are copied to the caller's log only on failure and only if
 * there is one. Writing first flattens the picture into three clamped colour planes, then passes
 * them on as a single frame.
 */
#include "Media/Codecs/GifCodec.h"

#include "Media/Codecs/MGifDecoder.h"
#include "Media/Codecs/MGifEncoder.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Media/Toolkit/SpareImages.h"

#include <memory>

namespace NMedia {

GifCodec::GifCodec() : ImageCodec(ImageFormat::Gif, "GIF", {".gif"}, {".gif"}) {}

bool GifCodec::hasSignature(const unsigned char* bytes, std::size_t size) const
{
    return startsWith(bytes, size, "GIF87a", 6) || startsWith(bytes, size, "GIF89a", 6);
}

bool GifCodec::read(const std::string& path, uint64_t frame, DecodedImage& image,
                    NCore::MessageLog* log) const
{
    MGifDecoder decoder(*this);
    // The order matters: a frame is asked for only once the file has opened, as || stops at the
    // first failure.
    if (!decoder.open(path) || !decoder.read_frame(frame, &image)) {
        if (log)
            log->append(decoder.messages());
        return false;
    }
    decoder.close();
    return true;
}

bool GifCodec::readInfo(const std::string& path, ImageFileInfo& info, NCore::MessageLog* log) const
{
    MGifDecoder decoder(*this);
    if (!decoder.open(path)) {
        if (log)
            log->append(decoder.messages());
        return false;
    }
    info.frames = decoder.frames();
    info.header.width = decoder.getWidth();
    info.header.height = decoder.getHeight();
    // Four channels are reported for every GIF, whatever its palette holds.
    info.header.spectrum = 4;
    info.header.depth = 1;
    decoder.close();
    return true;
}

bool GifCodec::write(const PictureToWrite& picture, const std::string& path, NCore::MessageLog* log) const
{
    const PlanarView& view = picture.pixels;
    const SampleLayout& layout = picture.layout;
    // The frame the encoder maps onto its palette is a working copy of three channels.
    const std::unique_ptr<ToolkitImage, void (*)(ToolkitImage*)> working(
        newToolkitImage(view.width, view.height, 1, 3), &SpareImages::release);
    // Null when the layout names no alpha plane to composite; the samples are then copied
    // unweighted.
    const float* alpha =
        layout.compositeAlpha >= 0 ? view.plane(static_cast<unsigned>(layout.compositeAlpha), 0) : nullptr;
    const std::size_t plane = static_cast<std::size_t>(view.width) * view.height;
    for (unsigned c = 0; c < 3; ++c) {
        const float* from = view.plane(static_cast<unsigned>(layout.source[c]), 0);
        float* to = working->data(0, 0, 0, c);
        for (std::size_t i = 0; i < plane; ++i) {
            // Weighting by alpha alone blends onto black: a sample of 200 under alpha 51 becomes
            // 200 * 0.2 = 40.
            const float v = alpha ? from[i] * (alpha[i] / 255.0f) : from[i];
            // Written so that NaN, which fails the first comparison, becomes 0; 300 becomes 255.
            to[i] = v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f;
        }
    }
    const PlanarView frame{working->data(), view.width, view.height, 1, 3};
    MGifEncoder encoder;
    if (!encoder.create(path, static_cast<int>(picture.declaredWidth),
                        static_cast<int>(picture.declaredHeight)) ||
        !encoder.write_frame(frame, 1.0)) {
        if (log)
            log->append(encoder.messages());
        encoder.discard();
        return false;
    }
    // Closing can fail too, so success is reported only after it.
    if (!encoder.close()) {
        if (log)
            log->append(encoder.messages());
        return false;
    }
    return true;
}

} // namespace NMedia
