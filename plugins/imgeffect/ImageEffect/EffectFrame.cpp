#include "ImageEffect/EffectFrame.h"

#include "Core/BandSchedule.h"
#include "Core/FloatingPoint.h"
#include "Core/WideVectors.h"
#include "ImageEffect/RunningExtremum.h"
#include "ImageEffect/SlidingMedian.h"
#include "ImageOperation/MImageObject.h"
#include "Media/Codecs/DecodedImage.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Process/MPositionParameter.h"
#include "Process/MSizeParameter.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MString.h"
#include "Reflection/MType.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#ifdef ZAVREK_WIDE_VECTORS
#include <immintrin.h>
#endif
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace NImage {

using NProcess::MOperation;

namespace {

// The object layer that holds the filter when its switch asks for the layer's box; checked by type name,
// since the layer's class may come from another plug-in.
NReflection::MCompound::Shared objectLayerOf(const MImageFilter& filter, const EffectTaskShared& task)
{
    if (!valueOf(filter.getApplyToObjectLayer(), task, false))
        return nullptr;
    const auto parent = filter.getParentOperation();
    const auto type = parent ? parent->getType() : nullptr;
    if (!type || !type->is(MImageObject::Class()))
        return nullptr;
    return parent;
}

template <class P>
NCore::Point2D absoluteOf(const NReflection::MCompound::Shared& layer, const char* field,
                          const EffectTaskShared& task)
{
    const auto parameter = P::Cast(layer->getField(std::string(field)));
    return parameter ? parameter->getAbsoluteValue(MOperation::getOperationContext(task)) : NCore::Point2D();
}

// The name the user knows the effect by: its type's label.
std::string labelOf(const MOperation& effect)
{
    const auto type = effect.getType();
    const auto label =
        type ? NReflection::MString::Cast(type->getDecoration(NReflection::Attribute::InfoLabel)) : nullptr;
    return label ? label->getValue() : std::string();
}

double frameScaleOf(const EffectTaskShared& task)
{
    const auto context = MOperation::getOperationContext(task);
    if (!context || !context->getFrameScale())
        return 1.0;
    return double(context->getFrameScaleValue());
}

} // namespace

namespace {

// About this many samples of a plane to a band: enough to pay for handing the band over, few enough that a
// picture of the canvas's size makes several bands for every thread.
constexpr int SamplesPerBand = 1 << 15;
// The narrowest block of columns, 128 bytes a row.
constexpr int MinBlockColumns = 32;
// The smallest alpha above 0 that a picture of 16 bits a sample holds, on the scale of 0 to 255.
constexpr float SmallestHeldAlpha = 255.0f / 65535.0f;

// The grey again from the three planes of the colour layout.
void greyOfRow(const RowSpan& rgb, float* grey)
{
    for (int i = 0; i < rgb.width; ++i)
        grey[i] = (rgb[0][i] + rgb[1][i] + rgb[2][i]) / 3.0f;
}

// The premultiplication of a row of four planes divided out, into to: the row's own planes, or those of
// another picture, which then takes the alpha too.
void unpremultiplyRow(const RowSpan& row, float* const to[4])
{
    const bool inPlace = to[0] == row[0];
    const float* alpha = row[3];
    for (int i = 0; i < row.width; ++i) {
        const float a = alpha[i];
        if (a >= 255.0f) {
            if (!inPlace)
                for (int c = 0; c < 4; ++c)
                    to[c][i] = row[c][i];
            continue;
        }
        // A blur leaves alpha a few float steps above 0 far into transparency, where the colour divided by
        // it would be any size or infinite: below what a file of 16 bits holds, the pixel is transparent
        // black.
        if (!(a >= SmallestHeldAlpha)) {
            for (int c = 0; c < 4; ++c)
                to[c][i] = 0.0f;
            continue;
        }
        const float f = static_cast<float>(255.0 / double(a));
        for (int c = 0; c < 3; ++c)
            to[c][i] = row[c][i] * f;
        to[3][i] = a;
    }
}

int bandOf(int along, int across, int set)
{
    if (set > 0)
        return std::max(1, std::min(set, std::max(1, along)));
    return std::max(1, std::min(std::max(1, along), SamplesPerBand / std::max(1, across)));
}

} // namespace

void Range::add(const float* values, int n)
{
    // Eight running extrema side by side, folded at the end: one running pair is a chain of dependent
    // comparisons that the compiler may not split into lanes of its own without reordering them.
    constexpr int Lanes = 8;
    float lo[Lanes];
    float hi[Lanes];
    for (int j = 0; j < Lanes; ++j) {
        lo[j] = low;
        hi[j] = high;
    }
    int i = 0;
    for (; i + Lanes <= n; i += Lanes)
        for (int j = 0; j < Lanes; ++j) {
            const float v = values[i + j];
            lo[j] = v < lo[j] ? v : lo[j];
            hi[j] = v > hi[j] ? v : hi[j];
        }
    for (; i < n; ++i)
        add(values[i]);
    for (int j = 0; j < Lanes; ++j)
        add(Range{lo[j], hi[j]});
}

EffectFrame::EffectFrame(ToolkitImage& image, const TaskShared& task, FrameLayout layout,
                         const FramePlace& place)
    : m_image(image), m_task(task), m_layout(layout), m_width(image.width()), m_height(image.height()),
      m_frameWidth(image.width()), m_frameHeight(image.height()), m_worker(std::this_thread::get_id())
{
    if (place.frameWidth > 0 && place.frameHeight > 0) {
        m_frameWidth = place.frameWidth;
        m_frameHeight = place.frameHeight;
        m_originX = place.x;
        m_originY = place.y;
    }
    const int channels = image.spectrum();
    m_alphaChannel = channels == 4 ? 3 : (channels == 2 ? 1 : -1);
    m_planeCount = layout.channels == FrameLayout::Channels::Colour ? 3 : std::min(channels, MaxPlanes);
}

bool EffectFrame::run(ToolkitImage& picture, const TaskShared& task, FrameLayout layout, const Body& body,
                      const FramePlace& place, const ToolkitImage* source, const MOperation* effect,
                      FrameCut* cut)
{
    if (picture.is_empty())
        return true;
    if (source && (source->width() != picture.width() || source->height() != picture.height() ||
                   source->depth() != picture.depth() || source->spectrum() != picture.spectrum()))
        throw std::logic_error("the picture to write differs from the picture read");
    if (task && isInterrupted(task))
        return false;
    EffectFrame frame(picture, task, layout, place);
    frame.m_source = source && source->data() != picture.data() ? source : nullptr;
    if (cut && picture.depth() == 1 && cut->width > 0 && cut->height > 0 && cut->x >= 0 && cut->y >= 0 &&
        cut->x + cut->width <= frame.m_width && cut->y + cut->height <= frame.m_height &&
        (cut->width < frame.m_width || cut->height < frame.m_height))
        frame.m_cut = cut;
    if (const auto context = effect ? MOperation::getOperationContext(task) : nullptr) {
        frame.m_statistics = context->getStatistics();
        frame.m_effect = effect;
        frame.m_givenFigures = frame.m_statistics && frame.m_statistics->take(effect, frame.m_figures);
    }
    // The bands of a pass are rows of one slice.
    if (picture.depth() != 1)
        frame.takeSource();
    if (body(frame) && frame.finish()) {
        // Figures of a part are not the whole frame's.
        if (frame.m_statistics && !frame.m_givenFigures && !frame.m_gathering && !frame.m_figures.empty() &&
            frame.m_width == frame.m_frameWidth && frame.m_height == frame.m_frameHeight)
            frame.m_statistics->record(effect, frame.m_figures, static_cast<float>(frameScaleOf(task)));
        return true;
    }
    if (!frame.m_failed.load())
        return false;
    std::lock_guard<std::mutex> hold(frame.m_failureLock);
    throw std::runtime_error(frame.m_failure);
}

bool EffectFrame::onlyGathers() const
{
    return !m_givenFigures && m_statistics && m_effect && m_statistics->gathers(m_effect);
}

bool EffectFrame::onlyGathers(const NProcess::MOperation& effect, const TaskShared& task)
{
    const auto context = NProcess::MOperation::getOperationContext(task);
    const auto& statistics = context ? context->getStatistics() : nullptr;
    return statistics && !statistics->isGiven(&effect) && statistics->gathers(&effect);
}

void EffectFrame::wholeRange(Range& range)
{
    if (onlyGathers()) {
        m_statistics->gatherRange(m_effect, range.low, range.high);
        m_gathering = true;
        return;
    }
    wholeValue(range.low);
    wholeValue(range.high);
}

void EffectFrame::wholeValue(float& value)
{
    if (m_givenFigures) {
        if (m_nextFigure < m_figures.size())
            value = static_cast<float>(m_figures[m_nextFigure]);
        ++m_nextFigure;
        return;
    }
    if (m_statistics)
        m_figures.push_back(value);
}

FramePlanes& EffectFrame::picture()
{
    ensureLayout();
    takeSource();
    return m_planes;
}

FramePlanes& EffectFrame::layoutPlanes()
{
    ensureLayout();
    return m_planes;
}

ToolkitImage& EffectFrame::toolkitPicture()
{
    takeSource();
    return m_image;
}

void EffectFrame::takeSourceRows(int y0, int y1)
{
    const std::size_t width = static_cast<std::size_t>(m_width);
    for (int c = 0; c < static_cast<int>(m_image.spectrum()); ++c)
        std::copy(m_source->data(0, y0, 0, c), m_source->data(0, y0, 0, c) + width * std::size_t(y1 - y0),
                  m_image.data(0, y0, 0, c));
}

void EffectFrame::takeSource()
{
    if (!m_source)
        return;
    // Not interrupted: the picture is the source's from here on, whatever the passes after it do.
    const std::size_t width = static_cast<std::size_t>(m_width);
    const int rows = static_cast<int>(m_image.height() * m_image.depth() * m_image.spectrum());
    const float* from = m_source->data();
    float* to = m_image.data();
    const auto copy = [&](int y0, int y1) {
        std::copy(from + width * std::size_t(y0), from + width * std::size_t(y1),
                  to + width * std::size_t(y0));
    };
    if (!NCore::BandSchedule::pool().runBands(rows, copy, {}, 0, NCore::BandSchedule::current().threads))
        copy(0, rows);
    m_source = nullptr;
}

FramePlanes EffectFrame::newPlanes(int count) const
{
    return FramePlanes::allocate(m_width, m_height, count > 0 ? count : m_planeCount);
}

bool EffectFrame::replacePicture(FramePlanes& planes)
{
    FramePlanes& target = picture();
    if (planes.width() != target.width() || planes.height() != target.height() ||
        planes.count() != target.count()) {
        fail("the new planes do not match the picture");
        return false;
    }
    if (planes.data(0) == target.data(0))
        return true;
    return rowsOf(target, [&](const RowSpan& row) {
        for (int c = 0; c < row.count; ++c)
            std::copy(planes.row(c, row.y), planes.row(c, row.y) + row.width, row[c]);
    });
}

void EffectFrame::ensureLayout(bool premultiplyLater)
{
    if (m_converted)
        return;
    m_converted = true;
    const int channels = m_image.spectrum();
    // A grey copy reads the picture as a whole; the premultiplication is a row pass of the picture's
    // planes, which reads the source as it goes.
    if (m_layout.channels == FrameLayout::Channels::Colour && channels < 3)
        takeSource();
    if (m_layout.channels == FrameLayout::Channels::Colour) {
        if (m_alphaChannel >= 0)
            m_alpha = FramePlanes::viewOf(m_image, m_alphaChannel, 1);
        if (channels >= 3) {
            m_planes = FramePlanes::viewOf(m_image, 0, 3);
            return;
        }
        m_planes = FramePlanes::allocate(m_width, m_height, 3);
        m_greyCopy = true;
        const FramePlanes grey = FramePlanes::viewOf(m_image, 0, 1);
        if (!rowsOf(m_planes, [&](const RowSpan& row) {
                for (int c = 0; c < 3; ++c)
                    std::copy(grey.row(0, row.y), grey.row(0, row.y) + row.width, row[c]);
            }))
            throw std::runtime_error(m_failure.empty() ? "the picture could not be converted" : m_failure);
        return;
    }
    m_planes = FramePlanes::viewOf(m_image, 0, m_planeCount);
    if (m_layout.alpha != FrameLayout::Alpha::Premultiplied || channels != 4)
        return;
    m_premultiplied = true;
    if (premultiplyLater)
        return;
    (void)bandsReadingSource(m_planes, [this](int y0, int y1, BandPoll&) { premultiplyRows(y0, y1); });
}

void EffectFrame::premultiplyRows(int y0, int y1)
{
    // The same arithmetic as the image's own premultiplication, so that either undoes the other.
    for (int y = y0; y < y1; ++y) {
        const float* alpha = m_planes.row(3, y);
        for (int c = 0; c < 3; ++c) {
            float* values = m_planes.row(c, y);
            for (int i = 0; i < m_width; ++i)
                values[i] *= alpha[i] / 255.0f;
        }
    }
}

bool EffectFrame::finish()
{
    takeSource();
    const std::function<void(const RowSpan&)> lastPoints = std::move(m_lastPoints);
    if (m_cut && (m_greyCopy || m_premultiplied || lastPoints))
        return finishInto(*m_cut, lastPoints);
    if (m_greyCopy) {
        FramePlanes grey = FramePlanes::viewOf(m_image, 0, 1);
        const FramePlanes& rgb = m_planes;
        return rowsOf(grey, [&](const RowSpan& row) {
            const RowSpan colour = spanOf(rgb, 0, row.y, row.width);
            if (lastPoints)
                lastPoints(colour);
            greyOfRow(colour, row[0]);
        });
    }
    if (m_premultiplied) {
        return rowsOf(m_planes, [&](const RowSpan& row) {
            if (lastPoints)
                lastPoints(row);
            unpremultiplyRow(row, row.plane.data());
        });
    }
    return !lastPoints || rowsOf(m_planes, lastPoints);
}

bool EffectFrame::finishInto(FrameCut& cut, const std::function<void(const RowSpan&)>& lastPoints)
{
    const int channels = m_image.spectrum();
    std::unique_ptr<ToolkitImage> made{NMedia::newToolkitImage(static_cast<unsigned>(cut.width),
                                                               static_cast<unsigned>(cut.height), 1,
                                                               static_cast<unsigned>(channels))};
    const FramePlanes own = FramePlanes::viewOf(m_image, 0, channels);
    const FramePlanes out = FramePlanes::viewOf(*made, 0, channels);
    const int width = cut.width;
    // Each row as finish leaves it in place, written to the cut's row instead.
    const auto finishRow = [&](int r) {
        const int y = cut.y + r;
        const RowSpan row = spanOf(m_planes, cut.x, y, width);
        if (lastPoints)
            lastPoints(row);
        int first = 0;
        if (m_greyCopy) {
            greyOfRow(row, out.row(0, r));
            first = 1;
        } else if (m_premultiplied) {
            float* const to[4] = {out.row(0, r), out.row(1, r), out.row(2, r), out.row(3, r)};
            unpremultiplyRow(row, to);
            first = 4;
        }
        // The picture's own channels the pass left as they were (the alpha beside the colour layout's
        // planes), or that the stages changed in place.
        for (int c = first; c < channels; ++c) {
            const float* from = own.row(c, y) + cut.x;
            std::copy(from, from + width, out.row(c, r));
        }
    };
    if (!runBands(cut.height, bandOf(cut.height, width, NCore::BandSchedule::current().bandRows),
                  [&](int first, int last, BandPoll& poll) {
                      for (int r = first; r < last && !poll.stopped(); ++r)
                          finishRow(r);
                  }))
        return false;
    cut.made = std::move(made);
    return true;
}

bool EffectFrame::pollFromBand()
{
    if (m_task && std::this_thread::get_id() == m_worker && isInterrupted(m_task))
        m_interrupted.store(true);
    return m_interrupted.load() || m_failed.load();
}

void EffectFrame::fail(const std::string& reason)
{
    std::lock_guard<std::mutex> hold(m_failureLock);
    if (!m_failed.exchange(true))
        m_failure = reason;
}

int EffectFrame::bandRows() const
{
    return bandOf(m_height, m_width, NCore::BandSchedule::current().bandRows);
}

int EffectFrame::blockColumns() const
{
    // A block is copied out and back a row at a time: a row of a block shorter than a few cache lines
    // costs more in the copy than in the kernel.
    const int set = NCore::BandSchedule::current().bandRows;
    return set > 0 ? bandOf(m_width, m_height, set)
                   : std::max(bandOf(m_width, m_height, 0), std::min(m_width, MinBlockColumns));
}

bool EffectFrame::runBands(int count, int size, const BandWork& work)
{
    if (m_failed.load() || m_interrupted.load())
        return false;
    if (count <= 0)
        return true;
    NCore::BandSchedule::countPass();
    size = std::max(1, size);
    const NCore::BandSchedule::Settings settings = NCore::BandSchedule::current();
    const NCore::BandRun result = NCore::BandSchedule::pool().runBands(
        count,
        [&](int first, int last) {
            BandPoll poll(*this);
            work(first, last, poll);
        },
        [this] { return pollFromBand(); }, size, settings.threads);
    if (!result.error.empty())
        fail(result.error);
    if (result.interrupted && !m_failed.load())
        m_interrupted.store(true);
    return result.completed && !m_failed.load() && !m_interrupted.load();
}

RowSpan EffectFrame::spanOf(const FramePlanes& planes, int x, int y, int width) const
{
    RowSpan row = planes.span(x, y, width);
    if (&planes == &m_planes && !m_alpha.empty() && m_layout.channels == FrameLayout::Channels::Colour)
        row.alpha = m_alpha.row(0, y) + x;
    return row;
}

bool EffectFrame::forEachRow(const FramePlanes& planes, const std::function<void(const RowSpan&)>& kernel)
{
    return bandsReadingSource(planes, [&](int first, int last, BandPoll& poll) {
        for (int y = first; y < last && !poll.stopped(); ++y)
            kernel(spanOf(planes, 0, y, planes.width()));
    });
}

bool EffectFrame::pictureRowBands(
    const std::function<void(const FramePlanes& planes, int first, int last)>& kernel)
{
    const FramePlanes& planes = layoutPlanes();
    return bandsReadingSource(planes, [&](int first, int last, BandPoll&) { kernel(planes, first, last); });
}

bool EffectFrame::bandsReadingSource(const FramePlanes& planes, const BandWork& work)
{
    if (planes.empty())
        return true;
    const bool reading = readsSource(planes);
    if (!runBands(planes.height(), bandRows(), [&](int first, int last, BandPoll& poll) {
            if (reading)
                takeSourceRows(first, last);
            work(first, last, poll);
        }))
        return false;
    if (reading)
        m_source = nullptr;
    return true;
}

bool EffectFrame::rangeOf(const FramePlanes& planes, Range& result)
{
    return rowsWithRange(planes, result, [](const RowSpan&) {});
}

bool EffectFrame::toolkitRowBands(FramePlanes& planes, int margin,
                                  const std::function<void(ToolkitImage& band, int top)>& kernel)
{
    if (planes.empty())
        return true;
    const bool reading = margin <= 0 && readsSource(planes);
    if (!reading)
        takeSource();
    margin = std::max(0, std::min(margin, planes.height()));
    // With margins a band reads the rows its neighbours write, so the results go to planes of their own.
    FramePlanes written =
        margin > 0 ? FramePlanes::allocate(planes.width(), planes.height(), planes.count()) : FramePlanes();
    FramePlanes& target = margin > 0 ? written : planes;
    const int width = planes.width();
    const std::size_t rowSamples = static_cast<std::size_t>(width);
    if (!runBands(planes.height(), bandRows(), [&](int y0, int y1, BandPoll&) {
            if (reading)
                takeSourceRows(y0, y1);
            const int top = std::max(0, y0 - margin);
            const int bottom = std::min(planes.height(), y1 + margin);
            ToolkitImage copy(static_cast<unsigned>(width), static_cast<unsigned>(bottom - top), 1,
                              static_cast<unsigned>(planes.count()));
            for (int c = 0; c < planes.count(); ++c)
                std::copy(planes.row(c, top), planes.row(c, bottom - 1) + rowSamples, copy.data(0, 0, 0, c));
            kernel(copy, top);
            if (copy.width() != width || copy.height() != bottom - top || copy.spectrum() < planes.count())
                throw std::logic_error("a band changed its sides");
            for (int c = 0; c < planes.count(); ++c)
                std::copy(copy.data(0, y0 - top, 0, c), copy.data(0, y0 - top, 0, c) + rowSamples * (y1 - y0),
                          target.row(c, y0));
        }))
        return false;
    if (reading)
        m_source = nullptr;
    return margin == 0 || rowsOf(planes, [&](const RowSpan& row) {
               for (int c = 0; c < row.count; ++c)
                   std::copy(written.row(c, row.y), written.row(c, row.y) + row.width, row[c]);
           });
}

bool EffectFrame::toolkitPictureBands(const std::function<void(ToolkitImage& band, int top)>& kernel)
{
    return toolkitRowBands(layoutPlanes(), 0, kernel);
}

bool EffectFrame::toolkitColumnBlocks(FramePlanes& planes,
                                      const std::function<void(ToolkitImage& block)>& kernel)
{
    if (planes.empty())
        return true;
    const int columns = blockColumns();
    const int blocks = (planes.width() + columns - 1) / columns;
    const int height = planes.height();
    return runBands(blocks, 1, [&](int first, int last, BandPoll&) {
        for (int block = first; block < last; ++block) {
            const int x0 = block * columns;
            const int x1 = std::min(planes.width(), x0 + columns);
            const int n = x1 - x0;
            ToolkitImage copy(static_cast<unsigned>(n), static_cast<unsigned>(height), 1,
                              static_cast<unsigned>(planes.count()));
            for (int c = 0; c < planes.count(); ++c)
                for (int y = 0; y < height; ++y)
                    std::copy(planes.row(c, y) + x0, planes.row(c, y) + x1, copy.data(0, y, 0, c));
            kernel(copy);
            if (copy.width() != n || copy.height() != height || copy.spectrum() < planes.count())
                throw std::logic_error("a block changed its sides");
            for (int c = 0; c < planes.count(); ++c)
                for (int y = 0; y < height; ++y)
                    std::copy(copy.data(0, y, 0, c), copy.data(0, y, 0, c) + n, planes.row(c, y) + x0);
        }
    });
}

namespace {

// The lines smoothed side by side: as many as fill a few vector registers a variable.
constexpr int SmoothingLanes = 16;

// What a thread's smoothing works in, kept from pass to pass so that no pass takes fresh memory for it.
struct SmoothingScratch
{
    std::vector<double> forward;
    std::vector<float> interleaved;
    std::vector<float> block;

    double* forwardFor(int count)
    {
        const std::size_t size = std::size_t(std::max(1, count)) * SmoothingLanes;
        if (forward.size() < size)
            forward.resize(size);
        return forward.data();
    }
    float* interleavedFor(int count)
    {
        const std::size_t size = std::size_t(std::max(1, count)) * SmoothingLanes;
        if (interleaved.size() < size)
            interleaved.resize(size);
        return interleaved.data();
    }
    float* blockFor(int count, int width)
    {
        const std::size_t size = std::size_t(std::max(1, count)) * std::size_t(std::max(1, width));
        if (block.size() < size)
            block.resize(size);
        return block.data();
    }
};

SmoothingScratch& smoothingScratch()
{
    thread_local SmoothingScratch scratch;
    return scratch;
}

// Deriche's recursive smoothing of order 0 with the edges repeated, in the toolkit's arithmetic and order of
// operations (the same coefficients, the forward half kept in doubles): each line comes out as the
// toolkit's own filter gives it, to the bit. It runs on Lanes lines side by side, sample s of line l at
// data[s * stride + l], so that the compiler keeps the lines in the lanes of vector registers instead of
// waiting on one line's chain of dependent steps: down a block of columns the lines are neighbouring
// columns of the block copied out into a buffer of its own, along the rows a group of rows interleaved into
// a buffer first. The passes are compiled twice (Core/WideVectors.h): the AVX2 form holds a line's four
// lanes of doubles in one register, and moves the rows into and out of the interleaved buffer eight by
// eight in registers; both do the same operations in the same order.
class RecursiveSmoothing
{
public:
    // sigma in pixels, or minus a percentage of the lines' length of length samples.
    RecursiveSmoothing(float sigma, int length)
    {
        const double pixels =
            sigma >= 0.0f ? double(sigma) : double(-sigma * static_cast<float>(length) / 100.0f);
        m_still = pixels < 0.1f;
        if (m_still)
            return;
        const double alpha = 1.695f / pixels;
        const double ema = std::exp(-alpha);
        const double ema2 = std::exp(-2 * alpha);
        m_alpha = alpha;
        m_ema = ema;
        m_b1 = -2 * ema;
        m_b2 = ema2;
        const double k = (1 - ema) * (1 - ema) / (1 + 2 * alpha * ema - ema2);
        m_a0 = k;
        m_a1 = k * (alpha - 1) * ema;
        m_a2 = k * (alpha + 1) * ema;
        m_a3 = -k * ema2;
        m_startForward = (m_a0 + m_a1) / (1 + m_b1 + m_b2);
        m_startBackward = (m_a2 + m_a3) / (1 + m_b1 + m_b2);
    }

    // Whether every line stays as it is (a sigma below 0.1 pixel).
    bool still() const { return m_still; }

    // The natural logarithm of the weights of the samples more than d away on one side, added up. Each
    // half of the smoothing weighs the sample j away (the forward half from j = 0 on, the backward half
    // from j = 1 on) with a0 e^(-αj) (1 + αj), the response of its double pole at e^(-α); summed from
    // d + 1 on, that is a0 e^(-α(d + 1)) ((1 + α(d + 1)) / (1 - e^(-α)) + α e^(-α) / (1 - e^(-α))²).
    // A logarithm, since the tails that matter lie below the smallest double.
    double logTailBeyond(double d) const
    {
        const double rest = 1.0 - m_ema;
        return std::log(m_a0) - m_alpha * (d + 1.0) +
               std::log((1.0 + m_alpha * (d + 1.0)) / rest + m_alpha * m_ema / (rest * rest));
    }

    // Smooths Lanes lines of count samples in place; before and after, when given, take in the range of
    // the samples before and after.
    template <int Lanes>
    ZAVREK_WIDE_INLINE void lines(float* data, int count, std::ptrdiff_t stride, SmoothingScratch& scratch,
                                  Range* before, Range* after) const
    {
        double* forward = scratch.forwardFor(count);
        if (before && after)
            linesWith<Lanes, true, true>(data, count, stride, forward, before, after);
        else if (before)
            linesWith<Lanes, true, false>(data, count, stride, forward, before, after);
        else if (after)
            linesWith<Lanes, false, true>(data, count, stride, forward, before, after);
        else
            linesWith<Lanes, false, false>(data, count, stride, forward, before, after);
    }

private:
    // forward holds count × Lanes doubles. The ranges run in lanes of their own, one a line, folded at the
    // end, so that they cost a comparison in the vector registers a sample. The coefficients are taken
    // into locals: read through this, they might be changed by the stores into forward, and the compiler
    // would keep the lines' state in memory instead of registers.
    template <int Lanes, bool Before, bool After>
    ZAVREK_WIDE_INLINE void linesWith(float* data, int count, std::ptrdiff_t stride, double* forward,
                                      Range* before, Range* after) const
    {
        const double a0 = m_a0;
        const double a1 = m_a1;
        const double a2 = m_a2;
        const double a3 = m_a3;
        const double b1 = m_b1;
        const double b2 = m_b2;
        float low[Lanes];
        float high[Lanes];
        double xp[Lanes];
        double yp[Lanes];
        double yb[Lanes];
        for (int l = 0; l < Lanes; ++l) {
            xp[l] = data[l];
            yp[l] = yb[l] = m_startForward * xp[l];
            low[l] = std::numeric_limits<float>::infinity();
            high[l] = -std::numeric_limits<float>::infinity();
        }
        for (int m = 0; m < count; ++m) {
            const float* x = data + m * stride;
            double* y = forward + std::ptrdiff_t(m) * Lanes;
            for (int l = 0; l < Lanes; ++l) {
                const float sample = x[l];
                if (Before) {
                    low[l] = sample < low[l] ? sample : low[l];
                    high[l] = sample > high[l] ? sample : high[l];
                }
                const double xc = sample;
                const double yc = a0 * xc + a1 * xp[l] - b1 * yp[l] - b2 * yb[l];
                y[l] = yc;
                xp[l] = xc;
                yb[l] = yp[l];
                yp[l] = yc;
            }
        }
        if (Before)
            for (int l = 0; l < Lanes; ++l)
                before->add(Range{low[l], high[l]});
        double xn[Lanes];
        double xa[Lanes];
        double yn[Lanes];
        double ya[Lanes];
        const float* last = data + std::ptrdiff_t(count - 1) * stride;
        for (int l = 0; l < Lanes; ++l) {
            xn[l] = xa[l] = last[l];
            yn[l] = ya[l] = m_startBackward * xn[l];
            low[l] = std::numeric_limits<float>::infinity();
            high[l] = -std::numeric_limits<float>::infinity();
        }
        for (int m = count - 1; m >= 0; --m) {
            float* x = data + m * stride;
            const double* y = forward + std::ptrdiff_t(m) * Lanes;
            for (int l = 0; l < Lanes; ++l) {
                const double xc = x[l];
                const double yc = a2 * xn[l] + a3 * xa[l] - b1 * yn[l] - b2 * ya[l];
                xa[l] = xn[l];
                xn[l] = xc;
                ya[l] = yn[l];
                yn[l] = yc;
                const float result = static_cast<float>(y[l] + yc);
                x[l] = result;
                if (After) {
                    low[l] = result < low[l] ? result : low[l];
                    high[l] = result > high[l] ? result : high[l];
                }
            }
        }
        if (After)
            for (int l = 0; l < Lanes; ++l)
                after->add(Range{low[l], high[l]});
    }

    bool m_still = true;
    double m_alpha = 0;
    double m_ema = 0;
    double m_a0 = 0;
    double m_a1 = 0;
    double m_a2 = 0;
    double m_a3 = 0;
    double m_b1 = 0;
    double m_b2 = 0;
    double m_startForward = 0;
    double m_startBackward = 0;
};

// Smooths the columns [0, width) of a plane whose rows lie stride samples apart, count rows long: whole
// groups of lanes first, the rest in narrower groups; after, when given, takes in the range of the result.
// Walked in place, each step down a column lands a whole row further on, on a page of its own, and each
// group of lanes walks its columns down and back up again, on cache lines it shares with the next group:
// the smoothing would wait on memory, not on its arithmetic. Copied out once, a row's segment at a time,
// into a buffer of its own, the block's rows follow one another and the processor's prefetching keeps up.
ZAVREK_WIDE_INLINE void smoothColumnsIn(const RecursiveSmoothing& smoothing, float* plane,
                                        std::ptrdiff_t stride, int count, int width,
                                        SmoothingScratch& scratch, Range* after)
{
    float* block = scratch.blockFor(count, width);
    const std::size_t bytes = sizeof(float) * std::size_t(width);
    for (int m = 0; m < count; ++m)
        std::memcpy(block + std::ptrdiff_t(m) * width, plane + m * stride, bytes);
    int x = 0;
    for (; x + SmoothingLanes <= width; x += SmoothingLanes)
        smoothing.lines<SmoothingLanes>(block + x, count, width, scratch, nullptr, after);
    for (; x + 4 <= width; x += 4)
        smoothing.lines<4>(block + x, count, width, scratch, nullptr, after);
    for (; x < width; ++x)
        smoothing.lines<1>(block + x, count, width, scratch, nullptr, after);
    for (int m = 0; m < count; ++m)
        std::memcpy(plane + m * stride, block + std::ptrdiff_t(m) * width, bytes);
}

#ifdef ZAVREK_WIDE_VECTORS
// The 8 x 8 samples at from[r] + x, r in [0, 8), written transposed: sample x + i of row r to
// to[i * toStride + r].
ZAVREK_WIDE_TARGET ZAVREK_WIDE_INLINE void transposeEight(const float* const* from, int x, float* to,
                                                          std::ptrdiff_t toStride)
{
    const __m256 r0 = _mm256_loadu_ps(from[0] + x);
    const __m256 r1 = _mm256_loadu_ps(from[1] + x);
    const __m256 r2 = _mm256_loadu_ps(from[2] + x);
    const __m256 r3 = _mm256_loadu_ps(from[3] + x);
    const __m256 r4 = _mm256_loadu_ps(from[4] + x);
    const __m256 r5 = _mm256_loadu_ps(from[5] + x);
    const __m256 r6 = _mm256_loadu_ps(from[6] + x);
    const __m256 r7 = _mm256_loadu_ps(from[7] + x);
    const __m256 t0 = _mm256_unpacklo_ps(r0, r1);
    const __m256 t1 = _mm256_unpackhi_ps(r0, r1);
    const __m256 t2 = _mm256_unpacklo_ps(r2, r3);
    const __m256 t3 = _mm256_unpackhi_ps(r2, r3);
    const __m256 t4 = _mm256_unpacklo_ps(r4, r5);
    const __m256 t5 = _mm256_unpackhi_ps(r4, r5);
    const __m256 t6 = _mm256_unpacklo_ps(r6, r7);
    const __m256 t7 = _mm256_unpackhi_ps(r6, r7);
    const __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44);
    const __m256 u1 = _mm256_shuffle_ps(t0, t2, 0xEE);
    const __m256 u2 = _mm256_shuffle_ps(t1, t3, 0x44);
    const __m256 u3 = _mm256_shuffle_ps(t1, t3, 0xEE);
    const __m256 u4 = _mm256_shuffle_ps(t4, t6, 0x44);
    const __m256 u5 = _mm256_shuffle_ps(t4, t6, 0xEE);
    const __m256 u6 = _mm256_shuffle_ps(t5, t7, 0x44);
    const __m256 u7 = _mm256_shuffle_ps(t5, t7, 0xEE);
    _mm256_storeu_ps(to, _mm256_permute2f128_ps(u0, u4, 0x20));
    _mm256_storeu_ps(to + toStride, _mm256_permute2f128_ps(u1, u5, 0x20));
    _mm256_storeu_ps(to + 2 * toStride, _mm256_permute2f128_ps(u2, u6, 0x20));
    _mm256_storeu_ps(to + 3 * toStride, _mm256_permute2f128_ps(u3, u7, 0x20));
    _mm256_storeu_ps(to + 4 * toStride, _mm256_permute2f128_ps(u0, u4, 0x31));
    _mm256_storeu_ps(to + 5 * toStride, _mm256_permute2f128_ps(u1, u5, 0x31));
    _mm256_storeu_ps(to + 6 * toStride, _mm256_permute2f128_ps(u2, u6, 0x31));
    _mm256_storeu_ps(to + 7 * toStride, _mm256_permute2f128_ps(u3, u7, 0x31));
}
#endif

#ifdef ZAVREK_WIDE_VECTORS
// Moves the first multiple of 8 samples of SmoothingLanes rows into the interleaved buffer (In) or back out
// of it, eight by eight in registers; answers the samples moved. A call of its own, not inlined into the
// baseline form, which may not hold AVX2 code.
template <bool In> ZAVREK_WIDE_TARGET int interleaveEights(float* const* row, float* interleaved, int width)
{
    int s = 0;
    for (; s + 8 <= width; s += 8)
        for (int l = 0; l < SmoothingLanes; l += 8) {
            float* const lines = interleaved + std::ptrdiff_t(s) * SmoothingLanes + l;
            if (In) {
                transposeEight(row + l, s, lines, SmoothingLanes);
                continue;
            }
            const float* from[8];
            for (int i = 0; i < 8; ++i)
                from[i] = lines + std::ptrdiff_t(i) * SmoothingLanes;
            alignas(32) float block[64];
            transposeEight(from, 0, block, 8);
            for (int i = 0; i < 8; ++i)
                _mm256_storeu_ps(row[l + i] + s, _mm256_load_ps(block + 8 * i));
        }
    return s;
}
#endif

// Moves Lanes rows of width samples into the interleaved buffer (In) or back out of it.
template <bool In, bool Wide, int Lanes>
ZAVREK_WIDE_INLINE void interleaveRows(float* const (&row)[Lanes], float* interleaved, int width)
{
    int s = 0;
#ifdef ZAVREK_WIDE_VECTORS
    if constexpr (Wide && Lanes == SmoothingLanes)
        s = interleaveEights<In>(row, interleaved, width);
#endif
    for (; s < width; ++s)
        for (int l = 0; l < Lanes; ++l) {
            if (In)
                interleaved[s * Lanes + l] = row[l][s];
            else
                row[l][s] = interleaved[s * Lanes + l];
        }
}

// Smooths rows rows of width samples, stride samples apart from first on, in groups interleaved into the
// scratch, the rest one by one in place; before and after as for smoothColumnsIn.
template <bool Wide>
ZAVREK_WIDE_INLINE void smoothRowsIn(const RecursiveSmoothing& smoothing, float* first, std::ptrdiff_t stride,
                                     int rows, int width, SmoothingScratch& scratch, Range* before,
                                     Range* after)
{
    int i = 0;
    float* interleaved = scratch.interleavedFor(width);
    for (; i + SmoothingLanes <= rows; i += SmoothingLanes) {
        float* row[SmoothingLanes];
        for (int l = 0; l < SmoothingLanes; ++l)
            row[l] = first + std::ptrdiff_t(i + l) * stride;
        interleaveRows<true, Wide>(row, interleaved, width);
        smoothing.lines<SmoothingLanes>(interleaved, width, SmoothingLanes, scratch, before, after);
        interleaveRows<false, Wide>(row, interleaved, width);
    }
    for (; i + 4 <= rows; i += 4) {
        float* row[4];
        for (int l = 0; l < 4; ++l)
            row[l] = first + std::ptrdiff_t(i + l) * stride;
        interleaveRows<true, Wide>(row, interleaved, width);
        smoothing.lines<4>(interleaved, width, 4, scratch, before, after);
        interleaveRows<false, Wide>(row, interleaved, width);
    }
    for (; i < rows; ++i)
        smoothing.lines<1>(first + std::ptrdiff_t(i) * stride, width, 1, scratch, before, after);
}

ZAVREK_WIDE_FORMS_OF(smoothRows, smoothRowsIn<false>, smoothRowsIn<true>,
                     (const RecursiveSmoothing& smoothing, float* first, std::ptrdiff_t stride, int rows,
                      int width, SmoothingScratch& scratch, Range* before, Range* after),
                     (smoothing, first, stride, rows, width, scratch, before, after))
ZAVREK_WIDE_FORMS(smoothColumns, smoothColumnsIn,
                  (const RecursiveSmoothing& smoothing, float* plane, std::ptrdiff_t stride, int count,
                   int width, SmoothingScratch& scratch, Range* after),
                  (smoothing, plane, stride, count, width, scratch, after))

// The range of the rows [y0, y1) of every plane into range.
void addRowsRange(const FramePlanes& planes, int y0, int y1, Range& range)
{
    for (int c = 0; c < planes.count(); ++c)
        for (int y = y0; y < y1; ++y)
            range.add(planes.row(c, y), planes.width());
}

// A plane that may hold one value throughout (the alpha of an opaque picture): its rows that do are their
// own smoothing and are left as they are; varies tells whether any did not.
struct FlatPlane
{
    int plane = -1;
    float value = 0.0f;
    std::atomic<bool> varies{false};

    bool holds(const FramePlanes& planes, int y0, int y1) const
    {
        for (int y = y0; y < y1; ++y) {
            const float* values = planes.row(plane, y);
            bool same = true;
            for (int i = 0; i < planes.width(); ++i)
                same &= values[i] == value;
            if (!same)
                return false;
        }
        return true;
    }
};

// The two halves of the blur, in place: each row (each column) smoothed on its own, in bands of rows
// (blocks of columns), reading the ranges asked for before and after the smoothing as they go.
// prepare, when given, readies the rows [y0, y1) of the planes just before their band reads them.
bool smoothAlongRows(EffectFrame& frame, FramePlanes& planes, float sigma, Range* before, Range* after,
                     const std::function<void(int y0, int y1)>& prepare = {}, FlatPlane* flat = nullptr)
{
    const RecursiveSmoothing smoothing(sigma, planes.width());
    // Where nothing is smoothed no plane is looked at: the columns read every plane as it is.
    if (flat && smoothing.still())
        flat->varies.store(true);
    if (smoothing.still() && !before && !after && !prepare)
        return true;
    // A band of the automatic height holds whole groups of the rows smoothed side by side: a narrower
    // group takes about as long as a whole one.
    int rows = frame.bandRows();
    if (NCore::BandSchedule::current().bandRows <= 0)
        rows = (rows + SmoothingLanes - 1) / SmoothingLanes * SmoothingLanes;
    const std::size_t bands = std::size_t((planes.height() + rows - 1) / rows);
    std::vector<Range> befores(before ? bands : 0);
    std::vector<Range> afters(after ? bands : 0);
    if (!frame.runBands(planes.height(), rows, [&](int y0, int y1, EffectFrame::BandPoll&) {
            if (prepare)
                prepare(y0, y1);
            const std::size_t band = std::size_t(y0 / rows);
            Range* bandBefore = before ? &befores[band] : nullptr;
            Range* bandAfter = after ? &afters[band] : nullptr;
            if (smoothing.still()) {
                for (Range* range : {bandBefore, bandAfter})
                    if (range)
                        addRowsRange(planes, y0, y1, *range);
                return;
            }
            SmoothingScratch& scratch = smoothingScratch();
            int skipped = -1;
            if (flat && flat->holds(planes, y0, y1)) {
                skipped = flat->plane;
                for (Range* range : {bandBefore, bandAfter})
                    if (range)
                        range->add(flat->value);
            } else if (flat) {
                flat->varies.store(true, std::memory_order_relaxed);
            }
            for (int c = 0; c < planes.count(); ++c)
                if (c != skipped)
                    smoothRows(smoothing, planes.row(c, y0), planes.width(), y1 - y0, planes.width(), scratch,
                               bandBefore, bandAfter);
        }))
        return false;
    for (const Range& partial : befores)
        before->add(partial);
    for (const Range& partial : afters)
        after->add(partial);
    return true;
}

bool smoothAlongColumns(EffectFrame& frame, FramePlanes& planes, float sigma, Range* after,
                        const FlatPlane* flat = nullptr)
{
    const RecursiveSmoothing smoothing(sigma, planes.height());
    if (smoothing.still() && !after)
        return true;
    // A plane of one value throughout is its own smoothing.
    const int skipped = flat && !flat->varies.load() ? flat->plane : -1;
    if (skipped >= 0 && after)
        after->add(flat->value);
    const int columns = frame.blockColumns();
    const int blocks = (planes.width() + columns - 1) / columns;
    std::vector<Range> afters(after ? std::size_t(blocks) : 0);
    const int height = planes.height();
    if (!frame.runBands(blocks, 1, [&](int first, int last, EffectFrame::BandPoll&) {
            SmoothingScratch& scratch = smoothingScratch();
            for (int block = first; block < last; ++block) {
                const int x0 = block * columns;
                const int n = std::min(planes.width(), x0 + columns) - x0;
                Range* blockAfter = after ? &afters[std::size_t(block)] : nullptr;
                for (int c = 0; c < planes.count(); ++c) {
                    if (c == skipped)
                        continue;
                    if (!smoothing.still())
                        smoothColumns(smoothing, planes.row(c, 0) + x0, planes.width(), height, n, scratch,
                                      blockAfter);
                    else
                        for (int y = 0; y < height; ++y)
                            blockAfter->add(planes.row(c, y) + x0, n);
                }
            }
        }))
        return false;
    for (const Range& partial : afters)
        after->add(partial);
    return true;
}

} // namespace

