/*
 * Renders one square tile, a motif over a background, and wraps it in a texture brush. The fields
 * are registered by hand in definePatternFields, given their parameters in initializeFields, and
 * read again for each tile in renderTile, so a new field has to be added in all three places. The
 * pattern's text ties the parts together: doParameterChanged and renderTile both compare it with
 * literal names, which must stay spelled as in the PatternTypes list.
 */
#include "ImagePaint/MPatternBrush.h"

#include "Command/MFileFilter.h"
#include "Core/File.h"
#include "Core/FloatingPoint.h"
#include "ImagePaint/MSvgPath.h"
#include "ImagePaint/PaintColor.h"
#include "ImagePaint/PaintParameters.h"
#include "ImagePaint/ShapePaths.h"
#include "Process/MOperationContext.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MString.h"

#include <QLineF>
#include <QPainter>
#include <QRectF>
#include <QTransform>

#include <cmath>

namespace NImage {

using namespace NReflection;
using NProcess::MColorParameter;
using NProcess::MDoubleParameter;
using NProcess::MFileParameter;
using NProcess::MStringChoiceParameter;

namespace {

// The largest tile side: a tile is a fresh image at every call, and a size read from a file may ask for
// any side.
constexpr int kMaximumTileSide = 16384;

void drawLine(QPainter& painter, double x1, double y1, double x2, double y2)
{
    const QLineF line(x1, y1, x2, y2);
    painter.drawLines(&line, 1);
}

// The shape scaled so that its bounding box is width wide, centred on (0, 0).
QPainterPath fittedShape(QPainterPath path, double width)
{
    // The scale comes from the width alone, so the height follows in proportion: bounds of 50 by
    // 100 fitted to width 40 give scale 0.8 and a shape of 40 by 80. The negated comparison below
    // also refuses a NaN width.
    const QRectF bounds = path.boundingRect();
    // A shape without width (a vertical line, a single point) has no scale that fits it.
    if (!(bounds.width() > 0.0))
        return QPainterPath();
    path.translate(-bounds.x(), -bounds.y());
    const double cx = bounds.x() + bounds.width() / 2.0;
    const double cy = bounds.y() + bounds.height() / 2.0;
    // The pivot (cx, cy) does not influence the result, because the shape is centred again from
    // its new bounds after scaling.
    const double scale = static_cast<float>(width / bounds.width());
    QTransform transform;
    transform.translate(cx, cy);
    transform.scale(scale, scale);
    transform.translate(-cx, -cy);
    path = transform.map(path);
    const QPointF centre = path.boundingRect().center();
    path.translate(-centre.x(), -centre.y());
    return path;
}

} // namespace

ZAVREK_DEFINE_CLASS(MPatternBrush, "MAbstractTextureBrush", ZAVREK_NO_FIELDS,
                    PaintParameters::describeKind(type, "Pattern", "/icons/image/brush-pattern.png");
                    definePatternFields(type);)

ZAVREK_DEFINE_MEMBERS(MPatternBrush_MEMBERS, MPatternBrush)

void MPatternBrush::definePatternFields(const std::shared_ptr<MType>& type)
{
    // createField takes the parameter types by name, so their Class() calls come first.
    MStringChoiceParameter::Class();
    MFileParameter::Class();
    MDoubleParameter::Class();
    MColorParameter::Class();
    struct Field
    {
        const char* name;
        const char* typeName;
        MFieldGetter getter;
        MFieldSetter setter;
        const char* label;
    };
    // The rows are registered in this order. TextureSize, TextureSpacing and Opacity are not in
    // MPatternBrush_MEMBERS; they are listed here among this level's own fields to give them their
    // place and label.
    const Field fields[] = {
        {"PatternType", "MStringChoiceParameter", &private_getPatternType, &private_setPatternType, "Type"},
        {"VectorFile", "MFileParameter", &private_getVectorFile, &private_setVectorFile, "SVG Shape"},
        {"TextureSize", "MDoubleParameter", &private_getTextureSize, &private_setTextureSize, "Size"},
        {"TextureSpacing", "MDoubleParameter", &private_getTextureSpacing, &private_setTextureSpacing,
         "Spacing"},
        {"Color", "MColorParameter", &private_getColor, &private_setColor, "Color"},
        {"Opacity", "MDoubleParameter", &private_getOpacity, &private_setOpacity, "Opacity"},
        {"BgColor", "MColorParameter", &private_getBgColor, &private_setBgColor, "Background Color"},
        {"BgOpacity", "MDoubleParameter", &private_getBgOpacity, &private_setBgOpacity, "Background Opacity"},
    };
    for (const auto& field : fields) {
        MObjectFactory::createField(type, field.name, field.typeName, field.getter, field.setter);
        PaintParameters::labelField(type, field.name, field.label);
    }
    type->setFieldProperty("VectorFile", Attribute::InfoDescription,
                           MString::Create(std::string("SVG Shape")));
}

std::shared_ptr<MStringChoiceParameter> MPatternBrush::createPatternType(const char* items, const char* icons)
{
    // Index 1, counted from 0, is "Square Dots" in PatternTypes.
    auto parameter = MStringChoiceParameter::Create("PatternType", 1, std::string(items), std::string(icons));
    if (const auto list = parameter->getItems())
        list->setIsSerializable(false);
    if (const auto list = parameter->getItemIcons())
        list->setIsSerializable(false);
    return parameter;
}

bool MPatternBrush::initialize()
{
    return initializeFields(nullptr);
}

bool MPatternBrush::initializeAsCopyOf(const NReflection::MObject& source)
{
    // The cast is unchecked: the source has to be an MPatternBrush or a type derived from it.
    return initializeFields(&static_cast<const MPatternBrush&>(source));
}

// Serves both ways of making a brush: a null source stands for a fresh one, otherwise makesField
// decides for each field whether a parameter is made here. The base is initialized first in both
// cases.
bool MPatternBrush::initializeFields(const MPatternBrush* source)
{
    MAbstractTextureBrush::initialize();
    if (makesField(source, "PatternType", &MPatternBrush::getPatternType))
        setPatternType(createPatternType(PatternTypes, PatternIcons));
    if (makesField(source, "VectorFile", &MPatternBrush::getVectorFile)) {
        auto filters = NCommand::MFileFilterVector::Create();
        filters->addItem(NCommand::MFileFilter::Create("VectorFile", "svg"));
        auto vectorFile = MFileParameter::Create("SVG Shape", std::string(), filters);
        // Matches the initial pattern, which is not a custom shape; doParameterChanged enables the
        // file when that choice is made.
        vectorFile->setIsEnabledValue(false);
        setVectorFile(vectorFile);
        PaintParameters::seedShapeFolder(getType(), vectorFile);
    }
    if (makesField(source, "TextureSize", &MPatternBrush::getTextureSize))
        setTextureSize(MDoubleParameter::Create("TextureSize", 10.0, 0.0, 100.0, 0.1, false));
    if (makesField(source, "TextureSpacing", &MPatternBrush::getTextureSpacing))
        setTextureSpacing(MDoubleParameter::Create("TextureSpacing", 50.0, 0.0, 100.0, 0.1, false));
    if (makesField(source, "Color", &MPatternBrush::getColor))
        setColor(MColorParameter::Create("Color", NCore::RGBColor{0, 0, 0, 255}));
    if (makesField(source, "Opacity", &MPatternBrush::getOpacity))
        setOpacity(MDoubleParameter::Create("Opacity", 1.0, 0.0, 1.0, 0.01, false));
    if (makesField(source, "BgColor", &MPatternBrush::getBgColor))
        setBgColor(MColorParameter::Create("BgColor", NCore::RGBColor{255, 255, 255, 255}));
    if (makesField(source, "BgOpacity", &MPatternBrush::getBgOpacity))
        setBgOpacity(MDoubleParameter::Create("BgOpacity", 1.0, 0.0, 1.0, 0.01, false));
    return true;
}

bool MPatternBrush::doParameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    const auto patternType = getPatternType();
    const auto vectorFile = getVectorFile();
    // Only a change of this brush's own pattern parameter counts, compared by pointer. Nothing
    // happens while either field is still unset.
    if (parameter && patternType && vectorFile && parameter == patternType) {
        const auto value = patternType->getValue(NProcess::MOperationContext::Cast(context));
        vectorFile->setIsEnabledValue(value == "Custom Shape");
    }
    return true;
}

