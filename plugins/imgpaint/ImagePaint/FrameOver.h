#pragma once

#include "Media/Toolkit/ImageToolkit.h"

#include <QPoint>
#include <QRect>

#include <vector>

namespace NMedia {
class CompactFrame;
class MImage;
} // namespace NMedia

namespace NImage {

// Lays a picture over a frame in floats, with the painter's source-over compositing and an opacity, so
// that a picture drawn without resampling reaches the frame with every value it holds: a 16-bit picture
// stays 16-bit. Both may be grey (one channel), grey and alpha (two), colour (three) or colour and alpha
// (four; channels past them are left), values on the 0 to 255 scale, alpha not premultiplied; a grey frame
// takes the mean of a colour picture's three colours, as the drawings of the painted objects give it.
class FrameOver
{
public:
    // Frame pixel (x, y) within the area (frame coordinates) is laid over by the picture's pixel
    // (x - at.x, y - at.y), read from the picture's other side where it is mirrored; frame pixels the
    // picture does not reach, and those under a weight of 0, are left as they were. An opaque picture
    // pixel at opacity 1 replaces the frame pixel by its own values exactly. Slice 0 of both alone.
    static void draw(const NMedia::ToolkitImage& picture, NMedia::ToolkitImage& frame, const QPoint& at,
                     const QRect& area, float opacity, bool mirrorX, bool mirrorY);
    // The same for a picture that is let go after: the rows laid give their pages back as they are laid, so
    // that the frame's pages filling up and the picture's together hold little more than the larger of the
    // two. The picture's values are then lost (read as +0 where they were given back).
    static void drawAndRelease(NMedia::ToolkitImage& picture, NMedia::ToolkitImage& frame, const QPoint& at,
                               const QRect& area, float opacity, bool mirrorX, bool mirrorY);

    // Whether laySamples takes the picture held in its file's samples: opaque colour of one slice.
    static bool laysSamplesOf(const NMedia::MImage& picture);
    // What draw makes of a picture held in its file's samples (NMedia::CompactFrame), opaque, in colour and
    // at opacity 1, unmirrored across: each row's floats made from the samples straight into the frame, the
    // same values as the floats expanded from them would give, without the picture's floats. False, with
    // the frame as it was, for any other picture or frame.
    static bool laySamples(const NMedia::CompactFrame& samples, NMedia::ToolkitImage& frame, const QPoint& at,
                           const QRect& area, bool mirrorY);

    // Frame pixel (x, y) is laid over by the picture's pixel (columns[x - at.x], rows[y - at.y]) where both
    // lie within the picture, and left as it was elsewhere: a picture resampled to its nearest pixels on
    // the way, as the painter takes them without its smoothing, its colours held to 0 ... 255 as a Qt
    // image holds them (what is no number as 0). Slice 0 of both alone.
    static void drawSampled(const NMedia::ToolkitImage& picture, NMedia::ToolkitImage& frame,
                            const QPoint& at, const std::vector<int>& columns, const std::vector<int>& rows,
                            float opacity);

    // For a frame whose colour channels an opaque picture of its size was read into: what draw makes of
    // such a picture laid over the whole frame at full opacity, the frame's alpha (where it has one) 255.
    static void makeOpaque(NMedia::ToolkitImage& frame);
    // Whether every colour sample of the frame (its first three channels, slice 0) is +0, as a new frame's
    // are; and setting them so again.
    static bool isBlackColour(const NMedia::ToolkitImage& frame);
    static void blackenColour(NMedia::ToolkitImage& frame);

private:
    static void layOver(const NMedia::ToolkitImage& picture, NMedia::ToolkitImage& frame, const QPoint& at,
                        const QRect& area, float opacity, bool mirrorX, bool mirrorY,
                        NMedia::ToolkitImage* released);
};

} // namespace NImage
