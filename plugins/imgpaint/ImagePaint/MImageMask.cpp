#include "ImagePaint/MImageMask.h"

#include "ImageOperation/MImageObject.h"
#include "ImagePaint/ExpBlurImage.h"
#include "ImagePaint/MImagePaintObject.h"
#include "ImagePaint/PaintParameters.h"
#include "ImagePaint/QImageConversion.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Process/MOperationContext.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBitField.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MString.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace NImage {

using namespace NReflection;
using NProcess::MDoubleParameter;

ZAVREK_DEFINE_CLASS(MImageMask, "MImageFilter", ZAVREK_NO_FIELDS,
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);
                    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Mask")));
                    type->setDecoration(Attribute::InfoDescription, MString::Create(std::string("Mask")));
                    type->setFieldProperty("Scale", Attribute::UIHidden, MBoolean::Create(false));
                    PaintParameters::hideField(type, "ApplyToObjectLayer");)

ZAVREK_DEFINE_MEMBERS(MImageMask_MEMBERS, MImageMask)

namespace {

NMedia::ToolkitImage* pixelsOf(const NMedia::MImage::Shared& image)
{
    return image ? static_cast<NMedia::ToolkitImage*>(image->getImage()) : nullptr;
}

void labelBoth(const std::shared_ptr<MType>& type, const std::string& field, const std::string& label)
{
    PaintParameters::labelField(type, field, label);
    type->setFieldProperty(field, Attribute::InfoDescription, MString::Create(label));
}

} // namespace

void MImageMask::defineMaskFields(const std::shared_ptr<MType>& type)
{
    MObjectFactory::createField(type, "Scale", "MDoubleParameter", &MImageMask::private_getScale,
                                &MImageMask::private_setScale);
    MObjectFactory::createField(type, "Smoothness", "MDoubleParameter", &MImageMask::private_getSmoothness,
                                &MImageMask::private_setSmoothness);
    MObjectFactory::createField(type, "ApplyToObjectLayer", "MBooleanParameter",
                                &MImageFilter::private_getApplyToObjectLayer,
                                &MImageFilter::private_setApplyToObjectLayer);
    labelBoth(type, "Scale", "Scale");
    labelBoth(type, "Smoothness", "Smoothness");
    labelBoth(type, "ApplyToObjectLayer", "Apply to layer");
}

bool MImageMask::initialize()
{
    MImageFilter::initialize();
    setScale(MDoubleParameter::Create("Scale", 90.0, 0.0, 100.0, 0.1, false));
    setSmoothness(MDoubleParameter::Create("Smoothness", 0.0, 0.0, 10.0, 0.1, false));
    // A mask always works on the layer of the object it belongs to; the switch is not the user's.
    if (const auto apply = getApplyToObjectLayer()) {
        apply->setValue(true);
        apply->setIsEnabledValue(false);
    }
    return true;
}

bool MImageMask::doExecute(const TaskShared& task)
{
    const Placing placing = placingOf(task);
    const double radius = PaintParameters::valueOf(getSmoothness(), task, 0.0) / 100.0 * placing.box.width();
    if (radius == 0.0 && cutInBands(task, placing))
        return true;
    QImage mask;
    QSizeF box(0.0, 0.0);
    if (!buildMask(task, mask, box))
        return false;
    if (radius != 0.0 && !mask.isNull())
        expBlurImage(mask, static_cast<float>(radius));
    return applyMask(task, mask);
}

MImageMask::Placing MImageMask::placingOf(const TaskShared& task)
{
    const auto image = getOutputImage(task);
    if (!pixelsOf(image))
        return Placing();
    Placing placing = placingOf(task, QSizeF(static_cast<double>(image->getFrameWidth()),
                                             static_cast<double>(image->getFrameHeight())));
    placing.origin =
        QPointF(static_cast<double>(image->getFrameX()), static_cast<double>(image->getFrameY()));
    return placing;
}

MImageMask::Placing MImageMask::placingOf(const TaskShared& task, const QSizeF& frame)
{
    Placing placing;
    placing.box = frame;
    const auto parent = getParentOperation();
    if (!parent || !parent->getType() || !parent->getType()->is(MImageObject::Class()))
        return placing;
    const auto context = getOperationContext(task);
    const double s = PaintParameters::valueOf(getScale(), task, 90.0) / 100.0;
    const double f = context && context->getFrameScale() ? context->getFrameScaleValue() : 1.0;
    // The object may come from another plug-in: its placement is read by field name.
    const QSizeF canvas = MImagePaintObject::getCanvasSize(context);
    const QPointF position = MImagePaintObject::absoluteValueOf(
        NProcess::MPointParameter::Cast(parent->getField("Position")), context, canvas);
    const QPointF size = MImagePaintObject::absoluteValueOf(
        NProcess::MPointParameter::Cast(parent->getField("Size")), context, canvas);
    const auto rotateParameter = MDoubleParameter::Cast(parent->getField("Rotate"));
    placing.rotate = rotateParameter ? rotateParameter->getValue(context) : 0.0;
    const double w = f * size.x();
    const double h = f * size.y();
    placing.box = QSizeF(w, h);
    // An object without extent leaves nothing to cover.
    if (!(w > 0.0) || !(h > 0.0)) {
        placing.box = QSizeF(0.0, 0.0);
        placing.empty = true;
        return placing;
    }
    const double inset = (1.0 - s) * w;
    placing.onObject = true;
    placing.centre = QPointF(f * position.x(), f * position.y());
    placing.shrink = QPointF(1.0 - inset / w, 1.0 - std::min(inset, h) / h);
    placing.half = QPointF(-w / 2.0, -h / 2.0);
    return placing;
}