int EffectFrame::smoothingReach(float sigma, int64_t most)
{
    const RecursiveSmoothing smoothing(sigma, 0);
    if (smoothing.still() || most <= 0)
        return 0;
    // Beyond its margin's edge a part's run repeats the edge where the whole frame has its own samples, at
    // most the full scale of a sample (MImage) away: both halves of the smoothing carry that difference into
    // the part, weighed by their tails beyond the margin. A difference tips a float only where the whole
    // frame's value lies within it of halfway between two floats, and the floats lie closest beside black,
    // 2^-149 apart (a bright line's tail there). Below 2^-202, the rounding of a double at those floats,
    // the chance of that is 2^-53 at most, no more than the doubles' own rounding gives, and black stays
    // black; at 2^-150 (half the step of those floats) it would be as much as a half. Long black stretches
    // aside: there the whole frame's smoothing can settle on the negative double nearest zero, which
    // makes a negative zero where the part has zero.
    constexpr double FullScale = 255.0;
    const double limit = -202.0 * std::log(2.0) - std::log(2.0 * FullScale);
    // The tail shrinks with every sample: the reach is the first length whose tail is below the limit,
    // or the most asked for where none up to it is.
    int64_t low = 0;
    int64_t high = std::min<int64_t>(most, std::numeric_limits<int>::max());
    while (low < high) {
        const int64_t middle = low + (high - low) / 2;
        if (smoothing.logTailBeyond(double(middle)) < limit)
            high = middle;
        else
            low = middle + 1;
    }
    return static_cast<int>(low);
}

