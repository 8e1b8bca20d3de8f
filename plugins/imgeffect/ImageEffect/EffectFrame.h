#pragma once

// The frame every effect body of the plug-in runs in, on a worker thread of the renderer or of the export:
// the task's output image changed in place, the parameters read once for the task's operation context,
// sizes in percent of the image turned into pixels, and nothing thrown past the task.
//
// The frame owns the loop. A body reads its Params once and hands the frame what to do with the pixels:
// point stages, which the frame fuses into one pass over each band of rows, row kernels, reductions, and
// neighbourhood passes (blur, box extremum, median, resampling). The frame converts the channel layout once,
// when the first pass needs it, runs every pass in bands on the program's thread pool with the task's
// worker taking part, checks for interruption between bands and between the rows of a row pass (a kernel
// whose rows take long, as the median's of a large box, checks within them too), keeps alpha and the
// image's record right and turns whatever is thrown into the task's error. A body never polls the task, never
// loops over the picture itself and never reads a parameter per sample.
//
// A point effect: stages in the order they apply, each dropped while it is neutral, no pass at all when all
// are (here the brightness and the contrast, see PointStages.h for the stage shape):
//
//   bool OImageExample::doExecute(const TaskShared& task)
//   {
//       return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
//           const Params p = readParameters(task);
//           return frame.points(brightnessStage(p.Brightness), contrastStage(p.Contrast, p.Midpoint));
//       });
//   }
//
// A neighbourhood effect: a pass that needs the whole result of the one before (the vertical half of a blur
// after its horizontal half, a stretch to a range after the range is known) is a pass of its own:
//
//       return runFrame(*this, task, FrameLayout::premultiplied(), [&](EffectFrame& frame) {
//           const Params p = readParameters(task);
//           Range before, after;
//           return frame.blur(frame.picture(), sigma, &before, &after) &&
//                  frame.points(stretchStage(after, before));
//       });
//
// Every pass answers true when it ran over the whole picture, false when the task was interrupted or a
// band failed; the body then returns false at once, and the frame leaves the picture as the
// passes left it (the task's engine throws an interrupted result away) and reports a failure as the task's
// error. Results do not depend on the thread count: each band writes only its own rows (or columns), and
// reductions combine their band partials in band order, bands of a height that follows from the picture.
//
// A run that composes a part of a frame hands the frame that part alone (with what the effect reads around
// it, which the effect declares: regionMargin, MImageFilter.h). The frame knows where the part lies:
// width() and height() are the part's, frameWidth() and frameHeight() the whole frame's, and the part's
// pixel (0, 0) is the frame's pixel (originX(), originY()). A body that places anything by the frame's
// geometry (a centre, a gradient, a grid, a seeded position) works in the frame's pixels.
//
// A frame may write out of place: given a source, the picture's samples are not set, and the frame reads
// the source, which it leaves as it is. The first point pass (points) or band pass of the picture
// (toolkitPictureBands) reads each band's rows from the source as it goes; before anything else reads the
// picture (picture(), toolkitPicture(), a conversion of the layout, the end of the body) the frame copies
// the source in. A body is the same either way.

#include "Core/ValueTypes.h"
#include "ImageEffect/EffectTask.h"
#include "ImageEffect/FramePlanes.h"
#include "ImageOperation/MImageFilter.h"
#include "Media/MImage.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Process/MOperation.h"
#include "Process/MRunStatistics.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace NImage {

using NMedia::ToolkitImage;
using EffectTaskShared = NProcess::MOperation::TaskShared;
using MRunStatisticsShared = std::shared_ptr<NProcess::MRunStatistics>;

// Which channels the passes of a frame see, and how alpha stands while they run.
struct FrameLayout
{
    enum class Channels {
        // Red, green and blue; alpha is read by the kernels that want it (RowSpan::alpha) and kept. A grey
        // picture (grey, or grey and alpha) is seen as three planes of its grey and gets back their mean.
        Colour,
        // Every channel, alpha among them, as the picture holds it.
        All,
    };
    enum class Alpha {
        AsIs,
        // Colour multiplied by alpha / 255 before the first pass and divided again after the last, on a
        // picture of four channels (the others have no colour alpha to multiply by); a pixel left with an
        // alpha below the smallest that 16 bits hold becomes transparent black.
        Premultiplied,
    };

