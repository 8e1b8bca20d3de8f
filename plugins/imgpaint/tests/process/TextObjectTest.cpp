// The text object: its placeholders and font sizes, and the text and background it paints into frames.

#include "PaintStandIns.h"
#include "PaintTestSupport.h"

#include "Core/BandSchedule.h"
#include "ImagePaint/DrawnBandCache.h"
#include "ImagePaint/MSolidBrush.h"
#include "ImagePaint/OImageText.h"
#include "Model/MDocumentFrame.h"
#include "Process/MOperationContext.h"
#include "Process/MTaskController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace NImage;
using namespace PaintTest;

namespace {

// Builds a text whose position is the centre of its box: makeText(html, 100, 60, 160, 80) covers x
// from 20 to 180 and y from 20 to 100. The type is a template parameter so that the tests can give
// a reference text exactly the same values as the OImageText they compare with it.
template <class Text = OImageText>
std::shared_ptr<Text> makeText(const std::string& html, double x, double y, double w, double h)
{
    auto text = Text::Create();
    // Percentages are switched off for position and size, so the numbers passed in are taken as
    // pixels of the frame and the tests can state expected edges directly.
    text->getPosition()->setUsePercentileValue(false);
    text->getPosition()->setAbsoluteValue(NCore::Point2D{x, y});
    text->getSize()->setUsePercentileValue(false);
    text->getSize()->setAbsoluteValue(NCore::Point2D{w, h});
    text->getText()->setValue(html);
    return text;
}

// The box of the pixels that differ from white, or an empty rectangle.
QRect inkOf(const MImage::Shared& frame)
{
    // A pixel counts as ink once a single colour channel falls below 200, so faint edge smoothing
    // such as (230, 230, 230) is left out. Alpha is not looked at. This works only on frames that
    // start white, as those of render() do.
    const auto& pixels = pixelsOf(frame);
    // A null rectangle united with another gives the other one, so the first ink pixel starts the
    // box. QRect edges are inclusive: right() and bottom() name the last ink pixel.
    QRect ink;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            if (pixels(x, y, 0, 0) < 200.0f || pixels(x, y, 0, 1) < 200.0f || pixels(x, y, 0, 2) < 200.0f)
                ink = ink.united(QRect(x, y, 1, 1));
    return ink;
}

// Runs the object over a new white, opaque frame, so the ink found afterwards comes from this call
// alone. Pass 0 is the ordinary pass, and pass 1 is the one in which overlay texts draw. A failed
// execute() is reported but the frame is still returned, so the caller's own checks run as well.
MImage::Shared render(const NProcess::MOperation::Shared& object, int w, int h, uint64_t pass = 0)
{
    const auto frame = makeImage(w, h, 4, 255.0f);
    const auto task = paintTask(object, frame, 1.0f, pass);
    EXPECT_TRUE(task->execute());
    return frame;
}

// Two full-block characters make one solid area of ink, so its measured box shows the place and
// size of the text without the gaps that letters would leave.
const char* kBlackBlock = "<p style=\"font-size:40pt; color:#000000\">&#9608;&#9608;</p>";

} // namespace

TEST(TextObject, CaptureValuesAreWrittenWithOneDecimal)
{
    struct Case
    {
        float shutter;
        const char* text;
    };
    // Times below one second are written as a reciprocal, 1 / 0.004 = 250 giving "1/250.0", and
    // times from one second up as they are. Zero has no reciprocal and must come out as "0.0".
    for (const Case& c : {Case{0.004f, "1/250.0"}, Case{0.5f, "1/2.0"}, Case{2.0f, "2.0"}, Case{1.0f, "1.0"},
                          Case{0.0f, "0.0"}})
        EXPECT_EQ(OImageText::shutterText(c.shutter), c.text) << c.shutter;
    EXPECT_EQ(OImageText::oneDecimal(2.8f), "2.8");
    EXPECT_EQ(OImageText::oneDecimal(50.0f), "50.0");
    // The ampersand of the input is escaped once, while those brought in by the other replacements
    // must stay: "<" ends as "&lt;" and not as "&amp;lt;".
    EXPECT_EQ(OImageText::escapeHtml("<b>\"A&B\"</b>"), "&lt;b&gt;&quot;A&amp;B&quot;&lt;/b&gt;");
    // Only the closing line break is fixed here, not the wording of the time. The emptiness check
    // has to stop the test, since back() on an empty string is undefined.
    const std::string time = OImageText::timeText(0);
    ASSERT_FALSE(time.empty());
    EXPECT_EQ(time.back(), '\n');
}

