// Objects that draw within a bound copy only that part of the frame into their drawing image and back:
// the frame they leave is the one a copy of the whole frame would have left, to the bit. Both draw in
// floats and leave what they do not draw on as it was.

#include "PaintTestSupport.h"

#include "ImageModel/MImageFileMedia.h"
#include "ImagePaint/MSolidBrush.h"
#include "ImagePaint/MSolidPen.h"
#include "ImagePaint/OImageFileObject.h"
#include "ImagePaint/OImageStar.h"
#include "ImagePaint/OImageText.h"
#include "ImagePaint/OImageVector.h"
#include "Reflection/ClassDefinition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace NImage;
using namespace PaintTest;

namespace {

// The same objects drawing as if they could reach anywhere in the frame.
class OTestWholeFrameStar : public OImageStar
{
    ZAVREK_CLASS(OTestWholeFrameStar, OImageStar, ZAVREK_NO_FIELDS)

public:
    // The margin is the one method replaced, so a frame that differs from the plain object's
    // points at how the region was bounded, not at how the star was painted. The negative value
    // lifts the bound, as it does in the three classes below.
    double contentMargin(const TaskShared&) override { return -1.0; }
};

class OTestWholeFrameText : public OImageText
{
    ZAVREK_CLASS(OTestWholeFrameText, OImageText, ZAVREK_NO_FIELDS)

public:
    double contentMargin(const TaskShared&) override { return -1.0; }
};

class OTestWholeFrameFile : public OImageFileObject
{
    ZAVREK_CLASS(OTestWholeFrameFile, OImageFileObject, ZAVREK_NO_FIELDS)

public:
    double contentMargin(const TaskShared&) override { return -1.0; }
};

class OTestWholeFrameVector : public OImageVector
{
    ZAVREK_CLASS(OTestWholeFrameVector, OImageVector, ZAVREK_NO_FIELDS)

public:
    double contentMargin(const TaskShared&) override { return -1.0; }
};

// The string repeats the parent named in the matching ZAVREK_CLASS line; the two have to be
// changed together.
ZAVREK_DEFINE_CLASS(OTestWholeFrameStar, "OImageStar", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(OTestWholeFrameVector, "OImageVector", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(OTestWholeFrameText, "OImageText", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(OTestWholeFrameFile, "OImageFileObject", ZAVREK_NO_FIELDS)

// A frame with fractions, values past 0 and 255, NaN and -0, which the copy into a Qt image rounds.
MImage::Shared unevenFrame(int channels)
{
    auto frame = makeImage(90, 60, channels, 0.0f);
    auto& pixels = pixelsOf(frame);
    // The whole part wraps at 300, so values run from -20 to 279.74. At x 10, y 4, channel 1 the
    // sum is 70 + 12 + 50 = 132, less 20 is 112, and 14 % 3 = 2 adds 0.74, giving 112.74.
    cimg_forXYC(pixels, x, y, c) pixels(x, y, 0, c) =
        float((x * 7 + y * 3 + c * 50) % 300) - 20.0f + 0.37f * float((x + y) % 3);
    // These three pixels are set after the fill, which would otherwise overwrite them.
    pixels(1, 1, 0, 0) = std::numeric_limits<float>::quiet_NaN();
    pixels(2, 1, 0, 0) = -0.0f;
    // A value halfway between two whole numbers shows a change in rounding direction.
    pixels(3, 1, 0, 0) = 0.5f;
    return frame;
}

// Compares bytes because float equality would fail on the NaN pixel even in identical frames, and
// would take -0 for 0. The size check comes first so that memcmp stays within both buffers; it
// compares the number of values, not width and height.
bool sameBits(const MImage::Shared& a, const MImage::Shared& b)
{
    const auto& left = pixelsOf(a);
    const auto& right = pixelsOf(b);
    return left.size() == right.size() &&
           std::memcmp(left.data(), right.data(), left.size() * sizeof(float)) == 0;
}

// Lays the object out in pixels: with the percentile flags off, x and y give its centre and w and
// h its full size, whatever the frame measures.
template <class T>
void place(const std::shared_ptr<T>& object, double x, double y, double w, double h, double rotate)
{
    object->getPosition()->setUsePercentileValue(false);
    object->getPosition()->setAbsoluteValue(NCore::Point2D{x, y});
    object->getSize()->setUsePercentileValue(false);
    object->getSize()->setAbsoluteValue(NCore::Point2D{w, h});
    object->getRotate()->setValue(rotate);
}

void styleStar(const std::shared_ptr<OImageStar>& star)
{
    star->getPointCnt()->setValue(5);
    star->getRadius()->setValue(30.0);
    // The index has to be chosen before the brush is fetched: getValue hands out the selected
    // entry, and the cast gives null for any entry that is not a solid brush.
    star->getFill()->setCurrentIndex(1);
    std::dynamic_pointer_cast<MSolidBrush>(star->getFill()->getValue(nullptr))
        ->getColor()
        ->setValue(NCore::RGBColor{200, 40, 10, 255});
    star->getOutline()->setCurrentIndex(1);
    const auto pen = std::dynamic_pointer_cast<MSolidPen>(star->getOutline()->getValue(nullptr));
    // Sharp tips with a thick pen reach furthest past the path.
    pen->getPenSize()->setValue(10.0);
    pen->getPenColor()->setValue(NCore::RGBColor{0, 90, 250, 255});
}

void styleText(const std::shared_ptr<OImageText>& text, bool fitted)
{
    // Slanted letters can lean past their advance width, and g and y hang below the baseline, so
    // the ink need not stay within the box the text is laid out in.
    text->getText()->setValue("<p style=\"font-size:30pt\"><i>Wf</i> gy</p>");
    text->getScaleToFit()->setValue(fitted);
    text->getBackground()->setCurrentIndex(1);
    std::dynamic_pointer_cast<MSolidBrush>(text->getBackground()->getValue(nullptr))
        ->getColor()
        ->setValue(NCore::RGBColor{10, 200, 120, 255});
}

} // namespace

TEST(DrawingRegion, BoundedObjectsLeaveTheFrameAWholeFrameCopyWouldLeave)
{
    (void)MImageFileMedia::Class();
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(QColor(250, 120, 0));
    const std::string picturePath = scratchPath("region-picture.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(picturePath), "PNG"));
    const std::string vectorPath = scratchPath("region-vector.svg");
    // The rectangle spans x -6 to 4 and y 14 to 26, past the left and bottom of the box. The
    // line's corner at x 30 is sharp: its half angle has a sine of about 0.141, so the miter is
    // 7.07 times the stroke width. That is below the limit of 10, so the corner is not cut off,
    // and its tip lies about 21 units further right, near x 51.
    ASSERT_TRUE(writeText(vectorPath,
                          "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 20 20'>"
                          "<rect x='-6' y='14' width='10' height='12' fill='#3060c0'/>"
                          "<polyline points='2,2 30,6 2,10' fill='none' stroke='#c03020' "
                          "stroke-width='6' stroke-linejoin='miter' stroke-miterlimit='10'/></svg>"));

    struct Case
    {
        const char* what;
        // In the 90 by 60 frame, a 30 by 30 box centred at 85, 5 covers x 70 to 100 and y -10 to
        // 20 before turning, so it crosses two edges. The centre 300, 200 is 210 pixels past the
        // right edge and 140 past the bottom, beyond the reach of tips and pen.
        double x, y, w, h, rotate;
    };
    // In the middle, turned; across the frame's corner; wholly outside it.
    const Case cases[] = {
        {"turned inside", 45, 30, 40, 24, 33},
        {"across the corner", 85, 5, 30, 30, -70},
        {"outside", 300, 200, 20, 20, 10},
    };
    for (const int channels : {3, 4}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", channels " + std::to_string(channels));
            const auto star = OImageStar::Create();
            const auto wholeStar = OTestWholeFrameStar::Create();
            // The casts give both pointers one type, which the braced list needs; the second
            // object still answers with its own contentMargin.
            for (const auto& s : {std::static_pointer_cast<OImageStar>(star),
                                  std::static_pointer_cast<OImageStar>(wholeStar)}) {
                place(s, c.x, c.y, c.w, c.h, c.rotate);
                styleStar(s);
            }
            std::vector<std::pair<NProcess::MOperation::Shared, NProcess::MOperation::Shared>> pairs{
                {star, wholeStar}};
            for (const bool fitted : {true, false}) {
                const auto text = OImageText::Create();
                const auto wholeText = OTestWholeFrameText::Create();
                for (const auto& t : {std::static_pointer_cast<OImageText>(text),
                                      std::static_pointer_cast<OImageText>(wholeText)}) {
                    place(t, c.x, c.y, c.w, c.h, c.rotate);
                    styleText(t, fitted);
                }
                pairs.emplace_back(text, wholeText);
            }
            // A drawing that reaches past its view box, with the sharp corner of a thick outline: at its own
            // size (larger than the box) and stretched to the box, mirrored.
            for (const bool fitted : {false, true}) {
                const auto vector = OImageVector::Create();
                const auto wholeVector = OTestWholeFrameVector::Create();
                for (const auto& v : {std::static_pointer_cast<OImageVector>(vector),
                                      std::static_pointer_cast<OImageVector>(wholeVector)}) {
                    place(v, c.x, c.y, c.w, c.h, c.rotate);
                    v->getVectorFile()->setValue(vectorPath);
                    v->getScaleToFit()->setValue(fitted);
                    v->getFlipX()->setValue(fitted);
                }
                pairs.emplace_back(vector, wholeVector);
            }
            // Image objects are laid straight into the frame in the normal blend, drawn through a deep
            // drawing image in another.
            for (const int blend : {0, 3}) {
                const auto file = OImageFileObject::Create();
                const auto wholeFile = OTestWholeFrameFile::Create();
                for (const auto& f : {std::static_pointer_cast<OImageFileObject>(file),
                                      std::static_pointer_cast<OImageFileObject>(wholeFile)}) {
                    place(f, c.x, c.y, c.w, c.h, c.rotate);
                    f->getImageFile()->setValue(picturePath);
                    f->getResize()->setValue("Stretch");
                    f->getBlend()->setCurrentIndex(static_cast<uint64_t>(blend));
                }
                pairs.emplace_back(file, wholeFile);
            }

            // The case is recognised by its label, so renaming it there means renaming it here.
            const bool outside = std::string(c.what) == "outside";
            for (std::size_t i = 0; i < pairs.size(); ++i) {
                // Painting changes the frame in place, so each object gets a newly built one with
                // the same starting bits.
                const auto bounded = unevenFrame(channels);
                const auto whole = unevenFrame(channels);
                ASSERT_TRUE(paintTask(pairs[i].first, bounded)->execute());
                ASSERT_TRUE(paintTask(pairs[i].second, whole)->execute());
                // The index follows the order of filling: 0 star, 1 fitted text, 2 unfitted text,
                // 3 vector at its own size, 4 vector stretched and mirrored, 5 image in the normal
                // blend, 6 image in blend 3.
                EXPECT_TRUE(sameBits(bounded, whole)) << "object " << i;
                // Without this check two objects that both drew nothing would pass. Outside the
                // frame every bit must survive, NaN and -0 included; in the other cases at least
                // one must change.
                EXPECT_EQ(sameBits(bounded, unevenFrame(channels)), outside)
                    << "object " << i << " changes only what it draws on";
            }
        }
    }
}