bool EffectFrame::blur(FramePlanes& planes, float sigma, Range* before, Range* after)
{
    if (planes.empty())
        return true;
    // A percentage is of the frame's larger side where the planes are the picture's, else of theirs.
    const bool pictureSides = planes.width() == m_width && planes.height() == m_height;
    if (sigma < 0.0f)
        sigma = sigma *
                static_cast<float>(pictureSides ? std::max(m_frameWidth, m_frameHeight)
                                                : std::max(planes.width(), planes.height())) /
                -100.0f;
    // Each row, then each column, is smoothed on its own, so a band or a block gives what the whole
    // picture would. The ranges are read in the passes that smooth: before by the rows' pass, after by the
    // last pass.
    const bool alongRows = planes.width() > 1;
    const bool alongColumns = planes.height() > 1;
    if (before && !alongRows && !rangeOf(planes, *before))
        return false;
    if (alongRows && !smoothAlongRows(*this, planes, sigma, before, alongColumns ? nullptr : after))
        return false;
    if (alongColumns && !smoothAlongColumns(*this, planes, sigma, after))
        return false;
    return !after || alongRows || alongColumns || rangeOf(planes, *after);
}

bool EffectFrame::blurPicture(float sigma, Range* before, Range* after)
{
    // A grey picture is copied into its three planes whole, and a picture of one column has no rows to
    // smooth: those convert first.
    const bool greyCopy = m_layout.channels == FrameLayout::Channels::Colour && m_image.spectrum() < 3;
    if (m_converted || greyCopy || m_width <= 1)
        return blur(picture(), sigma, before, after);
    ensureLayout(true);
    const bool reading = m_source != nullptr;
    const bool premultiplying = m_premultiplied;
    if (sigma < 0.0f)
        sigma = sigma * static_cast<float>(std::max(m_frameWidth, m_frameHeight)) / -100.0f;
    const bool alongColumns = m_height > 1;
    // The alpha of an opaque picture (a photograph's frame has one) is one value throughout, which its
    // blur keeps: a quarter of the work of a picture of four planes.
    FlatPlane flat;
    const bool flatAlpha = m_layout.channels != FrameLayout::Channels::Colour && m_alphaChannel >= 0 &&
                           m_alphaChannel < m_planes.count() && m_width > 0 && m_height > 0;
    if (flatAlpha) {
        flat.plane = m_alphaChannel;
        flat.value = reading ? *m_source->data(0, 0, 0, static_cast<unsigned>(m_alphaChannel))
                             : m_planes.row(m_alphaChannel, 0)[0];
    }
    if (!smoothAlongRows(
            *this, m_planes, sigma, before, alongColumns ? nullptr : after,
            [&](int y0, int y1) {
                if (reading)
                    takeSourceRows(y0, y1);
                if (premultiplying)
                    premultiplyRows(y0, y1);
            },
            flatAlpha ? &flat : nullptr))
        return false;
    m_source = nullptr;
    return !alongColumns || smoothAlongColumns(*this, m_planes, sigma, after, flatAlpha ? &flat : nullptr);
}