TEST(TextObject, OnlyPointSizesWrittenTogetherAreScaled)
{
    struct Case
    {
        const char* in;
        double factor;
        const char* out;
    };
    // Sizes come back with two decimals: 12 * 0.5 gives "6.00" and 8.5 * 2 gives "17.00". The
    // second case shows that each size in a string is scaled, not just the first. A space after
    // the colon or a unit other than pt leaves the text as it was.
    const Case cases[] = {
        {"<span style=\"font-size:12pt\">a</span>", 0.5, "<span style=\"font-size:6.00pt\">a</span>"},
        {"font-size:12pt;font-size:8.5pt", 2.0, "font-size:24.00pt;font-size:17.00pt"},
        {"font-size: 12pt", 0.5, "font-size: 12pt"},
        {"font-size:12px", 0.5, "font-size:12px"},
        {"no sizes", 3.0, "no sizes"},
    };
    for (const auto& c : cases) {
        // scaleFontSizes changes its argument in place, so each case starts from its own string.
        QString text = QString::fromUtf8(c.in);
        OImageText::scaleFontSizes(text, c.factor);
        EXPECT_EQ(text.toStdString(), c.out);
    }
}

TEST(TextObject, PlaceholdersStayWithoutAnImageDocument)
{
    const auto text = makeText("", 50, 50, 100, 100);
    std::string plain = "no placeholder here";
    // The result is true when there is nothing to expand, even though the task has only a bare
    // image behind it.
    EXPECT_TRUE(text->expandPlaceholders(plain, paintTask(text, makeImage(4, 4, 4, 255.0f))));
    EXPECT_EQ(plain, "no placeholder here");
    std::string named = "@IMAGE_NAME@ @FILE_NAME@";
    // When the names cannot be filled in, the call returns false and the string keeps both
    // placeholders whole, with neither replaced nor blanked.
    EXPECT_FALSE(text->expandPlaceholders(named, paintTask(text, makeImage(4, 4, 4, 255.0f))));
    EXPECT_EQ(named, "@IMAGE_NAME@ @FILE_NAME@");
}

TEST(TextObject, FittedTextFillsTheMiddleOfItsBoxAndMirrors)
{
    // ScaleToFit is not set here, so the test also depends on fitting being the default.
    const auto text = makeText(kBlackBlock, 100, 60, 160, 80);
    text->getMargin()->setValue(10.0);
    const QRect ink = inkOf(render(text, 200, 120));
    ASSERT_FALSE(ink.isEmpty()) << "the text is drawn";
    // The box runs from (20, 20) to (180, 100); the fitted text keeps inside it, about its centre.
    EXPECT_GE(ink.left(), 20);
    EXPECT_LE(ink.right(), 180);
    EXPECT_GE(ink.top(), 20);
    EXPECT_LE(ink.bottom(), 100);
    // The middle of the ink may lie up to 6 pixels from the box centre (100, 60), since only the
    // rough centring matters and not the exact shape of the glyphs.
    EXPECT_NEAR((ink.left() + ink.right()) / 2.0, 100.0, 6.0);
    EXPECT_NEAR((ink.top() + ink.bottom()) / 2.0, 60.0, 6.0);

    // An overlay text draws in the overlay pass only.
    text->getOverlay()->setValue(true);
    // The same object is rendered in both passes, each time on a new frame, so the ink of one pass
    // cannot be mistaken for that of the other.
    EXPECT_TRUE(inkOf(render(text, 200, 120, 0)).isEmpty());
    EXPECT_FALSE(inkOf(render(text, 200, 120, 1)).isEmpty());
}