QImage MPatternBrush::renderTile(double boxWidth, const TaskShared& task)
{
    const auto vectorFile = getVectorFile();
    const std::string path =
        vectorFile ? vectorFile->getAbsoluteValue(NProcess::MOperation::getOperationContext(task))
                   : std::string();
    // The last arguments here and for the pattern type below repeat the defaults from
    // initializeFields; keep the two in step.
    const double textureSize = PaintParameters::valueOf(getTextureSize(), task, 10.0);
    const double spacing = PaintParameters::valueOf(getTextureSpacing(), task, 50.0);
    const auto colour = PaintParameters::valueOf(getColor(), task, NCore::RGBColor{0, 0, 0, 255});
    const double opacity = PaintParameters::valueOf(getOpacity(), task, 1.0);
    const auto background = PaintParameters::valueOf(getBgColor(), task, NCore::RGBColor{255, 255, 255, 255});
    const double bgOpacity = PaintParameters::valueOf(getBgOpacity(), task, 1.0);

    // For a box 800 wide with size 10 and spacing 50, side is 80, n is 80 and d is 40, so a square
    // dot covers pixels 20 to 60 in both directions.
    double side = textureSize / 100.0 * boxWidth;
    // NaN, infinite and negative sizes become 0 before the conversion to int, which is undefined
    // for values an int cannot hold.
    if (!std::isfinite(side) || side < 0.0)
        side = 0.0;
    side = std::min(side, static_cast<double>(kMaximumTileSide));
    // A side below one pixel still gives a 1 by 1 tile, while d keeps using the fractional side:
    // side 0.5 at spacing 50 gives n = 1 and d = 0.25.
    const int n = std::max(1, static_cast<int>(std::trunc(side)));
    QImage tile(n, n, QImage::Format_ARGB32);
    if (tile.isNull())
        return tile;
    // A new QImage holds uninitialized pixels, so the fill must come before any early return that
    // hands out the tile.
    tile.fill(PaintColor::of(background, bgOpacity));
    // At spacing 100, or with a side of 0, no motif is left and the tile is plain background.
    const double d = (100.0 - spacing) / 100.0 * side;
    if (!std::isfinite(d) || NCore::FloatingPoint::DoubleAlmostEqual(d, 0.0, 0.001, 0.001))
        return tile;

    const std::string kind = PaintParameters::valueOf(getPatternType(), task, std::string("Square Dots"));
    // A custom shape whose file does not exist also yields the plain background, not an error.
    if (kind == "Custom Shape" && !NCore::File::exists(path))
        return tile;

    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QColor motif = PaintColor::of(colour, opacity);
    // The line patterns draw with this pen, whose width is the motif's width d. The square caps
    // extend each line by d / 2 beyond its end points.
    QPen pen(QBrush(motif), d, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter.setPen(pen);
    // The motif replaces the background pixels instead of blending with them. A half-transparent
    // motif therefore lets through what lies under the brush, not the tile's background colour.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const int half = n / 2;
    // Switches from pen to solid fill and moves the origin to the tile's middle, as the dot and
    // shape motifs are described around (0, 0). The translation accumulates, so it is called once
    // per tile.
    auto filled = [&]() {
        painter.setBrush(QBrush(motif, Qt::SolidPattern));
        painter.setPen(Qt::NoPen);
        painter.translate(half, half);
    };
    const double last = n - 1;
    // A name that matches none of these branches leaves the background alone.
    if (kind == "Custom Shape") {
        MSvgPath reader;
        // A shape without width comes back as an empty path, which draws nothing.
        const QPainterPath shape = fittedShape(reader.readPathFile(QString::fromStdString(path), 0), d);
        passShapeWarnings(task, reader.messages());
        filled();
        painter.drawPath(shape);
    } else if (kind == "Square Dots") {
        filled();
        const QRectF square(-d / 2.0, -d / 2.0, d, d);
        painter.drawRects(&square, 1);
    } else if (kind == "Round Dots") {
        filled();
        painter.drawEllipse(QRectF(-d / 2.0, -d / 2.0, d, d));
    } else if (kind == "Horizontal Lines") {
        drawLine(painter, 0, d, last, d);
    } else if (kind == "Vertical Lines") {
        drawLine(painter, d, 0, d, last);
    } else if (kind == "Cross Lines") {
        drawLine(painter, 0, half, n, half);
        drawLine(painter, half, 0, half, n);
    } else if (kind == "Diagonal Left") {
        // The corner pieces meet the thick diagonals of the neighbouring tiles, so the stripes run on.
        drawLine(painter, -1, last, 1, n + 1);
        // With n = 10 the piece above runs from (-1, 9) to (1, 11), centred on the corner (0, 10);
        // this one is centred on (10, 0).
        drawLine(painter, last, -1, n + 1, 1);
        drawLine(painter, 0, 0, n, n);
    } else if (kind == "Diagonal Right") {
        // The mirrored case: the pieces are centred on the corners (0, 0) and (n, n), and the main
        // line joins the other two.
        drawLine(painter, -1, 1, 1, -1);
        drawLine(painter, last, n + 1, n + 1, last);
        drawLine(painter, 0, n, n, 0);
    } else if (kind == "Diagonal Cross") {
        drawLine(painter, 0, 0, last, last);
        drawLine(painter, 0, last, last, 0);
    }
    // Painting is finished before the tile is returned, so no active painter is left on the image.
    painter.end();
    return tile;
}

QBrush MPatternBrush::getBrush(const QSizeF& size, const TaskShared& task)
{
    // Only the width counts; the height never changes the tile. Nothing is cached, so each call
    // renders again with the task's current values.
    return QBrush(renderTile(size.width(), task));
}

} // namespace NImage