bool EffectFrame::blurAlong(FramePlanes& planes, float sigma, Axis axis)
{
    if (planes.empty())
        return true;
    // A band holds whole rows and a block whole columns: a negative sigma of the planes is of their side
    // along the axis, which for the picture's planes is the frame's.
    const bool pictureSides = planes.width() == m_width && planes.height() == m_height;
    if (sigma < 0.0f && pictureSides)
        sigma = sigma * static_cast<float>(axis == Axis::Rows ? m_frameWidth : m_frameHeight) / -100.0f;
    if (axis == Axis::Rows)
        return smoothAlongRows(*this, planes, sigma, nullptr, nullptr);
    return smoothAlongColumns(*this, planes, sigma, nullptr);
}

bool EffectFrame::boxMean(FramePlanes& planes, float size)
{
    if (planes.empty() || !(size > 1.0f))
        return true;
    return (planes.width() <= 1 ||
            toolkitRowBands(planes, 0,
                            [size](ToolkitImage& band, int) { band.boxfilter(size, 0, 'x', 1); })) &&
           (planes.height() <= 1 ||
            toolkitColumnBlocks(planes, [size](ToolkitImage& block) { block.boxfilter(size, 0, 'y', 1); }));
}

bool EffectFrame::boxExtremum(FramePlanes& planes, int side, Extremum which)
{
    if (side < 2 || planes.empty())
        return true;
    const bool smallest = which == Extremum::Smallest;
    // The extremum of the box is that of its rows' extrema: each row on its own, then each block of
    // columns on its own, whole cache lines wide.
    if (!rowsOf(planes, [&](const RowSpan& row) {
            RunningExtremum along(side, smallest, RunningExtremum::Ends::AsToolkit);
            for (int c = 0; c < row.count; ++c)
                along.alongRow(row[c], row.width);
        }))
        return false;
    constexpr int LineColumns = 16;
    const int columns = (blockColumns() + LineColumns - 1) / LineColumns * LineColumns;
    const int height = planes.height();
    return runBands(planes.width(), columns, [&](int first, int last, BandPoll&) {
        RunningExtremum down(side, smallest, RunningExtremum::Ends::AsToolkit);
        std::vector<float*> rows(static_cast<std::size_t>(height));
        for (int c = 0; c < planes.count(); ++c) {
            for (int y = 0; y < height; ++y)
                rows[static_cast<std::size_t>(y)] = planes.row(c, y) + first;
            down.downColumns(rows.data(), height, last - first);
        }
    });
}