TEST(TextObject, WrappedTextStartsAtTheMarginAndKeepsItsSizeWithoutACanvas)
{
    // Without a known canvas the sizes are drawn as written: nothing is shrunk to 0.
    const auto text = makeText(kBlackBlock, 100, 60, 200, 120);
    // With fitting off the text is laid out from the margin at its written size. The box is the
    // whole 200 x 120 frame here, so the distances below are counted from the frame's edges.
    text->getScaleToFit()->setValue(false);
    text->getMargin()->setValue(10.0);
    const QRect ink = inkOf(render(text, 200, 120));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 20) << "a margin of 10 % of the 200-pixel width";
    // The top is held to the same 20 pixels as the left side, and not to 12, which would be 10 %
    // of the height.
    EXPECT_GE(ink.top(), 20);
    // The upper limit tells text that starts at the margin from text that is centred or pushed
    // further in.
    EXPECT_LE(ink.left(), 30);
    EXPECT_GT(ink.height(), 20) << "40pt stays 40pt";

    // Mirrored, the text starts from the right.
    text->getFlipX()->setValue(true);
    const QRect mirrored = inkOf(render(text, 200, 120));
    ASSERT_FALSE(mirrored.isEmpty());
    // The margin is now counted from the other side: 200 - 20 = 180 is the furthest the ink may
    // reach, and it has to come within 10 pixels of that.
    EXPECT_LE(mirrored.right(), 180);
    EXPECT_GE(mirrored.right(), 170);
}

TEST(TextObject, ABackgroundFillsTheBoxAndAnInterruptedTaskDrawsNoText)
{
    // The text is empty, so whatever changes in the frame is background. The box covers x 30 to 69
    // and y 40 to 59.
    const auto text = makeText("", 50, 50, 40, 20);
    // Index 1 has to select the solid brush: the cast below is dereferenced without a check and
    // would be null for another kind of brush.
    text->getBackground()->setCurrentIndex(1);
    std::dynamic_pointer_cast<MSolidBrush>(text->getBackground()->getValue(nullptr))
        ->getColor()
        ->setValue(NCore::RGBColor{0, 0, 255, 255});
    const auto frame = render(text, 100, 100);
    EXPECT_EQ(pixelsOf(frame)(30, 40, 0, 2), 255.0f);
    EXPECT_EQ(pixelsOf(frame)(30, 40, 0, 0), 0.0f);
    // (69, 59) is the last pixel inside the box and (71, 40) lies just outside it. Column 70 is
    // left unchecked, so the test does not settle how the edge itself is drawn.
    EXPECT_EQ(pixelsOf(frame)(69, 59, 0, 0), 0.0f);
    EXPECT_EQ(pixelsOf(frame)(71, 40, 0, 0), 255.0f);
    EXPECT_TRUE(text->hasBackground(nullptr));

    // "PreserveAspect" is offered only while "ScaleToFit" is on.
    const auto context = NProcess::MOperationContext::Create(text, nullptr, nullptr, nullptr);
    text->getScaleToFit()->setValue(false, context);
    // parameterChanged is called by hand after the value is set, and the enabled state is read
    // only after it. Going off and on again shows that the state follows in both directions.
    EXPECT_TRUE(text->parameterChanged(text->getScaleToFit(), context));
    EXPECT_FALSE(text->getPreserveAspect()->getIsEnabledValue());
    text->getScaleToFit()->setValue(true, context);
    EXPECT_TRUE(text->parameterChanged(text->getScaleToFit(), context));
    EXPECT_TRUE(text->getPreserveAspect()->getIsEnabledValue());
}

