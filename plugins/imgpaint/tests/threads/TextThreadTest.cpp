// Text drawn by workers of a pool: a worker keeps the fonts and glyphs of what it drew before, which must not
// change a pixel of the text it draws next.

#include "PaintStandIns.h"
#include "PaintTestSupport.h"

#include "Core/ThreadPool.h"
#include "ImagePaint/DrawnBandCache.h"
#include "ImagePaint/OImageText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

using namespace NImage;
using namespace PaintTest;

namespace {

std::shared_ptr<OImageText> makeThreadText(const std::string& html, const QRectF& box)
{
    auto text = OImageText::Create();
    place(text, box.center().x(), box.center().y(), box.width(), box.height());
    text->getText()->setValue(html);
    return text;
}

// A picture whose values vary, with alpha, so that every blend reads what lies under the text.
MImage::Shared pictureUnderText(int w, int h)
{
    return makeImage(w, h, 4, [](int x, int y, int channel) {
        return channel == 3 ? 128.0f + static_cast<float>((x * 3 + y) % 128)
                            : static_cast<float>((x * (channel + 1) + y * 7) % 256) + 0.25f;
    });
}

MImage::Shared drawText(const std::shared_ptr<OImageText>& text, int w, int h)
{
    const auto frame = pictureUnderText(w, h);
    EXPECT_TRUE(paintTask(text, frame)->execute());
    return frame;
}

// Runs the work on a thread of its own, which has drawn no text before.
template <class Work> void onFreshThread(Work&& work)
{
    std::thread thread(std::forward<Work>(work));
    thread.join();
}

std::string sized(const char* words, double points, bool bold = false)
{
    return "<p style=\"font-size:" + std::to_string(points) + "pt; color:#181410" +
           (bold ? "; font-weight:bold" : "") + "\">" + words + "</p>";
}

// Draws what a worker may have drawn for other layers or at other view scales: words at many point
// sizes, plain and bold, and the text itself in boxes of many sizes; of each, one in `every` from the
// `first` on.
void drawOtherSizes(const std::string& html, int w, int h, size_t first = 0, size_t every = 1)
{
    const double points[] = {7.0, 11.0, 16.5, 24.0, 37.0, 61.0, 96.0};
    for (size_t i = first % every; i < std::size(points); i += every)
        for (const bool bold : {false, true}) {
            auto other = makeThreadText(sized("Harbour TARNE quiet water 1/250", points[i], bold),
                                        QRectF(0, 0, w - 10, h - 10));
            other->getScaleToFit()->setValue(false);
            (void)drawText(other, w, h);
        }
    const double widths[] = {60.0, 93.0, 140.0, 201.0, 290.0, 380.0, 470.0};
    for (size_t i = first % every; i < std::size(widths); i += every)
        (void)drawText(makeThreadText(html, QRectF(5, 5, widths[i], widths[i] / 3)), w, h);
}

// The number of values that differ, and by how much at most.
std::string differences(const MImage::Shared& expected, const MImage::Shared& actual)
{
    const auto& a = pixelsOf(expected);
    const auto& b = pixelsOf(actual);
    if (a.size() != b.size())
        return "sizes differ";
    int differing = 0;
    float most = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        if (a.data()[i] != b.data()[i]) {
            ++differing;
            most = std::max(most, std::abs(a.data()[i] - b.data()[i]));
        }
    return differing == 0 ? std::string("same")
                          : std::to_string(differing) + " values differ, by up to " + std::to_string(most);
}

} // namespace

TEST(TextObject, DrawsTheSamePixelsOnEveryThreadWhateverItDrewBefore)
{
    struct Case
    {
        const char* name;
        std::string html;
        bool fitted;
        double rotate;
        QRectF box;
    };
    // Small text comes from the glyph cache, large text is drawn as outlines.
    const Case cases[] = {
        {"a small fitted word", sized("Harbour at dusk", 12), true, 0.0, QRectF(40, 30, 120, 24)},
        {"a large fitted word", sized("TARNE", 12), true, 0.0, QRectF(20, 20, 420, 150)},
        {"wrapped words at their own size", sized("Quiet water, gulls over the jetty at seven", 14), false,
         0.0, QRectF(10, 10, 300, 160)},
        {"a bold word turned", sized("Focus 1/250", 20, true), true, 17.0, QRectF(60, 40, 300, 120)},
    };
    constexpr int w = 480;
    constexpr int h = 220;
    for (const Case& c : cases) {
        const auto drawCase = [&c] {
            const auto text = makeThreadText(c.html, c.box);
            text->getScaleToFit()->setValue(c.fitted);
            text->getRotate()->setValue(c.rotate);
            return drawText(text, w, h);
        };
        MImage::Shared fresh;
        onFreshThread([&] { fresh = drawCase(); });
        MImage::Shared after;
        onFreshThread([&] {
            drawOtherSizes(c.html, w, h);
            after = drawCase();
        });
        ASSERT_TRUE(fresh && after);
        EXPECT_EQ(differences(fresh, after), "same") << c.name << ", on a thread that drew other sizes";

        // Workers of a pool, each with a history of its own, drawing the text at once.
        constexpr int kDrawings = 4;
        std::vector<MImage::Shared> pooled(kDrawings);
        NCore::ThreadPool pool(3);
        const auto run = pool.runBands(
            kDrawings,
            [&](int first, int last) {
                for (int i = first; i < last; ++i) {
                    drawOtherSizes(c.html, w, h, static_cast<size_t>(i), 3);
                    pooled[i] = drawCase();
                }
            },
            {}, 1);
        EXPECT_TRUE(run.completed) << c.name;
        for (int i = 0; i < kDrawings; ++i) {
            ASSERT_TRUE(pooled[i]);
            EXPECT_EQ(differences(fresh, pooled[i]), "same") << c.name << ", drawing " << i << " on the pool";
        }
    }
}

// Renders of a canvas side by side share the words they keep: each lays the same pixels over its picture
// whether it drew the words, found them kept by another or drew them again after they were let go.
TEST(TextObject, WordsKeptForACanvasAreTheSameForEveryRenderSideBySide)
{
    constexpr int w = 480;
    constexpr int h = 300;
    const auto text = makeThreadText(sized("Harbour TARNE", 30), QRectF(20, 20, 440, 260));
    const auto canvasRender = [&] {
        const auto frame = pictureUnderText(w, h);
        ImageOperationTest::TaskSettings settings;
        settings.frameScale = 1.0f;
        settings.preview = true;
        EXPECT_TRUE(ImageOperationTest::operationTask(text, frame, settings)->execute());
        return frame;
    };
    DrawnBandCache::shared().clear();
    const auto first = canvasRender();
    constexpr int kRenders = 12;
    std::vector<MImage::Shared> renders(kRenders);
    NCore::ThreadPool pool(4);
    const auto run = pool.runBands(
        kRenders,
        [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                if (i % 5 == 4)
                    DrawnBandCache::shared().clear();
                renders[static_cast<size_t>(i)] = canvasRender();
            }
        },
        {}, 1);
    EXPECT_TRUE(run.completed);
    for (int i = 0; i < kRenders; ++i) {
        ASSERT_TRUE(renders[static_cast<size_t>(i)]);
        EXPECT_EQ(differences(first, renders[static_cast<size_t>(i)]), "same") << "render " << i;
    }
}