    Channels channels = Channels::Colour;
    Alpha alpha = Alpha::AsIs;

    static FrameLayout colour() { return FrameLayout{Channels::Colour, Alpha::AsIs}; }
    static FrameLayout everyChannel() { return FrameLayout{Channels::All, Alpha::AsIs}; }
    static FrameLayout premultiplied() { return FrameLayout{Channels::All, Alpha::Premultiplied}; }
};

// Where a picture lies in its frame: at (x, y) of a frame of frameWidth by frameHeight pixels; sides of 0
// make the picture a frame of its own.
struct FramePlace
{
    int x = 0;
    int y = 0;
    int frameWidth = 0;
    int frameHeight = 0;
};

// The part of a picture, in its own pixels, that the run of operations goes on with once the effect is done:
// a run of a part of a frame cuts the picture to what the next operation reads. Where the effect's last
// pass writes every pixel anyway, it writes that part alone into made, which saves the cut its copy.
struct FrameCut
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::unique_ptr<ToolkitImage> made;
};

// The smallest and the largest of some samples; empty (low above high) before any.
struct Range
{
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();

    bool empty() const { return !(low <= high); }
    void add(float value)
    {
        low = value < low ? value : low;
        high = value > high ? value : high;
    }
    void add(const Range& other)
    {
        low = other.low < low ? other.low : low;
        high = other.high > high ? other.high : high;
    }
    // Of n contiguous samples, in lanes the compiler keeps in vector registers.
    void add(const float* values, int n);
};

class EffectFrame
{
public:
    using TaskShared = EffectTaskShared;
    using Body = std::function<bool(EffectFrame& frame)>;

    // What a long band calls now and then to learn that the run is to stop: on the task's worker it polls
    // the task, elsewhere it reads what that poll found. A band that learns it returns at once.
    class BandPoll
    {
    public:
        explicit BandPoll(EffectFrame& frame) : m_frame(frame) {}
        bool stopped() const { return m_frame.pollFromBand(); }

    private:
        EffectFrame& m_frame;
    };
    // Runs on the items [first, last) of a pass.
    using BandWork = std::function<void(int first, int last, BandPoll& poll)>;

    // Runs the body on the picture in the layout, on the task's worker; true when the body answers true,
    // false when it answers false (interrupted). A failure of a band throws std::runtime_error with the
    // band's reason, which runFrame reports as the task's error. The task may be null (no interruption).
    // With a source (of the picture's sides and channels) the frame writes out of place, see above.
    // The effect, when given, is the one whose figures the run's statistics hold (wholeRange).
    // With a cut, a last pass that writes every pixel anyway (the layout undone, finishWith's stages) writes
    // the cut's part alone, into a picture of its own (FrameCut); the picture itself is left as that pass
    // found it.
    static bool run(ToolkitImage& picture, const TaskShared& task, FrameLayout layout, const Body& body,
                    const FramePlace& place = FramePlace(), const ToolkitImage* source = nullptr,
                    const NProcess::MOperation* effect = nullptr, FrameCut* cut = nullptr);

    int width() const { return m_width; }
    // The picture's channels.
    int channels() const { return static_cast<int>(m_image.spectrum()); }
    int height() const { return m_height; }
    // The whole frame's sides and where the picture's pixel (0, 0) lies in it.
    int frameWidth() const { return m_frameWidth; }
    int frameHeight() const { return m_frameHeight; }
    int originX() const { return m_originX; }
    int originY() const { return m_originY; }
    // The planes the passes work on: 3 in the colour layout, the channel count otherwise.
    int planeCount() const { return m_planeCount; }
    // Whether the picture has alpha (2 or 4 channels).
    bool hasAlpha() const { return m_alphaChannel >= 0; }
    // The toolkit picture itself, for a body that hands it to a routine of the toolkit between passes.
    ToolkitImage& toolkitPicture();