TEST(TextObject, UnturnedTextDrawsWithinItsBoxAsTextDrawnOverAllItCouldReach)
{
    struct Case
    {
        const char* name;
        const char* html;
        bool fitted;
        bool keepAspect;
        bool mirrored;
        bool background;
        bool overlay;
        double rotate;
        QRectF box;
    };
    const char* const word = "<p style=\"color:#102030\">TARNE</p>";
    const char* const overflowing =
        "<p style=\"font-size:30pt; color:#802010\">Words enough to run out of the "
        "bottom of their box, which cuts them there and draws nothing below it.</p>";
    // Each case changes what decides how far the drawing may reach: fitting, aspect, mirroring,
    // background, pass or rotation. The box with a background runs from x 560 to 760 in a frame
    // 640 wide, so its right part has to be cut off.
    const Case cases[] = {
        {"a fitted word", word, true, true, false, false, false, 0.0, QRectF(300, 200, 300, 200)},
        {"a stretched word, mirrored", word, true, false, true, false, false, 0.0, QRectF(300, 200, 500, 90)},
        {"wrapped words overflowing their box", overflowing, false, false, false, false, false, 0.0,
         QRectF(300, 200, 260, 120)},
        {"on a background, half out of the frame", word, true, true, false, true, false, 0.0,
         QRectF(560, 30, 200, 150)},
        {"an overlay", word, true, true, false, false, true, 0.0, QRectF(200, 220, 340, 160)},
        {"turned, which reaches as far as before", word, true, true, false, false, false, 25.0,
         QRectF(300, 200, 300, 200)},
    };
    for (const Case& c : cases) {
        // A generic lambda, because the two texts compared have different types. Both get the same
        // settings and the same picture, so only the area they draw over can make a difference.
        const auto frameOf = [&](const auto& text) {
            text->getScaleToFit()->setValue(c.fitted);
            text->getPreserveAspect()->setValue(c.keepAspect);
            text->getFlipX()->setValue(c.mirrored);
            text->getRotate()->setValue(c.rotate);
            text->getOverlay()->setValue(c.overlay);
            if (c.background) {
                text->getBackground()->setCurrentIndex(1);
                std::dynamic_pointer_cast<MSolidBrush>(text->getBackground()->getValue(nullptr))
                    ->getColor()
                    ->setValue(NCore::RGBColor{0, 90, 200, 255});
            }
            // The values end in .5 and vary with place and channel, so a pixel that is rounded or
            // shifted without need shows up. Pixel (10, 4) of channel 1 holds (10 + 4 * 3) % 250 +
            // 0.5 = 22.5.
            const auto frame = makeImage(640, 400, 4, [](int x, int y, int channel) {
                return channel == 3 ? 255.0f : static_cast<float>((x + y * (channel + 2)) % 250) + 0.5f;
            });
            // An overlay text must run in pass 1. In pass 0 it draws nothing, and the two frames
            // would be equal without testing anything.
            EXPECT_TRUE(paintTask(text, frame, 1.0f, c.overlay ? 1 : 0)->execute()) << c.name;
            return frame;
        };
        const QRectF& b = c.box;
        const auto tight = frameOf(makeText(c.html, b.center().x(), b.center().y(), b.width(), b.height()));
        const auto wide =
            frameOf(makeText<OTestWideText>(c.html, b.center().x(), b.center().y(), b.width(), b.height()));
        const auto& expected = pixelsOf(wide);
        const auto& actual = pixelsOf(tight);
        // A size mismatch has to stop the test, as memcmp below reads the same number of bytes
        // from both buffers.
        ASSERT_EQ(actual.size(), expected.size());
        EXPECT_EQ(std::memcmp(actual.data(), expected.data(), expected.size() * sizeof(float)), 0) << c.name;
    }
}

