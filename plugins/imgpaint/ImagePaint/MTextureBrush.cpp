/*
 * Turns a picture file into a brush texture for a box of a given size. getBrush asks
 * renderTexture, which reads the parameters and, by the file's extension, takes either the SVG or
 * the raster path. Both paths get their sizes from layoutTexture, so the resize methods place
 * drawings and pictures by the same rules. A failure on the way comes back as a null QImage, which
 * getBrush turns into an empty brush, while the reasons collect in a message log that
 * renderTexture passes to the task. New brushes and copies get their parameters from the same
 * initializeFields.
 */
#include "ImagePaint/MTextureBrush.h"

#include "Command/MFileFilter.h"
#include "Core/File.h"
#include "ImagePaint/MSvgPath.h"
#include "ImagePaint/PaintParameters.h"
#include "ImagePaint/QImageConversion.h"
#include "ImagePaint/ShapePaths.h"
#include "Media/MImage.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Reflection/ClassDefinition.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace NImage {

using namespace NReflection;
using NProcess::MDoubleParameter;
using NProcess::MFileParameter;
using NProcess::MStringChoiceParameter;

namespace {

// Whole pixels, truncated toward zero; what is no number, below one pixel or above the largest is 0.
int wholePixels(double value, double largest)
{
    // The range is tested before the cast because converting a NaN or a double too large for int
    // is undefined. So 1.9 gives 1, while 0.9 gives 0, which callers read as "no picture".
    if (!std::isfinite(value) || value < 1.0 || value > largest)
        return 0;
    return static_cast<int>(value);
}

// Looks at the last four characters only, in any case: "a.SVG" is a drawing, "a.svgz" goes the
// raster way.
bool isSvgFile(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string extension = path.substr(path.size() - 4);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 would be where char is signed.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".svg";
}

// The texture made for a box: its size, and the size of the whole picture drawn into it with its top-left
// corner at -offset.
struct TextureLayout
{
    QSize image;
    QSize drawn;
    // Positive where the drawn picture overhangs the texture and is cut, negative where it leaves
    // a margin, zero for tiles.
    QPoint offset;
};

// The resize methods on a picture of pw x ph. Ratios are compared in single precision, so that a picture
// that fits the box exactly in both directions takes the same branch at any size.
bool layoutTexture(const std::string& method, int pw, int ph, const QSizeF& box, double tileFraction,
                   TextureLayout& layout)
{
    // A drawn picture may be far larger than the texture (it is cut); it only has to stay a number of pixels.
    constexpr double kLargestDrawn = 1 << 28;
    // Keeps the divisions below from a zero height; an SVG whose view box is empty ends here.
    if (pw <= 0 || ph <= 0)
        return false;
    const float aspect = static_cast<float>(pw) / static_cast<float>(ph);
    const double largest = MTextureBrush::MaximumSide;
    if (method == "Tiles") {
        // Only the box's width counts for a tile; the height follows from the picture. A 200 x 100
        // picture at fraction 0.1 in a box 800 wide gives 80 x 40. A very wide picture can bring
        // the height below one pixel, and then there is no tile.
        const int width = wholePixels(tileFraction * box.width(), largest);
        const int height = wholePixels(static_cast<float>(width) / aspect, largest);
        layout = {QSize(width, height), QSize(width, height), QPoint()};
        return width > 0 && height > 0;
    }
    const int w0 = wholePixels(box.width(), largest);
    const int h0 = wholePixels(box.height(), largest);
    if (w0 == 0 || h0 == 0)
        return false;
    // The scales that would make the picture exactly as wide, or exactly as high, as the box.
    const float byWidth = static_cast<float>(box.width() / pw);
    const float byHeight = static_cast<float>(box.height() / ph);
    int dw = w0;
    int dh = h0;
    if (method == "Fill") {
        // The larger scale covers both directions. A 200 x 100 picture in a 100 x 100 box has
        // scales 0.5 and 1, is drawn at 200 x 100 and gets the offset (50, 0), which cuts 50
        // pixels at the left and as many at the right.
        const float scale = std::max(byWidth, byHeight);
        dw = wholePixels(static_cast<double>(pw) * scale, kLargestDrawn);
        dh = wholePixels(static_cast<double>(ph) * scale, kLargestDrawn);
    } else if (method == "Fit") {
        // The direction with the smaller scale fills the box and the other side is worked out from
        // the aspect. The same 200 x 100 picture in a 100 x 100 box is drawn at 100 x 50 with the
        // offset (0, -25), so it starts 25 pixels down.
        if (byWidth < byHeight)
            dh = wholePixels(static_cast<float>(w0) / aspect, kLargestDrawn);
        else
            dw = wholePixels(static_cast<float>(h0) * aspect, kLargestDrawn);
    } else if (method != "Stretch") {
        return false;
    }
    layout = {QSize(w0, h0), QSize(dw, dh), QPoint((dw - w0) / 2, (dh - h0) / 2)};
    // A very thin picture under "Fit" can shrink to no pixels: 1000 x 1 in a 100 x 100 box would
    // be 0.1 high, so it is refused.
    return dw > 0 && dh > 0;
}

QImage transparentImage(const QSize& size)
{
    // A new QImage holds uninitialised pixels, so it is cleared before anything is drawn over part
    // of it. The image is null if its memory could not be had, and the callers test for that.
    QImage image(size, QImage::Format_ARGB32);
    if (!image.isNull())
        image.fill(QColor(0, 0, 0, 0));
    return image;
}

void setTextureHints(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
}

// Draws the SVG straight at its final size, so it is never scaled as pixels. A null image means
// the drawing was refused, has no usable layout or found no memory.
QImage renderSvgTexture(const std::string& path, const std::string& method, const QSizeF& box,
                        double tileFraction, double opacity, NCore::MessageLog& why)
{
    QSvgRenderer renderer;
    MSvgPath reader;
    const bool loaded = reader.loadDrawing(QString::fromStdString(path), renderer);
    // Taken before the result is tested, so that the reasons for a refused drawing reach the
    // caller too.
    why = reader.messages();
    TextureLayout layout;
    if (!loaded || !layoutTexture(method, renderer.viewBox().width(), renderer.viewBox().height(), box,
                                  tileFraction, layout))
        return QImage();
    QImage texture = transparentImage(layout.image);
    if (texture.isNull())
        return texture;
    QPainter painter(&texture);
    painter.setOpacity(opacity);
    setTextureHints(painter);
    // Moves the point at the offset to the texture's corner. The drawing is then rendered at its
    // full drawn size and the texture's edges cut what lies outside.
    painter.translate(-layout.offset);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(layout.drawn)));
    return texture;
}