bool EffectFrame::median(const FramePlanes& source, FramePlanes& target, int side, Range* sourceRange,
                         Range* targetRange)
{
    if (source.width() != target.width() || source.height() != target.height() ||
        source.count() != target.count() || source.data(0) == target.data(0)) {
        fail("the median's planes do not match");
        return false;
    }
    if (sourceRange && !rangeOf(source, *sourceRange))
        return false;
    // A row of a large box takes long on its own: the window asks to stop within it.
    if (!runBands(target.height(), bandRows(), [&](int first, int last, BandPoll& poll) {
            SlidingMedian window(side);
            const std::function<bool()> stopped = [&poll] { return poll.stopped(); };
            for (int y = first; y < last; ++y)
                for (int c = 0; c < target.count(); ++c) {
                    if (side <= 1) {
                        std::copy(source.row(c, y), source.row(c, y) + source.width(), target.row(c, y));
                        continue;
                    }
                    if (!window.row([&](int r) { return source.row(c, r); }, source.width(), source.height(),
                                    y, target.row(c, y), stopped))
                        return;
                }
        }))
        return false;
    return !targetRange || rangeOf(target, *targetRange);
}

bool EffectFrame::warpRows(const ToolkitImage& source, FramePlanes& target,
                           const std::function<ToolkitImage(int y0, int y1)>& fieldOf)
{
    if (target.empty())
        return true;
    if (source.width() != target.width() || source.height() != target.height() ||
        source.spectrum() < target.count()) {
        fail("the warped planes do not match");
        return false;
    }
    const std::size_t width = static_cast<std::size_t>(target.width());
    return runBands(target.height(), bandRows(), [&](int y0, int y1, BandPoll&) {
        const ToolkitImage warped = source.get_warp(fieldOf(y0, y1), 0, 1, 1);
        for (int c = 0; c < target.count(); ++c)
            std::copy(warped.data(0, 0, 0, c), warped.data(0, 0, 0, c) + width * std::size_t(y1 - y0),
                      target.row(c, y0));
    });
}

