#include "ImageEffect/OImageTwirl.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PolarResampling.h"
#include "ImageEffect/WarpPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageTwirl, "MImageFilter", OImageTwirl_PARAMETERS,
                     EffectDefinition::effect(type, "Twirl", "Twirl");)

namespace {

// The sample position moved by the offset, taken round a period of n samples into 0 up to n; an offset
// that is not finite moves nothing.
double wrappedPosition(int position, float offset, double n)
{
    const double moved = double(position) + (std::isfinite(offset) ? double(offset) : 0.0);
    const double turned = moved - std::floor(moved / n) * n;
    return turned >= 0.0 && turned < n ? turned : 0.0;
}

// The twirl is three resamplings, each linear: the picture into polar form (columns the radius, rows the
// angle), each column of that turned along the angle by its index times the amount, round the circle, and
// the turned polar picture back. As three passes they would write and read two frames of their own; here
// each tile of the result works out the samples of the two polar pictures it reads, with the arithmetic
// of those passes, in memory of its own: the same picture in one pass.
class TwirlTiles
{
public:
    // The source's pixels with their planes together (plane after plane in each pixel, a row of the
    // target's width after the other), the target the planes written.
    TwirlTiles(const float* source, const FramePlanes& target, float cx, float cy, float amount)
        : m_source(source), m_target(target), m_width(target.width()), m_height(target.height()),
          m_planes(target.count()), m_cx(cx), m_cy(cy), m_amount(amount),
          m_polarPoints(m_width, m_height, cx, cy, 1)
    {
    }

    // The side of the tiles a band is cut into; a tile whose turned samples would take more than
    // MostTurned is cut into four (near the centre, where a tile's pixels look in every direction).
    static constexpr int TileSide = 128;
    static constexpr std::size_t MostTurned = std::size_t(TileSide) * TileSide * 4;

    // What one band works with, kept from tile to tile.
    struct Scratch
    {
        std::vector<float> xs;
        std::vector<float> ys;
        std::vector<RepeatedTap> taps;
        // The polar samples of each turned column, from the first row it needs on.
        std::vector<float> polar;
        std::vector<long> firstPolar;
        // The columns in the order of their first rows.
        std::vector<int> order;
        std::vector<float> turned;
    };

    // The pixels [x0, x1) x [y0, y1) of the target.
    void tile(Scratch& s, int x0, int x1, int y0, int y1) const
    {
        const int across = x1 - x0;
        const auto count = static_cast<std::size_t>(across) * static_cast<std::size_t>(y1 - y0);
        s.xs.resize(count);
        s.ys.resize(count);
        s.taps.resize(count);
        for (int y = y0; y < y1; ++y) {
            const auto row = static_cast<std::size_t>(y - y0) * static_cast<std::size_t>(across);
            fromPolarSpan(m_width, m_height, m_cx, m_cy, 1, x0, x1, y, s.xs.data() + row, s.ys.data() + row);
        }
        for (std::size_t k = 0; k < count; ++k)
            s.taps[k] = repeatedTap(s.xs[k], s.ys[k], m_width, m_height);

        // The turned samples the tile reads: its columns, and its rows taken round the circle when that makes
        // them fewer (a tile astride the angle where the rows begin again).
        unsigned firstColumn = s.taps[0].x0;
        unsigned lastColumn = s.taps[0].x1;
        int low = m_height;
        int high = -1;
        int lowRound = 2 * m_height;
        int highRound = -1;
        for (std::size_t k = 0; k < count; ++k) {
            const RepeatedTap& tap = s.taps[k];
            firstColumn = std::min(firstColumn, tap.x0);
            lastColumn = std::max(lastColumn, tap.x1);
            for (const unsigned row : {tap.y0, tap.y1}) {
                const int plain = int(row);
                const int round = roundRow(plain);
                low = std::min(low, plain);
                high = std::max(high, plain);
                lowRound = std::min(lowRound, round);
                highRound = std::max(highRound, round);
            }
        }
        const bool roundTheCircle = highRound - lowRound < high - low;
        const int firstRow = roundTheCircle ? lowRound : low;
        const int rows = (roundTheCircle ? highRound : high) - firstRow + 1;
        const int columns = int(lastColumn - firstColumn) + 1;
        if (static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) > MostTurned &&
            (across > 1 || y1 - y0 > 1)) {
            const int xm = x0 + std::max(1, across / 2);
            const int ym = y0 + std::max(1, (y1 - y0) / 2);
            for (const auto& [a, b] : {std::pair{x0, xm}, std::pair{xm, x1}})
                for (const auto& [c, d] : {std::pair{y0, ym}, std::pair{ym, y1}})
                    if (a < b && c < d)
                        tile(s, a, b, c, d);
            return;
        }

