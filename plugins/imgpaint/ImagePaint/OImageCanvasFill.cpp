#include "ImagePaint/OImageCanvasFill.h"
#include "ImagePaint/PreviewOutline.h"

#include "ImagePaint/FramePainting.h"
#include "ImagePaint/MAbstractBrush.h"
#include "ImagePaint/MImagePaintObject.h"
#include "ImagePaint/MNoBrush.h"
#include "ImagePaint/OImageShape.h"
#include "ImagePaint/ObjectFields.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Media/Toolkit/SpareImages.h"
#include "Process/MTask.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MVersion.h"

#include <QPainter>

namespace NImage {

using namespace NReflection;
using NProcess::MObjectChoiceParameter;

namespace {

// A filled canvas carries alpha, as the brush may be partly transparent, and colour: a grey canvas takes
// its grey into all three colours. False for a canvas of no known channels.
bool colourWithAlpha(NMedia::MImage& image)
{
    auto& pixels = *static_cast<NMedia::ToolkitImage*>(image.getImage());
    const int channels = pixels.spectrum();
    if (channels == 3)
        return image.addAlphaChannel();
    if (channels != 1 && channels != 2)
        return channels == 4;
    NMedia::ToolkitImage colour(pixels.width(), pixels.height(), pixels.depth(), 4);
    for (int c = 0; c < 3; ++c)
        colour.get_shared_channel(c) = pixels.get_shared_channel(0);
    if (channels == 2)
        colour.get_shared_channel(3) = pixels.get_shared_channel(1);
    else
        colour.get_shared_channel(3).fill(255.0f);
    pixels.swap(colour);
    image.setSpectrum(4);
    return true;
}

} // namespace

ZAVREK_DEFINE_CLASS(OImageCanvasFill, "MImageTransform", ZAVREK_NO_FIELDS, MObjectChoiceParameter::Class();
                    type->setDecoration(Attribute::InfoVersion, MVersion::Create(std::string("1.0.0")));
                    ObjectFields::describe(type, "Background", std::string());
                    type->addBidirectionalAssociate(std::string("MImageDocument"));
                    (void)ObjectFields::addField(type, "Background", "MObjectChoiceParameter",
                                                 &private_getBackground, &private_setBackground,
                                                 std::string(), nullptr);)

ZAVREK_DEFINE_MEMBERS(OImageCanvasFill_MEMBERS, OImageCanvasFill)

bool OImageCanvasFill::initialize()
{
    MImageTransform::initialize();
    setIsExpandedValue(true);
    setBackground(OImageShape::createBrushChoice("Background"));
    return true;
}

// The brush choice holds a brush of every kind: a copy that takes its source's is spared making them.
bool OImageCanvasFill::initializeAsCopyOf(const NReflection::MObject& source)
{
    MImageTransform::initialize();
    setIsExpandedValue(true);
    const auto given = static_cast<const OImageCanvasFill&>(source).getBackground();
    if (!NReflection::MObject::copyTakesField(source, "Background", given))
        setBackground(OImageShape::createBrushChoice("Background"));
    return true;
}

bool OImageCanvasFill::inputRegion(const TaskShared&, const NCore::PixelRect& output, const NCore::PixelRect&,
                                   NCore::PixelRect& input)
{
    input = output;
    return true;
}

bool OImageCanvasFill::doExecute(const TaskShared& task)
{
    return PreviewOutline::runCatching(task, [&] { return fillCanvas(task); });
}

bool OImageCanvasFill::fillCanvas(const TaskShared& task)
{
    const auto image = getOutputImage(task);
    if (PreviewOutline::interrupted(task))
        return false;
    const auto choice = getBackground();
    const auto brush = std::dynamic_pointer_cast<MAbstractBrush>(
        choice ? choice->getValue(getOperationContext(task)) : nullptr);
    const bool none = !brush || brush->getType()->is(MNoBrush::Class());
    // A canvas that is to be black and was not asked for yet stays so: a picture laid over all of it then
    // spares it its clearing too. Nothing to fill is nothing to do: the frame goes on.
    if (!image || (none && image->owesClearing()) || !image->getImage())
        return !PreviewOutline::interrupted(task);
    if (none) {
        auto& pixels = *static_cast<NMedia::ToolkitImage*>(image->getImage());
        // In one-shot work a large frame is made transparent black by the system, its pages handed out as
        // they are first written: a frame that a picture is decoded to cover holds no memory meanwhile, and
        // the bands that lay the picture take its pages on every core. A live render, and a run that keeps
        // spare buffers, keeps their pages.
        if (!pixels.is_shared() && NMedia::SpareImages::givesPagesBack() &&
            pixels.size() * sizeof(float) >= NMedia::SpareImages::MinimumBytes)
            NMedia::blackenPages(pixels.data(), pixels.size());
        else
            NMedia::clearOnEveryCore(pixels.data(), pixels.size());
    } else {
        const int width = static_cast<int>(image->getWidth());
        const int height = static_cast<int>(image->getHeight());
        if (!colourWithAlpha(*image))
            return false;
        // The brush is made for the whole frame and laid in its pixels, where a part of it lies.
        const QBrush fill = brush->getBrush(
            QSizeF(static_cast<double>(image->getFrameWidth()), static_cast<double>(image->getFrameHeight())),
            task);
        const QPoint origin(static_cast<int>(image->getFrameX()), static_cast<int>(image->getFrameY()));
        // The brush is laid over the canvas at 16 bits a channel: where it is partly transparent the
        // canvas shows through.
        if (!FramePainting::paint(image, QRect(origin, QSize(width, height)),
                                  [&](QPainter& painter, const QRect& tile) {
                                      MImagePaintObject::setRenderHints(painter);
                                      painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                                      painter.setPen(Qt::NoPen);
                                      painter.setBrush(fill);
                                      painter.drawRect(QRectF(tile));
                                  }))
            return false;
    }
    return !PreviewOutline::interrupted(task);
}

} // namespace NImage
