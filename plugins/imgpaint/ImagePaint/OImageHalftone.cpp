/*
 * Redraws the output image in place as a grid of dots. drawHalftone renders one dot tile for each
 * level, shrinks the image to one pixel per cell, and finds the luma of those pixels with lumaOf.
 * It then floods the image with the background and stamps on each cell the tile that levelOf
 * picks, through drawDot. The shrunken copy must be taken before the flood, since it is the only
 * record of the picture left afterwards.
 */
#include "ImagePaint/OImageHalftone.h"
#include "ImagePaint/PreviewOutline.h"

#include "ImagePaint/MHalftoneBrush.h"
#include "ImagePaint/ObjectFields.h"
#include "ImagePaint/QImageConversion.h"
#include "Media/MImage.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Process/MTask.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MVersion.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace NImage {

using namespace NReflection;
using NMedia::ToolkitImage;
using NProcess::MBooleanParameter;
using NProcess::MDoubleParameter;
using NProcess::MGroupParameter;
using NProcess::MObjectChoiceParameter;

namespace {

void defineHalftoneFields(const std::shared_ptr<MType>& type)
{
    MObjectChoiceParameter::Class();
    MGroupParameter::Class();
    type->setDecoration(Attribute::InfoVersion, MVersion::Create(std::string("1.0.0")));
    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Half Tone")));
    type->setDecoration(Attribute::InfoDescription, MString::Create(std::string("Half Tone")));
    type->addBidirectionalAssociate(std::string("MImageDocument"));
    (void)ObjectFields::addField(type, "DotSize", "MDoubleParameter", &OImageHalftone::private_getDotSize,
                                 &OImageHalftone::private_setDotSize, "Dot Size", nullptr);
    (void)ObjectFields::addField(type, "Precision", "MDoubleParameter", &OImageHalftone::private_getPrecision,
                                 &OImageHalftone::private_setPrecision, "Precision", nullptr);
    (void)ObjectFields::addField(type, "Offset", "MDoubleParameter", &OImageHalftone::private_getOffset,
                                 &OImageHalftone::private_setOffset, "Offset", nullptr);
    (void)ObjectFields::addField(type, "ColorFromImage", "MBooleanParameter",
                                 &OImageHalftone::private_getColorFromImage,
                                 &OImageHalftone::private_setColorFromImage, std::string(), nullptr);
    // The group is made before DotShape, which is then added under it.
    auto group = ObjectFields::groupOf(type, "ShapeGroup", &OImageHalftone::private_getShapeGroup,
                                       &OImageHalftone::private_setShapeGroup, "Shape & Color");
    (void)ObjectFields::addField(type, "DotShape", "MObjectChoiceParameter",
                                 &OImageHalftone::private_getDotShape, &OImageHalftone::private_setDotShape,
                                 std::string(), group);
}

// Luma in the video range: black gives 16.5 and white about 235.6, not 0 and 255. The offset does
// no harm here, because levelOf ranks cells only against the lowest and highest luma found.
float lumaOf(float red, float green, float blue)
{
    const float y = (66.0f * red + 129.0f * green + 25.0f * blue + 128.0f) / 256.0f + 16.0f;
    return std::clamp(y, 0.0f, 255.0f);
}

// Draws the dot at (x0, y0) at the opacity: "over" onto a picture with alpha, weighted by the dot's alpha
// onto one without.
void drawDot(const ToolkitImage& dot, ToolkitImage& image, int x0, int y0, float opacity)
{
    const int channels = image.spectrum();
    const int colourChannels = std::min(3, channels);
    // Two channels are read as grey with alpha and four as colour with alpha; the alpha is the
    // last channel in both.
    const bool imageAlpha = channels == 2 || channels == 4;
    const int alphaChannel = channels - 1;
    // The loops start past the part of the dot that lies left of or above the image: with x0 at
    // -3, the first column read is 3. The other bounds cut it at the right and bottom edges.
    for (int y = std::max(0, -y0); y < dot.height() && y0 + y < image.height(); ++y)
        for (int x = std::max(0, -x0); x < dot.width() && x0 + x < image.width(); ++x) {
            const float b = opacity * dot(x, y, 0, 3) / 255.0f;
            if (b <= 0.0f)
                continue;
            const int ix = x0 + x;
            const int iy = y0 + y;
            const float a = imageAlpha ? image(ix, iy, 0, alphaChannel) / 255.0f : 1.0f;
            if (imageAlpha && a <= 0.0f) {
                for (int c = 0; c < colourChannels && c < alphaChannel; ++c)
                    image(ix, iy, 0, c) = dot(x, y, 0, c);
                image(ix, iy, 0, alphaChannel) = dot(x, y, 0, 3);
                continue;
            }
            // The resulting alpha. A dot at 0.5 over a pixel at 0.5 gives 0.5 * 0.5 + 0.5 = 0.75.
            // It cannot be zero, as b is above zero here, so the division below is defined.
            const float d = (1.0f - b) * a + b;
            const int colours = imageAlpha ? alphaChannel : channels;
            for (int c = 0; c < colours; ++c) {
                // An image with fewer than three channels gets the mean of the dot's red, green
                // and blue.
                const float dotValue = channels < 3
                                           ? (dot(x, y, 0, 0) + dot(x, y, 0, 1) + dot(x, y, 0, 2)) / 3.0f
                                           : dot(x, y, 0, std::min(c, 2));
                // Colours are stored without alpha multiplied in, hence the weighting by a and the
                // division by d. With b and a at 0.5, a dot value of 200 over 100 gives (100 + 25)
                // / 0.75, about 167. On an opaque pixel d is 1 and this is a plain mix.
                image(ix, iy, 0, c) = (b * dotValue + (1.0f - b) * image(ix, iy, 0, c) * a) / d;
            }
            if (imageAlpha)
                image(ix, iy, 0, alphaChannel) = d * 255.0f;
        }
}

} // namespace

