#include "ImagePaint/FrameOver.h"

#include "Core/BandSchedule.h"
#include "ImagePaint/QImageConversion.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/CompactFrame.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>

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

// A value held to 0 ... 255 as a Qt image holds it; what is no number gives 0.
float heldLevel(float value)
{
    return value > 0.0f ? std::min(value, 255.0f) : 0.0f;
}

// Lays picture pixels over frame pixels with the painter's source-over and a weight.
struct Layer
{
    const ToolkitImage& picture;
    ToolkitImage& frame;
    Channels from;
    Channels to;
    float weight;
    // Colours held to 0 ... 255 (what is no number as 0), as a Qt image takes them.
    bool held;

    Layer(const ToolkitImage& p, ToolkitImage& f, float opacity, bool inRange = false)
        // Channels past the fourth are no colour.
        : picture(p), frame(f), from(channelsOf(std::min(p.spectrum(), 4))), to(channelsOf(f.spectrum())),
          weight(std::min(opacity, 1.0f)), held(inRange)
    {
    }

    // Frame pixel (x, y) laid over by picture pixel (px, py).
    void pixel(int x, int y, int px, int py) const
    {
        float colour[3];
        colour[0] = picture(px, py, 0, 0);
        colour[1] = from.grey ? colour[0] : picture(px, py, 0, 1);
        colour[2] = from.grey ? colour[0] : picture(px, py, 0, 2);
        if (held)
            for (float& value : colour)
                value = heldLevel(value);
        const float alpha =
            from.alpha >= 0 ? std::clamp(picture(px, py, 0, from.alpha) / 255.0f, 0.0f, 1.0f) : 1.0f;
        const float cover = weight * alpha;
        // What no number covers, or covers not at all, leaves the frame as it was.
        if (!(cover > 0.0f))
            return;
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
            return;
        }
        const float below = to.alpha >= 0 ? std::clamp(frame(x, y, 0, to.alpha) / 255.0f, 0.0f, 1.0f) : 1.0f;
        // Over a transparent pixel (or one whose alpha is no number) the picture's colour shows alone.
        if (!(below > 0.0f)) {
            for (int c = 0; c < colours; ++c)
                frame(x, y, 0, c) = colour[c];
            frame(x, y, 0, to.alpha) = cover * 255.0f;
            return;
        }
        const float result = cover + (1.0f - cover) * below;
        for (int c = 0; c < colours; ++c)
            frame(x, y, 0, c) = (cover * colour[c] + (1.0f - cover) * below * frame(x, y, 0, c)) / result;
        if (to.alpha >= 0)
            frame(x, y, 0, to.alpha) = result * 255.0f;
    }
};

} // namespace

void FrameOver::draw(const ToolkitImage& picture, ToolkitImage& frame, const QPoint& at, const QRect& area,
                     float opacity, bool mirrorX, bool mirrorY)
{
    layOver(picture, frame, at, area, opacity, mirrorX, mirrorY, nullptr);
}

void FrameOver::drawAndRelease(ToolkitImage& picture, ToolkitImage& frame, const QPoint& at,
                               const QRect& area, float opacity, bool mirrorX, bool mirrorY)
{
    layOver(picture, frame, at, area, opacity, mirrorX, mirrorY, picture.is_shared() ? nullptr : &picture);
}

bool FrameOver::laysSamplesOf(const NMedia::MImage& picture)
{
    return picture.getSpectrum() == 3 && picture.getDepth() == 1;
}

bool FrameOver::laySamples(const NMedia::CompactFrame& samples, ToolkitImage& frame, const QPoint& at,
                           const QRect& area, bool mirrorY)
{
    if (!laysSamplesOf(samples.fields()) || frame.is_empty() || frame.spectrum() < 3 ||
        frame.spectrum() > 4 || samples.getWidth() > uint64_t(std::numeric_limits<int>::max()) ||
        samples.getHeight() > uint64_t(std::numeric_limits<int>::max()))
        return false;
    const int width = static_cast<int>(samples.getWidth());
    const int height = static_cast<int>(samples.getHeight());
    const QRect reached = area & QRect(0, 0, frame.width(), frame.height()) & QRect(at, QSize(width, height));
    if (reached.isEmpty())
        return true;
    // As layOver copies an opaque colour picture: its colours, and the frame made opaque.
    const bool alpha = frame.spectrum() == 4;
    forPictureRows(reached.height(), reached.width(), [&](int first, int last) {
        for (int y = reached.top() + first; y < reached.top() + last; ++y) {
            const int py = mirrorY ? height - 1 - (y - at.y()) : y - at.y();
            const int px = reached.left() - at.x();
            const auto n = static_cast<std::size_t>(reached.width());
            for (unsigned c = 0; c < 3; ++c)
                samples.rowInto(c, uint64_t(py), uint64_t(px), n, frame.data(reached.left(), y, 0, c));
            if (alpha)
                std::fill_n(frame.data(reached.left(), y, 0, 3), n, 255.0f);
        }
    });
    return true;
}

