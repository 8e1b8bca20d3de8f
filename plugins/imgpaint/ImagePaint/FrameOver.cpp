#include "ImagePaint/FrameOver.h"

#include <algorithm>

namespace NImage {

using NMedia::ToolkitImage;

namespace {

// Where the colour and the alpha of an image of that many channels are.
struct Channels
{
    bool grey;
    int alpha; // -1: none
};

Channels channelsOf(int spectrum)
{
    return {spectrum < 3, spectrum == 2 ? 1 : (spectrum >= 4 ? 3 : -1)};
}

} // namespace

void FrameOver::draw(const ToolkitImage& picture, ToolkitImage& frame, const QPoint& at, const QRect& area,
                     float opacity, bool mirrorX, bool mirrorY)
{
    if (picture.is_empty() || frame.is_empty() || frame.spectrum() > 4 || !(opacity > 0.0f))
        return;
    const QRect reached = area & QRect(0, 0, frame.width(), frame.height()) &
                          QRect(at, QSize(picture.width(), picture.height()));
    if (reached.isEmpty())
        return;
    // Channels past the fourth are no colour.
    const Channels from = channelsOf(std::min(picture.spectrum(), 4));
    const Channels to = channelsOf(frame.spectrum());
    const float weight = std::min(opacity, 1.0f);
    for (int y = reached.top(); y <= reached.bottom(); ++y) {
        const int py = mirrorY ? picture.height() - 1 - (y - at.y()) : y - at.y();
        for (int x = reached.left(); x <= reached.right(); ++x) {
            const int px = mirrorX ? picture.width() - 1 - (x - at.x()) : x - at.x();
            float colour[3];
            colour[0] = picture(px, py, 0, 0);
            colour[1] = from.grey ? colour[0] : picture(px, py, 0, 1);
            colour[2] = from.grey ? colour[0] : picture(px, py, 0, 2);
            const float alpha =
                from.alpha >= 0 ? std::clamp(picture(px, py, 0, from.alpha) / 255.0f, 0.0f, 1.0f) : 1.0f;
            const float cover = weight * alpha;
            // What no number covers, or covers not at all, leaves the frame as it was.
            if (!(cover > 0.0f))
                continue;
            if (to.grey) {
                const float grey = (colour[0] + colour[1] + colour[2]) / 3.0f;
                colour[0] = colour[1] = colour[2] = grey;
            }
            const int colours = to.grey ? 1 : 3;
            if (cover >= 1.0f) {
                for (int c = 0; c < colours; ++c)
                    frame(x, y, 0, c) = colour[c];
                if (to.alpha >= 0)
                    frame(x, y, 0, to.alpha) = 255.0f;
                continue;
            }
            const float below =
                to.alpha >= 0 ? std::clamp(frame(x, y, 0, to.alpha) / 255.0f, 0.0f, 1.0f) : 1.0f;
            // Over a transparent pixel (or one whose alpha is no number) the picture's colour shows alone.
            if (!(below > 0.0f)) {
                for (int c = 0; c < colours; ++c)
                    frame(x, y, 0, c) = colour[c];
                frame(x, y, 0, to.alpha) = cover * 255.0f;
                continue;
            }
            const float result = cover + (1.0f - cover) * below;
            for (int c = 0; c < colours; ++c)
                frame(x, y, 0, c) = (cover * colour[c] + (1.0f - cover) * below * frame(x, y, 0, c)) / result;
            if (to.alpha >= 0)
                frame(x, y, 0, to.alpha) = result * 255.0f;
        }
    }
}

} // namespace NImage