ZAVREK_DEFINE_CLASS(OImageHalftone, "MImageFilter", ZAVREK_NO_FIELDS, defineHalftoneFields(type);)

ZAVREK_DEFINE_MEMBERS(OImageHalftone_MEMBERS, OImageHalftone)

bool OImageHalftone::initialize()
{
    MImageFilter::initialize();
    setDotSize(MDoubleParameter::Create("DotSize", 1.0, 0.1, 10.0, 0.1, false));
    setPrecision(MDoubleParameter::Create("Precision", 50.0, 1.0, 200.0, 1.0, false));
    setOffset(MDoubleParameter::Create("Offset", 0.0, -1.0, 1.0, 0.01, false));
    setColorFromImage(
        MBooleanParameter::Create("ColorFromImage", false, std::string("Use color from image")));
    setShapeGroup(MGroupParameter::Create("ShapeGroup", false));
    auto brushes = MObjectVector::Create();
    brushes->addItem(MHalftoneBrush::Create());
    setDotShape(MObjectChoiceParameter::Create("DotShape", 0, brushes, MObjectVector::Create()));
    return true;
}

// Scales the luma linearly so that the brightest cell lands exactly on levels - 1. With cells from
// 16 to 236 and 50 levels, a luma of 126 gives 110 * 49 / 220 = 24.5, which the caller truncates
// to 24.
float OImageHalftone::levelOf(float luma, float lowest, float highest, int levels)
{
    const float spread = highest - lowest;
    if (!(spread > 0.0f))
        return -1.0f;
    return (luma - lowest) * static_cast<float>(levels - 1) / spread;
}

bool OImageHalftone::doExecute(const TaskShared& task)
{
    return PreviewOutline::runCatching(task, [&] { return drawHalftone(task); });
}