void MImageMask::drawRows(const TaskShared& task, const Placing& placing, QImage& target, int firstRow)
{
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(QBrush(QColor(255, 255, 255, 255), Qt::SolidPattern));
    painter.setPen(Qt::NoPen);
    const QPointF from = placing.origin + QPointF(0.0, firstRow);
    if (!from.isNull())
        painter.translate(-from);
    placing.place(painter);
    (void)drawMaskShape(task, painter, placing.box);
}

MImageMask::RowReach MImageMask::rowReachOf(const Placing& placing)
{
    QTransform placed;
    placing.place(placed);
    const QRectF reach = placed.mapRect(QRectF(QPointF(0.0, 0.0), placing.box));
    return RowReach{std::floor(reach.top()) - 2.0, std::ceil(reach.bottom()) + 2.0};
}

bool MImageMask::buildMask(const TaskShared& task, QImage& mask, QSizeF& box)
{
    const auto image = getOutputImage(task);
    if (!pixelsOf(image))
        return true;
    const int width = static_cast<int>(image->getWidth());
    const int height = static_cast<int>(image->getHeight());
    mask = QImage(width, height, QImage::Format_ARGB32);
    if (mask.isNull())
        return true;
    const Placing placing = placingOf(task);
    box = placing.box;
    if (placing.empty) {
        mask.fill(QColor(0, 0, 0, 0));
        return true;
    }
    if (!drawsShapeInBands()) {
        mask.fill(QColor(0, 0, 0, 0));
        drawRows(task, placing, mask, 0);
        return true;
    }
    // The rows the shape can reach, with those that antialiasing touches beyond its box: the rest of the
    // mask is transparent, and is only cleared.
    const RowReach reach = rowReachOf(placing);
    const qsizetype line = mask.bytesPerLine();
    // Reached from the first line: a band that asked the image for its own line would detach it.
    uchar* const lines = mask.bits();
    // Each band draws the whole shape, clipped to its rows, with a painter that stands where one painter
    // of the whole mask would, moved by whole rows: each pixel gets what that painter would give it.
    const auto paintBand = [&](int first, int last) {
        std::memset(lines + static_cast<qsizetype>(first) * line, 0,
                    static_cast<std::size_t>(line) * static_cast<std::size_t>(last - first));
        if (!reach.touches(first, last))
            return;
        QImage band(lines + static_cast<qsizetype>(first) * line, width, last - first, line,
                    QImage::Format_ARGB32);
        drawRows(task, placing, band, first);
    };
    forPaintBands(height, width, paintBand);
    return true;
}

bool MImageMask::middleRowCovered(const TaskShared& task, const Placing& placing, const QSizeF& frame)
{
    if (placing.empty || !drawsShapeInBands())
        return false;
    QTransform placed;
    placing.place(placed);
    const double middle = placed.map(QPointF(placing.box.width() / 2.0, placing.box.height() / 2.0)).y();
    if (!(middle >= 0.0 && middle < frame.height()))
        return false;
    // The frame's whole row, whatever part of it the image holds.
    Placing row = placing;
    row.origin = QPointF(0.0, 0.0);
    QImage probe(static_cast<int>(frame.width()), 1, QImage::Format_ARGB32);
    if (probe.isNull())
        return false;
    probe.fill(QColor(0, 0, 0, 0));
    drawRows(task, row, probe, static_cast<int>(middle));
    const auto* probeRow = reinterpret_cast<const QRgb*>(probe.constScanLine(0));
    return std::any_of(probeRow, probeRow + probe.width(), [](QRgb pixel) { return qAlpha(pixel) == 255; });
}

int MImageMask::regionMargin(const TaskShared& task, const NCore::PixelRect& frame)
{
    const QSizeF sides(static_cast<double>(frame.width), static_cast<double>(frame.height));
    const Placing placing = placingOf(task, sides);
    const double radius = PaintParameters::valueOf(getSmoothness(), task, 0.0) / 100.0 * placing.box.width();
    return !placing.onObject && radius == 0.0 && middleRowCovered(task, placing, sides) ? 0 : -1;
}