    // The planes of the picture in the frame's layout. Asking converts the layout (a grey copy, the
    // premultiplication) when no pass did yet; a failed conversion throws, which the frame reports.
    FramePlanes& picture();
    // Planes of the picture's size (count 0: as many as the picture's), their samples not set.
    FramePlanes newPlanes(int count = 0) const;
    // Makes the planes the picture's, copying them over where they cannot be swapped in. False when
    // interrupted or of other sides.
    bool replacePicture(FramePlanes& planes);

    // One pass over the picture that applies the stages to each run of a row in the order given; a stage
    // that is neutral (its isNeutral() answers true) is left out, and when every stage is, no pass runs and
    // the picture is not even converted. A stage is an object with
    //     bool isNeutral() const;
    //     void apply(const RowSpan& row) const;
    // that changes the samples of the span in place (PointStages.h has the common ones).
    template <class... Stages> bool points(const Stages&... stages);
    template <class... Stages> bool pointsOn(FramePlanes& planes, const Stages&... stages);
    // The body's last step: the same stages as points applies them, each row just before the frame turns
    // it back from its layout (the premultiplication divided out, the grey made again), in that one pass
    // instead of a pass of their own. Nothing of the picture may be read or written after it.
    template <class... Stages> bool finishWith(const Stages&... stages);

    // One pass that hands every run of every row of the planes to the kernel (void(const RowSpan&)), in
    // any order and on any thread; for work that is never neutral.
    template <class Kernel> bool rowsOf(const FramePlanes& planes, Kernel kernel);
    // One pass over the picture's planes in the layout a band of rows at a time: the kernel
    // (void(const FramePlanes& planes, int first, int last)) works on the rows [first, last) of every plane,
    // for work that carries something from row to row of a band.
    bool pictureRowBands(const std::function<void(const FramePlanes& planes, int first, int last)>& kernel);

    // The range of every sample of the planes, read in one pass.
    bool rangeOf(const FramePlanes& planes, Range& result);
    // A range the effect reads over its whole picture, as the whole frame has it: where the run gives the
    // effect its figures (the context's statistics, MRunStatistics: a run of a part of the frame, or of the
    // frame at another scale) the range becomes the next of them, in the order the body asks; otherwise
    // it stays as the body read it, and the figures of a whole frame are recorded for later runs. A body
    // that reads such a range answers readsWholeFigures, so that a run of a part without the figures hands
    // it the whole frame.
    void wholeRange(Range& range);
    // Whether the run only gathers the range its part hands to wholeRange for the whole frame's
    // (MRunStatistics::gather): then what the body makes after that is not used, and it may end there.
    // Known before the range is read, so that a body makes nothing it would not use.
    bool onlyGathers() const;
    // The same asked of the effect's run before it starts (its margin, regionMargin).
    static bool onlyGathers(const NProcess::MOperation& effect, const TaskShared& task);
    // The same for one figure of the whole picture (the steepest change a filter scales by).
    void wholeValue(float& value);
    // Whether the next `count` figures the body asks for are given (wholeRange takes two): a body may
    // then leave out reading its own.
    bool figuresGiven(std::size_t count) const
    {
        return m_givenFigures && m_nextFigure + count <= m_figures.size();
    }
    // One pass that gives each band a partial of its own (starting as initial), which the kernel
    // (void(const RowSpan&, T& partial)) updates from the runs of the band's rows, and then combines the
    // partials in band order with combine (void(T& result, const T& partial)), into result: the same at
    // any thread count. The kernel may change the samples too.
    template <class T, class Kernel, class Combine>
    bool reduceRows(const FramePlanes& planes, const T& initial, T& result, Kernel kernel, Combine combine);

    // One pass over the rows [0, height) in the bands of a row pass: kernel(y0, y1, partial) for the rows
    // y0 … y1 − 1 of each band with a partial of the band's own (starting as initial), the partials then
    // combined in band order as reduceRows combines them. For a band that hands what it made for one row on
    // to the next (the rows of an enlarged picture), or that works on rows of no planes.
    template <class T, class Kernel, class Combine>
    bool reduceBands(int height, const T& initial, T& result, Kernel kernel, Combine combine);

    // One pass that hands every run to the kernel (void(const RowSpan&)), which may change its samples, and
    // gives the range of every sample of the planes as the kernel leaves them.
    template <class Kernel> bool rowsWithRange(const FramePlanes& planes, Range& result, Kernel kernel);