TEST(TextObject, FittedWordsAloneDrawOnlyWhereTheyLie)
{
    struct Case
    {
        const char* name;
        const char* html;
        bool background;
        double rotate;
        // Whether the drawing spans the box about the margin, or the words alone.
        bool wholeBox;
    };
    // One short line fitted into a tall box fills a thin strip across its middle.
    const QRectF box(100, 50, 400, 300);
    // The bounds may shrink to the words only when nothing else can be painted and the words are
    // already known. A background, a placeholder or a rotation each calls for at least the whole
    // box.
    const Case cases[] = {
        {"a fitted word", "<p>TARNE</p>", false, 0.0, false},
        {"on a background", "<p>TARNE</p>", true, 0.0, true},
        {"with a placeholder, which may change the words", "<p>@IMAGE_NAME@</p>", false, 0.0, true},
        {"turned", "<p>TARNE</p>", false, 30.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto text = makeText(c.html, box.center().x(), box.center().y(), box.width(), box.height());
        text->getRotate()->setValue(c.rotate);
        if (c.background)
            text->getBackground()->setCurrentIndex(1);
        const auto frame = makeImage(640, 400, 4, 255.0f);
        // The bounds are asked for without executing the task, with the full frame as the area
        // that may be drawn on.
        const QRect bounds = text->drawingBounds(paintTask(text, frame), QRect(0, 0, 640, 400));
        if (c.wholeBox) {
            // Only containment is required, so the bounds may reach beyond the box, as those of a
            // turned text can.
            EXPECT_TRUE(bounds.contains(box.toAlignedRect())) << bounds.height();
            continue;
        }
        // Two pixels of slack on each side leave room for rounding outwards and for smoothed
        // edges.
        EXPECT_TRUE(box.toAlignedRect().adjusted(-2, -2, 2, 2).contains(bounds));
        EXPECT_GT(bounds.width(), 2 * bounds.height()) << "a strip across the box";
        EXPECT_LT(bounds.height(), box.height() / 2);
        // Drawn on that part alone, the word is the word drawn over all the box could reach.
        const auto wide =
            makeText<OTestWideText>(c.html, box.center().x(), box.center().y(), box.width(), box.height());
        EXPECT_EQ(inkOf(render(text, 640, 400)), inkOf(render(wide, 640, 400)));
        // Two empty boxes would also compare equal, so the word must be shown to have been drawn
        // at all.
        EXPECT_FALSE(inkOf(render(text, 640, 400)).isEmpty());
    }
}

// A canvas keeps the words it drew in bands and lays them over the next picture under them: every render
// gives the words one painter draws on that picture, the first and the kept alike, over pictures with alpha,
// opaque and grey, and changed words, opacity or place are drawn anew; the pixels nothing is drawn on keep
// every bit. An export keeps nothing.
TEST(TextObject, WordsACanvasKeepsAreTheWordsOnePainterDrawsOnEachPicture)
{
    constexpr int w = 400;
    constexpr int h = 260;
    // Colours and alpha (the last channel of two or four) off the steps of 8 bits, another under each render.
    const auto pictureOf = [](int channels, int shift) {
        // Two or four channels mean that the last one is alpha, running from 40.25 to 239.25 and
        // so never fully clear or opaque. With shift 17, pixel (2, 1) has alpha (2 + 3 + 17) % 200
        // + 40.25 = 62.25 and, in channel 0, (6 + 7 + 17) % 251 = 30 plus the fraction.
        return makeImage(w, h, channels, [channels, shift](int x, int y, int channel) {
            return channels % 2 == 0 && channel == channels - 1
                       ? 40.0f + static_cast<float>((x + 3 * y + shift) % 200) + 0.25f
                       : static_cast<float>((x * (channel + 3) + y * 7 + shift) % 251) + 0.125f +
                             1.0f / 1024.0f;
        });
    };
    const auto run = [](const NProcess::MOperation::Shared& object, const MImage::Shared& frame,
                        bool canvas) {
        ImageOperationTest::TaskSettings settings;
        settings.frameScale = 1.0f;
        // This flag alone separates a canvas render, which may keep its words, from an export.
        settings.preview = canvas;
        EXPECT_TRUE(ImageOperationTest::operationTask(object, frame, settings)->execute());
    };
    const std::string red = "<p style=\"color:rgba(200,40,90,0.6)\">TARNE Wq</p>";
    const std::string green = "<p style=\"color:rgba(20,180,60,0.9)\">TARNE Wq</p>";
    struct Step
    {
        const char* name;
        int channels;
        const std::string* html;
        double opacity;
        double x;
    };
    // The order matters. Steps two to five repeat the words, opacity and place of the first over
    // other kinds of picture, so kept words can be used again. Each later step changes one of
    // those three, so using the words of the step before would give a wrong result.
    const Step steps[] = {
        {"drawn first, over a picture with alpha", 4, &red, 0.7, 200},
        {"kept, over another picture with alpha", 4, &red, 0.7, 200},
        {"kept, over an opaque picture", 3, &red, 0.7, 200},
        {"kept, over a grey picture", 1, &red, 0.7, 200},
        {"kept, over grey with alpha", 2, &red, 0.7, 200},
        {"other words", 4, &green, 0.7, 200},
        {"another opacity", 4, &green, 0.35, 200},
        {"another place", 3, &green, 0.35, 187.5},
    };
    // The cache is shared by the whole process, so what earlier tests left in it has to go before
    // the first step can count as drawn first.
    DrawnBandCache::shared().clear();
    int shift = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        shift += 17;
        // Each step makes new objects, so whatever is carried over from the step before comes from
        // the shared cache and not from the text itself.
        const auto words = makeText(*step.html, step.x, 130, 360, 200);
        const auto onePainter = makeText<OTestOnePainterText>(*step.html, step.x, 130, 360, 200);
        words->getOpacity()->setValue(step.opacity);
        onePainter->getOpacity()->setValue(step.opacity);
        const auto kept = pictureOf(step.channels, shift);
        run(words, kept, true);
        const auto expected = pictureOf(step.channels, shift);
        // The reference runs as an export, so it neither depends on words kept by the canvas nor
        // adds to them.
        run(onePainter, expected, false);
        // The picture depends only on the channel count and the shift, so a third call gives the
        // state before drawing.
        const auto untouched = pictureOf(step.channels, shift);
        int drawn = 0;
        int moved = 0;
        float largest = 0.0f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool changed = false;
                for (int c = 0; c < step.channels; ++c) {
                    const float got = pixelsOf(kept)(x, y, 0, c);
                    const float want = pixelsOf(expected)(x, y, 0, c);
                    const float was = pixelsOf(untouched)(x, y, 0, c);
                    largest = std::max(largest, std::abs(got - want));
                    changed = changed || want != was;
                    // Counts the values the reference left alone but the canvas render changed.
                    // The comparison is exact, as even a tiny rounding of an undrawn pixel counts.
                    moved += want == was && got != was ? 1 : 0;
                }
                drawn += changed ? 1 : 0;
            }
        // Guards against an empty comparison: at least 2001 of the 400 * 260 = 104000 pixels must
        // have changed.
        EXPECT_GT(drawn, 2000) << "the words are drawn";
        // Blending kept words may round differently from painting directly, so drawn pixels may
        // differ by up to 0.00255 on the scale of 255.
        EXPECT_LE(largest, 255.0f * 1e-5f);
        EXPECT_EQ(moved, 0);
        EXPECT_GT(DrawnBandCache::shared().keptBytes(), 0u);
    }
    // Emptied again, so that a count of zero after the export shows that the export itself stored
    // nothing.
    DrawnBandCache::shared().clear();
    run(makeText(red, 200, 130, 360, 200), pictureOf(4, 0), false);
    EXPECT_EQ(DrawnBandCache::shared().keptBytes(), 0u) << "an export keeps no words";
}