bool MImageMask::cutInBands(const TaskShared& task, const Placing& placing)
{
    const auto image = getOutputImage(task);
    auto* pixels = pixelsOf(image);
    if (!pixels || placing.empty || !drawsShapeInBands())
        return false;
    const int width = pixels->width();
    const int height = pixels->height();
    // The coverage is normalised by the mask's largest alpha; where a row through the middle of the shape
    // holds a wholly covered pixel that is 255 already, and each band of the mask can cut its rows as soon
    // as it is drawn. Otherwise the whole mask is drawn first.
    if (!middleRowCovered(task, placing,
                          QSizeF(static_cast<double>(image->getFrameWidth()),
                                 static_cast<double>(image->getFrameHeight()))))
        return false;
    // A picture without alpha is opaque: it gets an alpha channel that the mask can cut.
    if (pixels->spectrum() == 3)
        (void)image->addAlphaChannel();
    if (pixels->spectrum() < 4)
        return true;
    const RowReach reach = rowReachOf(placing);
    const int depth = pixels->depth();
    const int top = static_cast<int>(placing.origin.y());
    const auto cutBand = [&](int first, int last) {
        const int rows = last - first;
        if (!reach.touches(top + first, top + last)) {
            for (int z = 0; z < depth; ++z)
                for (int y = first; y < last; ++y) {
                    float* alpha = &(*pixels)(0, y, z, 3);
                    for (int x = 0; x < width; ++x)
                        alpha[x] *= 0.0f;
                }
            return;
        }
        const auto cutRows = [&](QImage& band, int top) {
            band.fill(QColor(0, 0, 0, 0));
            drawRows(task, placing, band, top);
            for (int y = top; y < top + band.height(); ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(band.constScanLine(y - top));
                for (int z = 0; z < depth; ++z) {
                    float* alpha = &(*pixels)(0, y, z, 3);
                    for (int x = 0; x < width; ++x)
                        alpha[x] *= static_cast<float>(qAlpha(row[x])) / 255.0f;
                }
            }
        };
        if (QImage band(width, rows, QImage::Format_ARGB32); !band.isNull()) {
            cutRows(band, first);
            return;
        }
        // Short of memory a row at a time; a row without a mask keeps nothing, as a mask that could not be
        // made leaves nothing.
        for (int y = first; y < last; ++y) {
            if (QImage row(width, 1, QImage::Format_ARGB32); !row.isNull()) {
                cutRows(row, y);
                continue;
            }
            for (int z = 0; z < depth; ++z)
                std::fill_n(&(*pixels)(0, y, z, 3), width, 0.0f);
        }
    };
    forPaintBands(height, width, cutBand);
    return true;
}

bool MImageMask::drawsShapeInBands() const
{
    return false;
}

bool MImageMask::drawMaskShape(const TaskShared&, QPainter&, const QSizeF&)
{
    return false;
}

bool MImageMask::applyMask(const TaskShared& task, const QImage& mask)
{
    const auto image = getOutputImage(task);
    auto* pixels = pixelsOf(image);
    if (!pixels)
        return true;
    const int width = pixels->width();
    const int height = pixels->height();
    // A picture without alpha is opaque: it gets an alpha channel that the mask can cut.
    if (pixels->spectrum() == 3)
        (void)image->addAlphaChannel();
    if (pixels->spectrum() < 4)
        return true;

    const bool sameSize = !mask.isNull() && mask.width() == width && mask.height() == height;
    // The rows go over the program's pool, each reading and writing its own row.
    std::vector<int> rowLargest(sameSize ? static_cast<std::size_t>(height) : 0, 0);
    if (sameSize)
        forPictureRows(height, width, [&](int first, int last) {
            for (int y = first; y < last; ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
                int most = 0;
                for (int x = 0; x < width; ++x)
                    most = std::max(most, qAlpha(row[x]));
                rowLargest[static_cast<std::size_t>(y)] = most;
            }
        });
    const int largest = rowLargest.empty() ? 0 : *std::max_element(rowLargest.begin(), rowLargest.end());
    // A mask that covers nothing keeps nothing (rather than dividing by zero).
    if (largest == 0) {
        for (int z = 0; z < pixels->depth(); ++z)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    (*pixels)(x, y, z, 3) = 0.0f;
        return true;
    }
    const float peak = static_cast<float>(largest);
    forPictureRows(height, width, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                const float coverage = static_cast<float>(qAlpha(row[x])) / peak;
                for (int z = 0; z < pixels->depth(); ++z)
                    (*pixels)(x, y, z, 3) *= coverage;
            }
        }
    });
    return true;
}

} // namespace NImage