namespace {

// The body gets the output image and its samples; it answers true when done, false when it stopped because
// the task was interrupted. Runs it on them, true at once when there is no image or it holds no sample, and
// turns whatever it throws into the task's error.
bool runEffect(const MOperation& effect, const EffectTaskShared& task,
               const std::function<bool(NMedia::MImage& image, ToolkitImage& pixels)>& body)
{
    std::string reason;
    try {
        const auto image = MImageOperation::getOutputImage(task);
        auto* pixels = image ? static_cast<ToolkitImage*>(image->getImage()) : nullptr;
        if (!pixels || pixels->is_empty())
            return true;
        return body(*image, *pixels);
    } catch (const std::bad_alloc&) {
        reason = "there is not enough memory for the picture";
    } catch (const std::exception& error) {
        reason = error.what();
    } catch (...) {
        reason = "an unknown error occurred";
    }
    return failTask(task, "The effect \"" + labelOf(effect) + "\" could not be applied: " + reason + ".");
}

} // namespace

bool runFrame(const MOperation& effect, const EffectTaskShared& task, FrameLayout layout,
              const EffectFrame::Body& body)
{
    // What the frame or a body throws is reported by runEffect's own guard.
    return runEffect(effect, task, [&](NMedia::MImage& image, ToolkitImage& pixels) {
        FramePlace place;
        if (image.isFramePart()) {
            place.x = static_cast<int>(image.getFrameX());
            place.y = static_cast<int>(image.getFrameY());
            place.frameWidth = static_cast<int>(image.getFrameWidth());
            place.frameHeight = static_cast<int>(image.getFrameHeight());
        }
        const ToolkitImage* source = nullptr;
        if (NProcess::MOperationTask::isOutOfPlace(task)) {
            const auto input = MImageOperation::getInputImage(task);
            source = input ? static_cast<const ToolkitImage*>(input->getImage()) : nullptr;
            if (!source)
                throw std::logic_error("there is no picture to read");
        }
        // What the run goes on with, where the effect's last pass can make that alone.
        FrameCut cut;
        const auto context = MOperation::getOperationContext(task);
        const NCore::PixelRect kept = context ? context->getKeptPart(effect) : NCore::PixelRect();
        const NCore::PixelRect own = image.getFramePlace();
        const bool cutting = image.isFramePart() && own.contains(kept) && !kept.empty();
        if (cutting) {
            cut.x = static_cast<int>(kept.x - own.x);
            cut.y = static_cast<int>(kept.y - own.y);
            cut.width = static_cast<int>(kept.width);
            cut.height = static_cast<int>(kept.height);
        }
        if (!EffectFrame::run(pixels, task, layout, body, place, source, &effect, cutting ? &cut : nullptr))
            return false;
        if (cut.made) {
            // A picture of its own: the one written may be a buffer the run's caller holds for reuse.
            void* buffer = cut.made.release();
            const auto part = NMedia::MImage::CreateFramePart(image, kept, buffer);
            if (task->getInputObject() == task->getOutputObject())
                task->setInputObject(part);
            task->setOutputObject(part);
        }
        return true;
    });
}