    // The recursive Gaussian smoothing of every plane in place, along the rows and then along the
    // columns, the edges repeated; sigma in pixels, or minus a percentage of the frame's larger side; below
    // 0.1 nothing happens. before and after, when given, get the range of the planes before and after.
    bool blur(FramePlanes& planes, float sigma, Range* before = nullptr, Range* after = nullptr);
    // How far the smoothing of a sigma in pixels reaches, or most where it reaches further (a frame's larger
    // side: a margin that long takes the whole frame in): a part smoothed alone with this margin about it
    // is the whole frame smoothed, there, to the last bit (a zero's sign aside), its smallest floats beside
    // black included. Along each axis on its own, since the smoothing along the rows reads a sample's row
    // alone and that along the columns its column alone. 0 where nothing happens.
    static int smoothingReach(float sigma, int64_t most);
    // The same smoothing of the picture (blur(picture(), ...)), whose pass along the rows takes each band's
    // rows from the source and into the layout just before it smooths them, instead of a pass of their own.
    bool blurPicture(float sigma, Range* before = nullptr, Range* after = nullptr);
    // The same smoothing along one axis only, the rows or the columns; sigma in pixels, or minus a
    // percentage of the frame's side along that axis.
    enum class Axis { Rows, Columns };
    bool blurAlong(FramePlanes& planes, float sigma, Axis axis);
    // The mean of a box of size × size samples about every sample (the toolkit's box filter, along the rows
    // and then along the columns, the edges repeated), in place; a size of 1 or less changes nothing.
    bool boxMean(FramePlanes& planes, float size);

    // The smallest (or largest) sample of a box of side × side pixels about every pixel, in place, as the
    // toolkit's erosion (dilation) gives it: the box reaches side / 2 pixels right and down and the rest
    // left and up (for the largest, mirrored), cut at the picture's edges; a row (column) so short that the
    // box about its first pixel reaches its last but one takes the extremum of the whole row (column) at
    // every pixel. A side of less than 2 changes nothing.
    enum class Extremum { Smallest, Largest };
    bool boxExtremum(FramePlanes& planes, int side, Extremum which);

    // The median of a box of side × side samples about every sample of the source, the box reaching side / 2
    // samples right and down and the rest left and up, cut at the picture's edges, into the target (of the
    // source's sides); an even count gives the mean of its two middle values. A side of 0 or 1 copies the
    // source. sourceRange and targetRange, when given, get the ranges of the source and of the result.
    bool median(const FramePlanes& source, FramePlanes& target, int side, Range* sourceRange = nullptr,
                Range* targetRange = nullptr);

    // The source sampled at the absolute positions that a field gives (channel 0 the x, 1 the y), linearly
    // and with its edges repeated, as the toolkit's warp does, band by band into the rows of the target:
    // fieldOf(y0, y1) makes the positions of rows y0 … y1 − 1. The source must not be the target's samples.
    bool warpRows(const ToolkitImage& source, FramePlanes& target,
                  const std::function<ToolkitImage(int y0, int y1)>& fieldOf);

    // Hands each band of rows, copied with margin rows above and below (fewer at the picture's edges) into
    // a toolkit picture of one channel a plane, to the kernel, and copies the band's own rows back: for work
    // that the toolkit does on a whole picture (a colour-space conversion per pixel, a box extremum within
    // the margin), with the picture's row that is the copy's row 0. The kernel must keep the band's sides.
    bool toolkitRowBands(FramePlanes& planes, int margin,
                         const std::function<void(ToolkitImage& band, int top)>& kernel);
    // The same over the picture's planes without margin, reading the rows from the source where the frame
    // writes out of place.
    bool toolkitPictureBands(const std::function<void(ToolkitImage& band, int top)>& kernel);

    // Runs the work over the items [0, count) in bands of size items on the pool, the task's worker taking
    // part, checking for interruption before each band that worker takes; the building block of every pass,
    // for a pass of a kind of its own. Each item must be given to exactly one band without reading what
    // another writes. Counts as one pass over the pixels.
    bool runBands(int count, int size, const BandWork& work);
    // The rows of a band of a row pass: a height that depends on the picture's sides alone, or the one a
    // test set (NCore::BandSchedule).
    int bandRows() const;
    // The columns of a block of a column pass: as bandRows.
    int blockColumns() const;

private:
    EffectFrame(ToolkitImage& image, const TaskShared& task, FrameLayout layout, const FramePlace& place);