void FrameOver::drawSampled(const ToolkitImage& picture, ToolkitImage& frame, const QPoint& at,
                            const std::vector<int>& columns, const std::vector<int>& rows, float opacity)
{
    if (picture.is_empty() || frame.is_empty() || frame.spectrum() > 4 || !(opacity > 0.0f))
        return;
    const QRect reached = QRect(0, 0, frame.width(), frame.height()) &
                          QRect(at, QSize(static_cast<int>(columns.size()), static_cast<int>(rows.size())));
    if (reached.isEmpty())
        return;
    const Layer layer(picture, frame, opacity, true);
    const auto inside = [](int index, int side) { return index >= 0 && index < side; };
    // An opaque colour picture at full weight gives each pixel it reaches its colours and makes it opaque,
    // which goes a plane at a time.
    const bool copies = layer.weight >= 1.0f && layer.from.alpha < 0 && !layer.from.grey && !layer.to.grey;
    forPictureRows(reached.height(), reached.width(), [&](int first, int last) {
        for (int y = reached.top() + first; y < reached.top() + last; ++y) {
            const int py = rows[static_cast<std::size_t>(y - at.y())];
            if (!inside(py, picture.height()))
                continue;
            if (!copies) {
                for (int x = reached.left(); x <= reached.right(); ++x) {
                    const int px = columns[static_cast<std::size_t>(x - at.x())];
                    if (inside(px, picture.width()))
                        layer.pixel(x, y, px, py);
                }
                continue;
            }
            const int* across = columns.data() + (reached.left() - at.x());
            for (int c = 0; c < 3; ++c) {
                const float* from = picture.data(0, py, 0, c);
                float* to = frame.data(reached.left(), y, 0, c);
                for (int i = 0; i < reached.width(); ++i)
                    if (inside(across[i], picture.width()))
                        to[i] = heldLevel(from[across[i]]);
            }
            if (layer.to.alpha >= 0) {
                float* alpha = frame.data(reached.left(), y, 0, layer.to.alpha);
                for (int i = 0; i < reached.width(); ++i)
                    if (inside(across[i], picture.width()))
                        alpha[i] = 255.0f;
            }
        }
    });
}