bool aboutZero(double value)
{
    return NCore::FloatingPoint::DoubleAlmostEqual(value, 0.0, 0.001, 0.001);
}

bool aboutEqual(double a, double b)
{
    return NCore::FloatingPoint::DoubleAlmostEqual(a, b, 0.001, 0.001);
}

namespace {

double scaleToWidth(const MImageFilter& filter, const EffectTaskShared& task, double frameWidth,
                    double percent)
{
    double width = frameWidth;
    if (const auto layer = objectLayerOf(filter, task))
        width = frameScaleOf(task) * absoluteOf<NProcess::MSizeParameter>(layer, "Size", task).x;
    return percent / 100.0 * width;
}

} // namespace

double scaleToImageWidth(const MImageFilter& filter, const EffectTaskShared& task, double percent)
{
    const auto image = MImageOperation::getOutputImage(task);
    if (!image)
        return percent;
    return scaleToWidth(filter, task, double(image->getFrameWidth()), percent);
}

double scaleToFrameWidth(const MImageFilter& filter, const EffectTaskShared& task,
                         const NCore::PixelRect& frame, double percent)
{
    return scaleToWidth(filter, task, double(frame.width), percent);
}

NCore::Point2D toLayerPosition(const MImageFilter& filter, const EffectTaskShared& task,
                               const NCore::Point2D& percent)
{
    const auto layer = objectLayerOf(filter, task);
    const auto image = layer ? MImageOperation::getOutputImage(task) : nullptr;
    if (!image || image->getFrameWidth() == 0 || image->getFrameHeight() == 0)
        return percent;
    const double s = double(static_cast<float>(frameScaleOf(task)));
    const auto position = absoluteOf<NProcess::MPositionParameter>(layer, "Position", task);
    const auto size = absoluteOf<NProcess::MSizeParameter>(layer, "Size", task);
    NCore::Point2D result;
    result.x = (s * position.x - s * size.x * 0.5 + percent.x / 100.0 * s * size.x) /
               double(image->getFrameWidth()) * 100.0;
    result.y = (s * position.y - s * size.y * 0.5 + percent.y / 100.0 * s * size.y) /
               double(image->getFrameHeight()) * 100.0;
    return result;
}