    // The planes in the layout, converting on first use; their samples may still be the source's to copy.
    FramePlanes& layoutPlanes();
    // With premultiplyLater, a premultiplied layout is left for the caller to make row by row
    // (premultiplyRows) before anything reads the planes.
    void ensureLayout(bool premultiplyLater = false);
    void premultiplyRows(int y0, int y1);
    // Copies the source into the picture where that is still to be done; throws when it cannot.
    void takeSource();
    // Copies every channel of the rows [y0, y1) from the source, for a pass that reads its rows no sooner.
    void takeSourceRows(int y0, int y1);
    // Whether a pass over the planes reads each band's rows from the source.
    bool readsSource(const FramePlanes& planes) const { return m_source && &planes == &m_planes; }
    // Undoes the conversion after the body's last pass: the grey back from its three planes, the
    // premultiplication divided out; with a cut, into the cut's picture.
    bool finish();
    bool finishInto(FrameCut& cut, const std::function<void(const RowSpan&)>& lastPoints);
    bool pollFromBand();
    void fail(const std::string& reason);
    bool forEachRow(const FramePlanes& planes, const std::function<void(const RowSpan&)>& kernel);
    // Bands of rows of the planes, each band's rows copied from the source first where the planes read it.
    bool bandsReadingSource(const FramePlanes& planes, const BandWork& work);
    RowSpan spanOf(const FramePlanes& planes, int x, int y, int width) const;
    // The same for blocks of whole columns, for work along the columns.
    bool toolkitColumnBlocks(FramePlanes& planes, const std::function<void(ToolkitImage& block)>& kernel);

    ToolkitImage& m_image;
    const ToolkitImage* m_source = nullptr;
    FrameCut* m_cut = nullptr;
    TaskShared m_task;
    FrameLayout m_layout;
    int m_width = 0;
    int m_height = 0;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    int m_originX = 0;
    int m_originY = 0;
    int m_planeCount = 0;
    int m_alphaChannel = -1;
    bool m_converted = false;
    bool m_greyCopy = false;
    bool m_premultiplied = false;
    // The stages finishWith leaves to the end of the run, for a row of the layout's planes.
    std::function<void(const RowSpan&)> m_lastPoints;
    FramePlanes m_planes;
    FramePlanes m_alpha;
    // The figures the run gives the effect, or those it reads of its own picture for later runs.
    MRunStatisticsShared m_statistics;
    const NProcess::MOperation* m_effect = nullptr;
    bool m_givenFigures = false;
    bool m_gathering = false;
    std::vector<double> m_figures;
    std::size_t m_nextFigure = 0;
    std::thread::id m_worker;
    std::atomic<bool> m_interrupted{false};
    std::atomic<bool> m_failed{false};
    std::mutex m_failureLock;
    std::string m_failure;
};

// Runs the body on the task's output image in the layout (EffectFrame::run); true at once when there is no
// image or it holds no sample. Nothing leaves: a band's failure, an error of the image toolkit, a failed
// allocation or any other exception becomes the task's error, naming the effect by its type's label, and
// the answer false.
bool runFrame(const NProcess::MOperation& effect, const EffectTaskShared& task, FrameLayout layout,
              const EffectFrame::Body& body);

template <class... Stages> bool EffectFrame::points(const Stages&... stages)
{
    const bool anyActive = (... || !stages.isNeutral());
    if (!anyActive)
        return true;
    return pointsOn(layoutPlanes(), stages...);
}

template <class... Stages> bool EffectFrame::pointsOn(FramePlanes& planes, const Stages&... stages)
{
    const std::array<bool, sizeof...(Stages)> active{{!stages.isNeutral()...}};
    if (std::none_of(active.begin(), active.end(), [](bool on) { return on; }))
        return true;
    return forEachRow(planes, [&](const RowSpan& row) {
        std::size_t stage = 0;
        ((active[stage++] ? stages.apply(row) : void()), ...);
    });
}