// The picture with its alpha (opaque where it has none) scaled by the opacity; grey stays grey, which
// the conversion spreads over the three colours.
bool applyTextureOpacity(NMedia::MImage& picture, double opacity)
{
    // This pointer is used again after addAlphaChannel, so the code relies on the channel being
    // added within the same toolkit image.
    auto* pixels = static_cast<NMedia::ToolkitImage*>(picture.getImage());
    if (!pixels || pixels->is_empty() || !picture.addAlphaChannel())
        return false;
    // Alpha is the second channel of a grey picture and the fourth of a colour one. The shared
    // channel refers to the picture's own memory, so the product is written in place: at opacity
    // 0.5 an alpha of 255 becomes 127.5.
    pixels->get_shared_channel(pixels->spectrum() == 2 ? 1 : 3) *= static_cast<float>(opacity);
    return true;
}

QImage renderRasterTexture(const std::string& path, const std::string& method, const QSizeF& box,
                           double tileFraction, double opacity, NCore::MessageLog& why)
{
    auto picture = NMedia::MImage::Create();
    if (!picture->load(path, 0)) {
        const std::string reason = picture->messages().firstError();
        why.addWarning(reason.empty() ? "\"" + path + "\" cannot be read" : reason);
        return QImage();
    }
    // The opacity goes into the alpha before conversion and scaling, so the painter further down
    // sets none.
    if (!applyTextureOpacity(*picture, opacity))
        return QImage();
    QImage source(static_cast<int>(picture->getWidth()), static_cast<int>(picture->getHeight()),
                  QImage::Format_ARGB32);
    TextureLayout layout;
    if (source.isNull() || !imageToQImage(picture, source) ||
        !layoutTexture(method, source.width(), source.height(), box, tileFraction, layout))
        return QImage();
    // These two methods have neither cut nor margin, so the scaled picture is the texture. Keeping
    // the ratio can make a tile slightly smaller than its layout: a 300 x 200 picture laid out at
    // 100 x 66 comes out at 99 x 66.
    if (method == "Tiles" || method == "Stretch")
        return source.scaled(layout.image, method == "Tiles" ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    QImage texture = transparentImage(layout.image);
    if (texture.isNull())
        return texture;
    // A picture made smaller is scaled first, by averaging; one made larger is drawn scaled, so that only
    // the part inside the box is ever made.
    const bool smaller = static_cast<qint64>(layout.drawn.width()) * layout.drawn.height() <=
                         static_cast<qint64>(source.width()) * source.height();
    // A 400 x 200 picture filling a 100 x 100 box is drawn at 200 x 100, fewer pixels than it has,
    // so it is scaled here. The areas are compared in 64 bits because drawn sides may reach 1 <<
    // 28.
    const QImage drawn =
        smaller ? source.scaled(layout.drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : source;
    QPainter painter(&texture);
    setTextureHints(painter);
    // Copies the pixels with their alpha instead of blending them with the cleared texture.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(-layout.offset, layout.drawn), drawn);
    return texture;
}

} // namespace

// createField names the parameter types as strings, so Class() is called on each of them first.
// The labels are only for display: the field shown as "Tile Size" is still TextureSize in code.
ZAVREK_DEFINE_CLASS(MTextureBrush, "MAbstractTextureBrush", ZAVREK_NO_FIELDS,
                    PaintParameters::describeKind(type, "Texture", "/icons/image/brush-texture.png");
                    MFileParameter::Class(); MStringChoiceParameter::Class(); MDoubleParameter::Class();
                    MObjectFactory::createField(type, "ImageFile", "MFileParameter", &private_getImageFile,
                                                &private_setImageFile);
                    PaintParameters::labelField(type, "ImageFile", "File");
                    MObjectFactory::createField(type, "ResizeMethod", "MStringChoiceParameter",
                                                &private_getResizeMethod, &private_setResizeMethod);
                    PaintParameters::labelField(type, "ResizeMethod", "Resize");
                    MObjectFactory::createField(type, "TextureSize", "MDoubleParameter",
                                                &private_getTextureSize, &private_setTextureSize);
                    PaintParameters::labelField(type, "TextureSize", "Tile Size");
                    MObjectFactory::createField(type, "Opacity", "MDoubleParameter", &private_getOpacity,
                                                &private_setOpacity);
                    PaintParameters::labelField(type, "Opacity", "Opacity");)

ZAVREK_DEFINE_MEMBERS(MTextureBrush_MEMBERS, MTextureBrush)

bool MTextureBrush::initialize()
{
    return initializeFields(nullptr);
}

bool MTextureBrush::initializeAsCopyOf(const NReflection::MObject& source)
{
    // The cast is unchecked: the source has to be an MTextureBrush.
    return initializeFields(&static_cast<const MTextureBrush&>(source));
}

bool MTextureBrush::initializeFields(const MTextureBrush* source)
{
    MAbstractTextureBrush::initialize();
    if (makesField(source, "ImageFile", &MTextureBrush::getImageFile)) {
        // Each brush holds its own list: a list shared by all would change its owner with every new brush.
        auto filters = NCommand::MFileFilterVector::Create();
        filters->addItem(NCommand::MFileFilter::Create("All", "svg,jpg,jpeg,jpe,bmp,jfif,jif,png,tif,tiff"));
        filters->addItem(NCommand::MFileFilter::Create("Image", "jpg,jpeg,jpe,bmp,jfif,jif,png,tif,tiff"));
        filters->addItem(NCommand::MFileFilter::Create("Vector", "svg"));
        filters->setIsSerializable(false);
        setImageFile(MFileParameter::Create("ImageFile", std::string(), filters));
    }
    if (makesField(source, "ResizeMethod", &MTextureBrush::getResizeMethod)) {
        // These names are compared as text in layoutTexture, renderRasterTexture and
        // doParameterChanged, so a renamed item must change there too; layoutTexture refuses a
        // name it does not know. Index 0, "Tiles", is the default.
        auto items = MStringVector::Create();
        for (const char* item : {"Tiles", "Stretch", "Fill", "Fit"})
            items->addItem(MString::Create(std::string(item)));
        items->setIsSerializable(false);
        auto method = MStringChoiceParameter::Create("ResizeMethod", 0, items, nullptr);
        method->setCurrentIndex(0, nullptr);
        setResizeMethod(method);
    }
    // A percentage, which renderTexture divides by 100. The default 10 is repeated there as the
    // value for a missing parameter, so the two should stay equal.
    if (makesField(source, "TextureSize", &MTextureBrush::getTextureSize))
        setTextureSize(MDoubleParameter::Create("TextureSize", 10.0, 0.0, 100.0, 0.1, false));
    if (makesField(source, "TextureSpacing", &MTextureBrush::getTextureSpacing))
        setTextureSpacing(MDoubleParameter::Create("TextureSpacing", 50.0, 0.0, 100.0, 0.1, false));
    if (makesField(source, "Opacity", &MTextureBrush::getOpacity))
        setOpacity(MDoubleParameter::Create("Opacity", 1.0, 0.0, 1.0, 0.01, false));
    return true;
}

bool MTextureBrush::doParameterChanged(const ParameterShared& parameter, const ContextShared&)
{
    const auto method = getResizeMethod();
    const auto tileSize = getTextureSize();
    // Compares pointers, so only a change of this brush's own method parameter switches the tile
    // size on or off.
    if (parameter && method && tileSize && parameter == method)
        tileSize->setIsEnabledValue(method->getValue(nullptr) == "Tiles");
    return true;
}

QImage MTextureBrush::renderTexture(const QSizeF& size, const TaskShared& task)
{
    const auto file = getImageFile();
    const std::string path =
        file ? file->getAbsoluteValue(NProcess::MOperation::getOperationContext(task)) : std::string();
    const double tileFraction = PaintParameters::valueOf(getTextureSize(), task, 10.0) / 100.0;
    const double storedOpacity = PaintParameters::valueOf(getOpacity(), task, 1.0);
    // std::clamp would let a NaN through, hence the test before it. An infinite or NaN opacity
    // counts as 1, while 1.7 becomes 1 and -0.5 becomes 0.
    const double opacity = std::isfinite(storedOpacity) ? std::clamp(storedOpacity, 0.0, 1.0) : 1.0;
    const std::string method = PaintParameters::valueOf(getResizeMethod(), task, std::string("Tiles"));
    // An empty path or a missing file ends here without a warning to the task.
    if (path.empty() || !NCore::File::exists(path))
        return QImage();
    NCore::MessageLog why;
    QImage texture = isSvgFile(path) ? renderSvgTexture(path, method, size, tileFraction, opacity, why)
                                     : renderRasterTexture(path, method, size, tileFraction, opacity, why);
    passShapeWarnings(task, why);
    return texture;
}

QBrush MTextureBrush::getBrush(const QSizeF& size, const TaskShared& task)
{
    const QImage texture = renderTexture(size, task);
    // Qt 6 refuses the texture style without a texture (with a warning) and keeps no brush at all, which
    // is the fill the fallback stands for.
    if (texture.isNull())
        return QBrush();
    // Qt repeats a texture brush in both directions, so one tile is enough to cover the box.
    return QBrush(texture);
}

} // namespace NImage