bool onColourAndAlpha(ToolkitImage& pixels, const std::function<bool(ToolkitImage& rgba)>& routine)
{
    const int channels = pixels.spectrum();
    if (channels == 4)
        return routine(pixels);
    ToolkitImage rgba(pixels.width(), pixels.height(), pixels.depth(), 4, 255.0f);
    cimg_forXYZ(rgba, x, y, z)
    {
        for (int c = 0; c < 3; ++c)
            rgba(x, y, z, c) = pixels(x, y, z, channels >= 3 ? c : 0);
        if (channels == 2)
            rgba(x, y, z, 3) = pixels(x, y, z, 1);
    }
    if (!routine(rgba))
        return false;
    cimg_forXYZ(rgba, x, y, z)
    {
        if (channels >= 3) {
            for (int c = 0; c < 3; ++c)
                pixels(x, y, z, c) = rgba(x, y, z, c);
        } else {
            pixels(x, y, z, 0) = (rgba(x, y, z, 0) + rgba(x, y, z, 1) + rgba(x, y, z, 2)) / 3.0f;
            if (channels == 2)
                pixels(x, y, z, 1) = rgba(x, y, z, 3);
        }
    }
    return true;
}

Centre centreOf(const MImageFilter& filter, const EffectTaskShared& task, double percentX, double percentY)
{
    const auto position = toLayerPosition(filter, task, NCore::Point2D{percentX, percentY});
    return Centre{static_cast<float>(position.x / 100.0), static_cast<float>(position.y / 100.0)};
}

} // namespace NImage