template <class... Stages> bool EffectFrame::finishWith(const Stages&... stages)
{
    const std::array<bool, sizeof...(Stages)> active{{!stages.isNeutral()...}};
    if (std::none_of(active.begin(), active.end(), [](bool on) { return on; }))
        return true;
    (void)layoutPlanes();
    m_lastPoints = [active, stages...](const RowSpan& row) {
        std::size_t stage = 0;
        ((active[stage++] ? stages.apply(row) : void()), ...);
    };
    return true;
}

template <class Kernel> bool EffectFrame::rowsOf(const FramePlanes& planes, Kernel kernel)
{
    return forEachRow(planes, [&](const RowSpan& row) { kernel(row); });
}

template <class T, class Kernel, class Combine>
bool EffectFrame::reduceBands(int height, const T& initial, T& result, Kernel kernel, Combine combine)
{
    if (height <= 0)
        return true;
    const int rows = bandRows();
    std::vector<T> partials(static_cast<std::size_t>((height + rows - 1) / rows), initial);
    if (!runBands(height, rows, [&](int first, int last, BandPoll&) {
            kernel(first, last, partials[static_cast<std::size_t>(first / rows)]);
        }))
        return false;
    for (const T& partial : partials)
        combine(result, partial);
    return true;
}

template <class T, class Kernel, class Combine>
bool EffectFrame::reduceRows(const FramePlanes& planes, const T& initial, T& result, Kernel kernel,
                             Combine combine)
{
    if (planes.empty())
        return true;
    return reduceBands(
        planes.height(), initial, result,
        [&](int first, int last, T& partial) {
            for (int y = first; y < last; ++y)
                kernel(spanOf(planes, 0, y, planes.width()), partial);
        },
        combine);
}

template <class Kernel>
bool EffectFrame::rowsWithRange(const FramePlanes& planes, Range& result, Kernel kernel)
{
    return reduceRows(
        planes, Range(), result,
        [&](const RowSpan& row, Range& partial) {
            kernel(row);
            for (int c = 0; c < row.count; ++c)
                partial.add(row[c], row.width);
        },
        [](Range& total, const Range& partial) { total.add(partial); });
}

// The parameter's value for the task's operation context, fetched afresh; the fallback when the effect
// holds no such parameter.
template <class P>
typename P::Value valueOf(const std::shared_ptr<P>& parameter, const EffectTaskShared& task,
                          typename P::Value fallback = typename P::Value())
{
    return parameter ? parameter->getValue(NProcess::MOperation::getOperationContext(task)) : fallback;
}

// |value| <= 0.001: an amount that leaves the image as it is.
bool aboutZero(double value);
// a and b within 0.001 of each other, absolutely or relative to the larger.
bool aboutEqual(double a, double b);

// A size in percent of the frame's width, in pixels of the processed frame. With the filter's switch
// ApplyToObjectLayer on inside an object layer, the percent is of the layer's width at the frame scale.
// Without an output image the value comes back as it is.
double scaleToImageWidth(const MImageFilter& filter, const EffectTaskShared& task, double percent);
// The same for a frame of those sides, asked before the run (regionMargin), when the task has no image.
double scaleToFrameWidth(const MImageFilter& filter, const EffectTaskShared& task,
                         const NCore::PixelRect& frame, double percent);

// A point in percent of the object layer's box (switch on, inside an object layer) as a point in percent of
// the frame; otherwise the point as it is.
NCore::Point2D toLayerPosition(const MImageFilter& filter, const EffectTaskShared& task,
                               const NCore::Point2D& percent);

// A centre as fractions of the image's width and height.
struct Centre
{
    float x;
    float y;
};

// The centre a filter's CenterX and CenterY give in percent (of the object layer's box, with the filter's
// switch on inside one), as fractions of the image.
Centre centreOf(const MImageFilter& filter, const EffectTaskShared& task, double percentX, double percentY);

// Runs the routine on the picture as colour and alpha: a picture of four channels itself, any other as a
// copy with its grey repeated and an opaque alpha where it has none, which then gets back its grey (the mean
// of the colour) and its own alpha.
bool onColourAndAlpha(ToolkitImage& pixels, const std::function<bool(ToolkitImage& rgba)>& routine);

} // namespace NImage