TEST(TextObject, APartOfTheFrameGetsTheWholeFramesTextThereAfterOtherDrawings)
{
    constexpr int w = 640;
    constexpr int h = 400;
    const auto picture = [](int x, int y, int channel) {
        return channel == 3 ? 96.0f + static_cast<float>((x + 2 * y) % 150)
                            : static_cast<float>((x * (channel + 3) + y * 5) % 253) + 0.5f;
    };
    const char* const html = "<p style=\"color:#203040\">TARNE</p>";
    // Every render gets a new text with the same values, so no state in the object links the whole
    // frame to its parts. The box covers x 70 to 590 and y 80 to 340.
    const auto makeWords = [&] { return makeText(html, 330, 210, 520, 260); };
    // One thread draws every band, in bands of a few rows: a band's memory holds what the one before it drew,
    // over other rows, other sides and other pictures.
    const NCore::BandSchedule::Override schedule({nullptr, 1, 13});
    // The reference is drawn before any other words, so nothing drawn later in this test can have
    // affected it.
    const auto whole = makeImage(w, h, 4, picture);
    ASSERT_TRUE(paintTask(makeWords(), whole)->execute());
    // Parts across the words' middle, over their edge and the frame's, and of a single row; each after
    // words of another size and colour over a part of another place.
    const QRect parts[] = {{250, 150, 160, 90}, {0, 0, 120, 170}, {520, 260, 120, 140}, {91, 203, 470, 1}};
    for (const QRect& part : parts) {
        SCOPED_TRACE(std::to_string(part.x()) + ", " + std::to_string(part.y()) + ", " +
                     std::to_string(part.width()) + " x " + std::to_string(part.height()));
        const auto other = makeImage(w, h, 4, 0.0f);
        const auto otherPart =
            MImage::CreateFramePart(other, NCore::PixelRect{part.y() % 50, part.x() % 70, 300, 200});
        ASSERT_TRUE(otherPart);
        // This drawing is never compared. It runs between the reference and the part so that
        // memory used again holds foreign words, which would show in the part if they were not
        // cleared.
        ASSERT_TRUE(paintTask(makeText("<p style=\"color:#f0e0d0\">Wq</p>", 300, 200, 600, 380), otherPart)
                        ->execute());
        // The part is cut from a full frame holding the same picture as the reference, so the
        // background under the words matches at each pixel.
        const auto frame = makeImage(w, h, 4, picture);
        const auto drawn =
            MImage::CreateFramePart(frame, NCore::PixelRect{part.x(), part.y(), part.width(), part.height()});
        ASSERT_TRUE(drawn);
        ASSERT_TRUE(paintTask(makeWords(), drawn)->execute());
        // The part counts its pixels from its own corner: in the first part, (0, 0) is compared
        // with (250, 150) of the whole frame. Equality is exact, so a text laid out to fit the
        // part instead of the frame would fail.
        int differing = 0;
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                for (int c = 0; c < 4; ++c)
                    differing +=
                        pixelsOf(drawn)(x, y, 0, c) != pixelsOf(whole)(x + part.x(), y + part.y(), 0, c);
        EXPECT_EQ(differing, 0);
    }
}
