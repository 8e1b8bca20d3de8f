/*
 * Runs effects on the part of the frame under a turned box, or on the whole frame. doExecute
 * chooses: with ApplyToImage set, applyToWholeImage passes the output image through the effects
 * one by one; otherwise paintObject does the work and paintContent supplies the content.
 * paintContent copies the frame's pixels near the box, turns them back by the box's angle into an
 * upright cut-out, and draws that with the angle put on again.
 */
#include "ImagePaint/OImageAreaSelector.h"

#include "ImagePaint/OImageShape.h"
#include "ImagePaint/ObjectFields.h"
#include "ImagePaint/PaintContextItems.h"
#include "ImagePaint/QImageConversion.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MOperationTask.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MVersion.h"

#include <cmath>

namespace NImage {

using namespace NReflection;

namespace {

void defineAreaFields(const std::shared_ptr<MType>& type)
{
    type->setDecoration(Attribute::InfoVersion, MVersion::Create(std::string("1.0.0")));
    ObjectFields::describe(type, "Area", "icons/icons/puzzle-area.png");
    type->addBidirectionalAssociate(std::string("MImageDocument"));
    (void)ObjectFields::addField(type, "ApplyToImage", "MBooleanParameter",
                                 &OImageAreaSelector::private_getApplyToImage,
                                 &OImageAreaSelector::private_setApplyToImage, std::string(), nullptr);
    // ApplyToImage is added above before it is hidden here. Hiding does not switch it off:
    // doExecute and paintContent still read its value.
    for (const char* hidden : {"Overlay", "FlipX", "FlipY", "SourceParameters", "SourceScale", "SourceRotate",
                               "ScaleToFit", "PreserveAspect", "Blend", "ApplyToImage"})
        ObjectFields::setHidden(type, hidden, true);
}

} // namespace

ZAVREK_DEFINE_CLASS(OImageAreaSelector, "MImagePaintObject", ZAVREK_NO_FIELDS, defineAreaFields(type);)

ZAVREK_DEFINE_MEMBERS(OImageAreaSelector_MEMBERS, OImageAreaSelector)

bool OImageAreaSelector::initialize()
{
    MImagePaintObject::initialize();
    setApplyToImage(
        MBooleanParameter::Create("ApplyToImage", false, std::string("Apply effects to entire image")));
    // The angle is used both to cut the content out and to draw it back, so the parameter is
    // enabled here.
    if (getRotate())
        getRotate()->setIsEnabledValue(true);
    OImageShape::installFilterSequence(*this);
    return true;
}

bool OImageAreaSelector::doExecute(const TaskShared& task)
{
    if (!getOutputImage(task))
        return false;
    const auto context = getOperationContext(task);
    // In the overlay pass, or for a task that is no MOperationTask, nothing is painted, yet the
    // context's layer and mask images are still cleared below.
    if (context && NProcess::MOperationTask::Cast(task) && !isOverlayPass(task)) {
        const bool applyToImage = getApplyToImage() ? getApplyToImage()->getValue(context) : false;
        try {
            if (applyToImage)
                applyToWholeImage(task);
            else
                (void)paintObject(task);
        } catch (...) {
            // The error is kept on the task instead of leaving this method, so the clearing below
            // still runs and the result is still true.
            task->addThrownError(std::current_exception());
        }
    }
    (void)PaintContextItems::setContextLayerImage(task, nullptr, nullptr);
    (void)PaintContextItems::setContextMaskImage(task, nullptr, nullptr);
    return true;
}

void OImageAreaSelector::applyToWholeImage(const TaskShared& task)
{
    auto image = getOutputImage(task);
    const auto sequence = getSubOperations();
    if (!image || !sequence)
        return;
    const uint64_t count = sequence->getOperationCount();
    // Each effect gets the image the one before it left. The loop stops once there is none, and
    // the task's output is then not set again.
    for (uint64_t index = 0; index < count && image; ++index)
        if (const auto effect = sequence->getOperation(index))
            (void)applySubOperation(image, effect, task);
    if (image)
        task->setOutputObject(image);
}

// paintContent also passes this margin to reachOf when it picks the frame's pixels to copy.
double OImageAreaSelector::contentMargin(const TaskShared&)
{
    return 2.0;
}

bool OImageAreaSelector::paintLayerContent(const TaskShared& task, QPainter& painter, bool rotate)
{
    return paintContent(task, painter, rotate);
}

bool OImageAreaSelector::paintContent(const TaskShared& task, QPainter& painter, bool rotate)
{
    const auto context = getOperationContext(task);
    const Placement placement = getPlacement(task);
    const double angle = getRotate() ? getRotate()->getValue(context) : 0.0;
    const auto image = getOutputImage(task);
    // False stands for a failure; the later exits with true mean there is nothing to draw.
    if (!image || !image->getImage())
        return false;
    if (getApplyToImage() && getApplyToImage()->getValue(context))
        return true;
    const QSizeF box = placement.scaledSize();
    // The cut-out has whole pixels only: a box of 100.7 x 50.2 gives 100 x 50, and one under a
    // pixel in either direction draws nothing.
    const int width = static_cast<int>(std::trunc(box.width()));
    const int height = static_cast<int>(std::trunc(box.height()));
    if (width <= 0 || height <= 0)
        return true;
    // Only the frame's pixels under the box, turned any way, are cut out, in floats: a 16-bit frame stays
    // 16-bit under the area's effects.
    const QRect frame(0, 0, static_cast<int>(image->getWidth()), static_cast<int>(image->getHeight()));
    const QRect reach = reachOf(placement, contentMargin(task), frame);
    if (reach.isEmpty())
        return true;
    QImage source(reach.size(), DeepFormat);
    if (source.isNull() || !imageAreaToQImage(image, source, reach.topLeft()))
        return false;
    QImage cutOut(width, height, DeepFormat);
    if (cutOut.isNull())
        return false;
    // Where the box hangs over the frame's edge no pixels are drawn, and those places stay
    // transparent.
    cutOut.fill(Qt::transparent);
    {
        // The block ends this painter before cutOut is drawn from below.
        QPainter cutter(&cutOut);
        cutter.setRenderHint(QPainter::Antialiasing, true);
        cutter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // The last call acts first on a point: the box's centre moves to the origin, the turn is
        // undone there, and the centre moves back. In a 100 x 50 box the point (50, 25) stays put.
        cutter.translate(box.width() / 2, box.height() / 2);
        cutter.rotate(-angle);
        cutter.translate(-box.width() / 2, -box.height() / 2);
        const QPointF topLeft = placement.topLeft();
        // Puts the box's unturned corner at the cut-out's origin. For a box at (30, 20) and a
        // reach starting at (28, 18), the source is drawn at (-2, -2), so frame pixel (30, 20)
        // lands on (0, 0) before the turn.
        cutter.drawImage(
            QPoint(static_cast<int>(std::trunc(-topLeft.x())), static_cast<int>(std::trunc(-topLeft.y()))) +
                reach.topLeft(),
            source);
    }
    // Without rotate the cut-out is drawn upright, though it was still cut at the box's angle. The
    // caller's painter state is put back afterwards.
    painter.save();
    (void)drawRotatedImage(painter, cutOut, rotate ? angle : 0.0);
    painter.restore();
    return true;
}

} // namespace NImage