        const PolarSpan span = polarSamples(s, int(firstColumn), columns, firstRow, rows);
        s.turned.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) *
                        static_cast<std::size_t>(m_planes));
        for (int i = 0; i < columns; ++i)
            turnColumn(s, span, i, int(firstColumn) + i, firstRow, rows,
                       s.turned.data() + static_cast<std::size_t>(i) * rows * m_planes);

        const auto at = [&](unsigned column, unsigned row) {
            const int kept = roundTheCircle ? roundRow(int(row)) : int(row);
            return s.turned.data() +
                   (static_cast<std::size_t>(column - firstColumn) * rows + std::size_t(kept - firstRow)) *
                       m_planes;
        };
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const RepeatedTap& tap =
                    s.taps[static_cast<std::size_t>(y - y0) * static_cast<std::size_t>(across) +
                           static_cast<std::size_t>(x - x0)];
                const float* cc = at(tap.x0, tap.y0);
                const float* nc = at(tap.x1, tap.y0);
                const float* cn = at(tap.x0, tap.y1);
                const float* nn = at(tap.x1, tap.y1);
                for (int c = 0; c < m_planes; ++c)
                    m_target.row(c, y)[x] = toolkitBlend(cc[c], nc[c], cn[c], nn[c], tap.dx, tap.dy);
            }
    }

private:
    // The polar samples a tile's turned columns read, per column from its first polar row on (counted on
    // past the last row and before the first, round the circle), the same number of rows for every column.
    struct PolarSpan
    {
        int rows;
        // Whether each column holds the whole circle, row for row.
        bool whole;
    };

    // The rows of the upper half of the polar picture counted on after its last, for the rows of a tile that
    // lies astride its first row.
    int roundRow(int row) const { return row < m_height / 2 ? row + m_height : row; }

    int withinCircle(long row) const
    {
        const long turned = row % m_height;
        return static_cast<int>(turned < 0 ? turned + m_height : turned);
    }

    // Works out the polar samples that turned rows firstRow ... firstRow + rows - 1 of the columns read: for
    // each column the rows its turn moves them to, with a row to spare on either side for the rounding of
    // the turned position. They are worked out ray by ray (one polar row after the other, each across the
    // columns that read it), so that neighbouring samples read neighbouring pixels of the picture.
    PolarSpan polarSamples(Scratch& s, int firstColumn, int columns, int firstRow, int rows) const
    {
        PolarSpan span{rows + 3, false};
        if (span.rows >= m_height)
            span = PolarSpan{m_height, true};
        s.polar.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(span.rows) *
                       static_cast<std::size_t>(m_planes));
        s.firstPolar.resize(static_cast<std::size_t>(columns));
        s.order.resize(static_cast<std::size_t>(columns));
        for (int i = 0; i < columns; ++i) {
            const double turn = double(float(firstColumn + i) * m_amount);
            s.firstPolar[std::size_t(i)] =
                span.whole ? 0 : static_cast<long>(std::floor(firstRow + turn)) - 1;
            s.order[std::size_t(i)] = i;
        }
        // The turn grows (or shrinks) with the column, and so does each column's first row: the columns that
        // read a polar row are the ones in a stretch of this order, which moves on as the row does.
        std::stable_sort(s.order.begin(), s.order.end(), [&](int a, int b) {
            return s.firstPolar[std::size_t(a)] < s.firstPolar[std::size_t(b)];
        });
        const long top = s.firstPolar[std::size_t(s.order.front())];
        const long bottom = s.firstPolar[std::size_t(s.order.back())] + span.rows;
        std::size_t begin = 0;
        std::size_t end = 0;
        for (long row = top; row < bottom; ++row) {
            while (end < s.order.size() && s.firstPolar[std::size_t(s.order[end])] <= row)
                ++end;
            while (begin < end && s.firstPolar[std::size_t(s.order[begin])] + span.rows <= row)
                ++begin;
            const int within = withinCircle(row);
            for (std::size_t k = begin; k < end; ++k) {
                const int i = s.order[k];
                const long kept = row - s.firstPolar[std::size_t(i)];
                polarSample(firstColumn + i, within,
                            s.polar.data() +
                                (static_cast<std::size_t>(i) * span.rows + std::size_t(kept)) * m_planes);
            }
        }
        return span;
    }

    // Rows firstRow ... firstRow + rows - 1 (taken within the picture) of the turned column, its planes
    // together, into out: each the column's polar samples at the row moved by the column's turn.
    void turnColumn(const Scratch& s, const PolarSpan& span, int index, int column, int firstRow, int rows,
                    float* out) const
    {
        const float turn = float(column) * m_amount;
        const float* polar = s.polar.data() + static_cast<std::size_t>(index) * span.rows * m_planes;
        const long first = s.firstPolar[std::size_t(index)];
        float upperOwn[MaxPlanes];
        float lowerOwn[MaxPlanes];
        const auto sample = [&](int row, float* own) -> const float* {
            const int kept = span.whole ? row : withinCircle(long(row) - first);
            if (kept < span.rows)
                return polar + static_cast<std::size_t>(kept) * m_planes;
            // Not among the rows worked out: a rounding the spare rows did not foresee.
            polarSample(column, row, own);
            return own;
        };
        for (int r = 0; r < rows; ++r) {
            const int row = firstRow + r >= m_height ? firstRow + r - m_height : firstRow + r;
            const WrappedTap down =
                wrappedTap(static_cast<float>(wrappedPosition(row, turn, m_height)), m_height);
            // The turn moves along the angle alone: across, the sample is the column's own.
            const float* upper = sample(down.at, upperOwn);
            const float* lower = sample(down.next, lowerOwn);
            float* turned = out + static_cast<std::size_t>(r) * m_planes;
            for (int c = 0; c < m_planes; ++c)
                turned[c] = upper[c] + (lower[c] - upper[c]) * down.weight;
        }
    }

    // The planes of the polar picture at the column and row, into out.
    void polarSample(int column, int row, float* out) const
    {
        float px = 0.0f;
        float py = 0.0f;
        m_polarPoints.at(column, row, px, py);
        const RepeatedTap tap = repeatedTap(px, py, m_width, m_height);
        const std::size_t stride = std::size_t(m_width) * m_planes;
        const float* top = m_source + tap.y0 * stride;
        const float* bottom = m_source + tap.y1 * stride;
        const std::size_t left = std::size_t(tap.x0) * m_planes;
        const std::size_t right = std::size_t(tap.x1) * m_planes;
        for (int c = 0; c < m_planes; ++c)
            out[c] = toolkitBlend(top[left + c], top[right + c], bottom[left + c], bottom[right + c], tap.dx,
                                  tap.dy);
    }

    const float* m_source;
    const FramePlanes& m_target;
    const int m_width;
    const int m_height;
    const int m_planes;
    const float m_cx;
    const float m_cy;
    const float m_amount;
    const PolarPoints m_polarPoints;
};

} // namespace

