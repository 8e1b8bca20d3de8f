#include "ImagePaint/OImageCanvasFill.h"
#include "ImagePaint/PreviewOutline.h"

#include "ImagePaint/MAbstractBrush.h"
#include "ImagePaint/MImagePaintObject.h"
#include "ImagePaint/MNoBrush.h"
#include "ImagePaint/OImageShape.h"
#include "ImagePaint/ObjectFields.h"
#include "ImagePaint/QImageConversion.h"
#include "Media/ImageToolkit.h"
#include "Process/MTask.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MVersion.h"

#include <QPainter>

namespace NImage {

using namespace NReflection;
using NProcess::MObjectChoiceParameter;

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

bool OImageCanvasFill::doExecute(const TaskShared& task)
{
    return PreviewOutline::runCatching(task, [&] { return fillCanvas(task); });
}

bool OImageCanvasFill::fillCanvas(const TaskShared& task)
{
    const auto image = getOutputImage(task);
    // Nothing to fill is nothing to do: the frame goes on.
    if (!image || !image->getImage())
        return true;
    if (PreviewOutline::interrupted(task))
        return false;
    const auto choice = getBackground();
    const auto brush = std::dynamic_pointer_cast<MAbstractBrush>(
        choice ? choice->getValue(getOperationContext(task)) : nullptr);
    if (!brush || brush->getType()->is(MNoBrush::Class())) {
        static_cast<NMedia::ToolkitImage*>(image->getImage())->fill(0.0f);
    } else {
        const int width = static_cast<int>(image->getWidth());
        const int height = static_cast<int>(image->getHeight());
        QImage picture(width, height, QImage::Format_ARGB32);
        if (picture.isNull() || !imageToQImage(image, picture))
            return false;
        // The brush is laid over the canvas: where it is partly transparent the canvas shows through.
        QPainter painter(&picture);
        MImagePaintObject::setRenderHints(painter);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(Qt::NoPen);
        painter.setBrush(brush->getBrush(QSizeF(width, height), task));
        painter.drawRect(QRectF(0, 0, width, height));
        painter.end();
        // A brush may be partly transparent: the filled canvas carries alpha.
        if (image->getSpectrum() == 3)
            image->initialize(width, height, 1, 4u);
        if (!qImageToImage(picture, image))
            return false;
    }
    return !PreviewOutline::interrupted(task);
}

} // namespace NImage