void FrameOver::layOver(const ToolkitImage& picture, ToolkitImage& frame, const QPoint& at, const QRect& area,
                        float opacity, bool mirrorX, bool mirrorY, ToolkitImage* released)
{
    if (picture.is_empty() || frame.is_empty() || frame.spectrum() > 4 || !(opacity > 0.0f))
        return;
    const QRect reached = area & QRect(0, 0, frame.width(), frame.height()) &
                          QRect(at, QSize(picture.width(), picture.height()));
    if (reached.isEmpty())
        return;
    const Layer layer(picture, frame, opacity);
    // An opaque colour picture laid at full weight and unmirrored replaces the frame's colours by its own
    // and makes it opaque, which a row copies at once.
    const bool copies =
        layer.weight >= 1.0f && layer.from.alpha < 0 && !layer.from.grey && !layer.to.grey && !mirrorX;
    const auto drawRow = [&](int y) {
        const int py = mirrorY ? picture.height() - 1 - (y - at.y()) : y - at.y();
        if (copies) {
            const int px = reached.left() - at.x();
            const int n = reached.width();
            for (int c = 0; c < 3; ++c)
                std::copy_n(picture.data(px, py, 0, c), n, frame.data(reached.left(), y, 0, c));
            if (layer.to.alpha >= 0)
                std::fill_n(frame.data(reached.left(), y, 0, layer.to.alpha), n, 255.0f);
            return;
        }
        for (int x = reached.left(); x <= reached.right(); ++x)
            layer.pixel(x, y, mirrorX ? picture.width() - 1 - (x - at.x()) : x - at.x(), py);
    };
    // Rows of the picture a band has laid, given back behind it as it goes, from its first row on each time
    // so that no block it spans is left between two steps.
    const int blockRows =
        released ? int(NMedia::ReleasedBytes / (std::size_t(picture.width()) * sizeof(float)) + 1) : 0;
    const auto giveBack = [&](int first, int last) {
        const int a = reached.top() + first - at.y();
        const int b = reached.top() + last - 1 - at.y();
        const int low = mirrorY ? picture.height() - 1 - b : a;
        const int high = mirrorY ? picture.height() - 1 - a : b;
        const std::size_t count = std::size_t(high - low + 1) * std::size_t(picture.width());
        for (int c = 0; c < released->spectrum(); ++c)
            NMedia::releasePages(released->data(0, low, 0, c), count);
    };
    const auto drawRows = [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            drawRow(reached.top() + y);
            if (released && ((y + 1 - first) % blockRows == 0 || y + 1 == last))
                giveBack(first, y + 1);
        }
    };
    // A whole photograph is laid into an export's frame. Each row reads its own picture row and writes its
    // own frame row.
    const auto settings = NCore::BandSchedule::current();
    if (!released || settings.bandRows >= 4 * blockRows) {
        forPictureRows(reached.height(), reached.width(), drawRows);
        return;
    }
    // A band that gives its rows back spans several blocks of each channel: it gives back all but the parts
    // of two at its ends. The rows throw nothing, so every band runs.
    (void)NCore::BandSchedule::pool().runBands(reached.height(), drawRows, {}, 4 * blockRows,
                                               settings.threads);
}

namespace {

// Runs the work over pieces of a plane's samples on the program's pool; small planes on the caller's thread.
void forPieces(std::size_t samples, const std::function<void(std::size_t begin, std::size_t end)>& work)
{
    constexpr std::size_t piece = std::size_t(1) << 18;
    const int pieces = static_cast<int>((samples + piece - 1) / piece);
    const auto run = [&](int first, int last) {
        work(std::size_t(first) * piece, std::min(samples, std::size_t(last) * piece));
    };
    // The pieces throw nothing, so every one runs.
    if (pieces < 2 || !NCore::BandSchedule::pool().runBands(pieces, run, {}, 1))
        run(0, pieces);
}

std::size_t planeOf(const ToolkitImage& frame)
{
    return static_cast<std::size_t>(frame.width()) * static_cast<std::size_t>(frame.height());
}

} // namespace

void FrameOver::makeOpaque(ToolkitImage& frame)
{
    if (frame.spectrum() < 4)
        return;
    float* alpha = frame.data(0, 0, 0, 3);
    forPieces(planeOf(frame),
              [alpha](std::size_t begin, std::size_t end) { std::fill(alpha + begin, alpha + end, 255.0f); });
}

bool FrameOver::isBlackColour(const ToolkitImage& frame)
{
    if (frame.spectrum() < 3)
        return false;
    std::atomic<bool> black{true};
    for (int c = 0; c < 3 && black.load(); ++c) {
        const float* values = frame.data(0, 0, 0, c);
        forPieces(planeOf(frame), [&black, values](std::size_t begin, std::size_t end) {
            if (!black.load(std::memory_order_relaxed))
                return;
            // Bit by bit: a -0 is no sample a new frame holds.
            const auto* bytes = reinterpret_cast<const unsigned char*>(values + begin);
            const std::size_t count = (end - begin) * sizeof(float);
            unsigned char any = 0;
            for (std::size_t i = 0; i < count; ++i)
                any |= bytes[i];
            if (any != 0)
                black.store(false, std::memory_order_relaxed);
        });
    }
    return black.load();
}

void FrameOver::blackenColour(ToolkitImage& frame)
{
    for (int c = 0; c < std::min(3, frame.spectrum()); ++c) {
        float* values = frame.data(0, 0, 0, c);
        forPieces(planeOf(frame), [values](std::size_t begin, std::size_t end) {
            std::memset(values + begin, 0, (end - begin) * sizeof(float));
        });
    }
}

} // namespace NImage