bool OImageTwirl::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const auto amount = static_cast<float>(p.Amount);
        if (aboutZero(double(amount)))
            return true;
        const auto centre = toLayerPosition(*this, task, NCore::Point2D{p.CenterX, p.CenterY});
        const auto cx = static_cast<float>(centre.x / 100.0);
        const auto cy = static_cast<float>(centre.y / 100.0);
        // The picture is read at scattered points, each in every plane: with its planes together a point is
        // read from two rows of memory rather than two of each plane, and the turned picture is written into
        // the picture's own planes.
        FramePlanes& picture = frame.picture();
        const int planes = picture.count();
        FramePlanes together = FramePlanes::allocate(frame.width() * planes, frame.height(), 1);
        if (!frame.rowsOf(picture, [&](const RowSpan& row) {
                float* out = together.row(0, row.y) + std::size_t(row.x) * planes;
                for (int x = 0; x < row.width; ++x)
                    for (int c = 0; c < planes; ++c)
                        out[std::size_t(x) * planes + c] = row[c][x];
            }))
            return false;
        const TwirlTiles tiles(together.data(0), picture, cx, cy, amount);
        const int side = TwirlTiles::TileSide;
        const int across = (frame.width() + side - 1) / side;
        const int down = (frame.height() + side - 1) / side;
        return frame.runBands(across * down, std::max(1, across / 4),
                              [&](int first, int last, EffectFrame::BandPoll&) {
                                  TwirlTiles::Scratch scratch;
                                  for (int t = first; t < last; ++t) {
                                      const int x0 = t % across * side;
                                      const int y0 = t / across * side;
                                      tiles.tile(scratch, x0, std::min(frame.width(), x0 + side), y0,
                                                 std::min(frame.height(), y0 + side));
                                  }
                              });
    });
}

} // namespace NImage