bool OImageHalftone::drawHalftone(const TaskShared& task)
{
    const auto image = getOutputImage(task);
    if (!image || !image->getImage())
        return true;
    // Asked before the first pixel is written, so a task stopped here leaves the image as it was.
    if (PreviewOutline::interrupted(task))
        return false;
    auto& pixels = *static_cast<ToolkitImage*>(image->getImage());
    const int width = pixels.width();
    const int height = pixels.height();
    if (width <= 0 || height <= 0 || pixels.spectrum() <= 0)
        return true;
    const auto context = getOperationContext(task);
    const double dotSize = getDotSize() ? getDotSize()->getValue(context) : 1.0;
    const double precision = getPrecision() ? getPrecision()->getValue(context) : 50.0;
    const double offset = getOffset() ? getOffset()->getValue(context) : 0.0;
    const bool colourFromImage = getColorFromImage() ? getColorFromImage()->getValue(context) : false;
    const auto chosen = getDotShape() ? MShapeBrush::Cast(getDotShape()->getValue(context)) : nullptr;
    const auto brush = chosen ? MShapeBrush::Cast(chosen->duplicate(true)) : nullptr;
    // The code below uses these parameters without checking them again. A brush that lacks one
    // leaves the image unchanged and is not an error.
    if (!brush || !brush->getBgColor() || !brush->getColor() || !brush->getBgOpacity() ||
        !brush->getTextureSize() || !brush->getTextureSpacing())
        return true;

    // Read before the brush's background is cleared below. The tiles must carry the dot alone,
    // since the background is laid once over the whole image.
    const NCore::RGBColor bgColour = brush->getBgColor()->getValue(context);
    const double bgAlpha = brush->getBgOpacity()->getValue(context) * 255.0;
    // The dot's colour channels are overwritten cell by cell later, so only the tile's alpha
    // matters in this mode.
    if (colourFromImage)
        brush->getColor()->setValue(NCore::RGBColor{255, 255, 255, 255});
    brush->getBgColor()->setValue(NCore::RGBColor{0, 0, 0, 0});
    brush->getBgOpacity()->setValue(0.0);

    // Truncated to whole pixels and at least 1: a DotSize of 1 on an image 640 wide gives 6.4,
    // hence cells of 6. The height plays no part, which keeps the cells square.
    const int cell = std::max(1, static_cast<int>(std::trunc(dotSize / 100.0 * width)));
    // A fractional precision is rounded up, so 12.5 makes 13 levels.
    const int levels = std::clamp(static_cast<int>(std::ceil(precision)), 1, MaximumLevels);
    std::vector<ToolkitImage> dots;
    dots.reserve(static_cast<size_t>(levels));
    for (int i = 0; i < levels; ++i) {
        brush->getTextureSize()->setValue((1.0 - offset) * dotSize);
        // The spacing grows with the level, so later tiles hold smaller dots: with a precision of
        // 50, level 0 has none and level 25 has 50.
        brush->getTextureSpacing()->setValue(static_cast<float>(static_cast<double>(i) / precision) * 100.0);
        const QImage tile = brush->renderTile(width, task);
        auto buffer = NMedia::MImage::Create(1, 1, 1, 4);
        // A tile that fails to render is replaced by one transparent pixel, which drawDot skips.
        // Something must be added either way, because the tiles are looked up by level.
        if (tile.isNull() || !qImageToImage(tile.convertToFormat(QImage::Format_ARGB32), buffer) ||
            buffer->getSpectrum() != 4)
            dots.emplace_back(1, 1, 1, 4, 0.0f);
        else
            dots.push_back(*static_cast<ToolkitImage*>(buffer->getImage()));
    }

    // One more than the whole cells, so that a partly filled cell at the edge gets its dot: 640 /
    // 6 + 1 gives 107. When the width divides evenly, the extra column falls outside and drawDot
    // clips it.
    const int columns = static_cast<int>(std::trunc(static_cast<double>(width) / cell + 1));
    const int rows = static_cast<int>(std::trunc(static_cast<double>(height) / cell + 1));
    // One pixel per cell, by linear interpolation; -100 keeps the depth and the number of
    // channels.
    ToolkitImage cells = pixels.get_resize(columns, rows, -100, -100, 3);
    const int channels = cells.spectrum();
    // With one or two channels, red, green and blue all read channel 0.
    const auto colourAt = [&cells, channels](int k, int r, int c) {
        return std::clamp(cells(k, r, 0, channels >= 3 ? c : 0), 0.0f, 255.0f);
    };
    std::vector<float> lumas(static_cast<size_t>(columns) * rows);
    // The limits start reversed, so the first cell sets both.
    float lowest = 255.0f;
    float highest = 0.0f;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < columns; ++k) {
            const float y = lumaOf(colourAt(k, r, 0), colourAt(k, r, 1), colourAt(k, r, 2));
            lumas[static_cast<size_t>(r) * columns + k] = y;
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
        }

    const float background[4] = {static_cast<float>(bgColour.red), static_cast<float>(bgColour.green),
                                 static_cast<float>(bgColour.blue), static_cast<float>(bgAlpha)};
    // The background's opacity goes to the alpha channel if there is one. Grey images take the
    // mean of the three background colours.
    for (int c = 0; c < pixels.spectrum(); ++c) {
        float value = background[std::min(c, 2)];
        if (pixels.spectrum() < 3 && c == 0)
            value = (background[0] + background[1] + background[2]) / 3.0f;
        if ((pixels.spectrum() == 4 && c == 3) || (pixels.spectrum() == 2 && c == 1))
            value = background[3];
        pixels.get_shared_channel(c).fill(value);
    }
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < columns; ++k) {
            const float level = levelOf(lumas[static_cast<size_t>(r) * columns + k], lowest, highest, levels);
            const int n = static_cast<int>(std::trunc(level));
            // Cells of a uniform picture have level -1 and are passed over, so such a picture ends
            // as plain background.
            if (n < 0 || n >= levels)
                continue;
            // A copy, because colouring it below would otherwise change the tile for every later
            // cell of that level.
            ToolkitImage dot = dots[static_cast<size_t>(n)];
            if (colourFromImage)
                for (int c = 0; c < 3; ++c)
                    dot.get_shared_channel(c).fill(colourAt(k, r, c));
            // The dot fades with the cell's own alpha, so transparent parts of the picture get no
            // visible dots.
            const float opacity =
                channels == 4 || channels == 2 ? cells(k, r, 0, channels - 1) / 255.0f : 1.0f;
            // Centres the tile on the cell: with cells of 6, column 2 and a tile 5 wide, 12 + 3 -
            // 2 puts its left edge at 13.
            const int x0 = static_cast<int>(cell * k + cell / 2.0 - std::trunc(dot.width() / 2.0));
            const int y0 = static_cast<int>(cell * r + cell / 2.0 - std::trunc(dot.height() / 2.0));
            drawDot(dot, pixels, x0, y0, std::clamp(opacity, 0.0f, 1.0f));
        }
    return true;
}

} // namespace NImage
