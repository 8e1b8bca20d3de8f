/*
 * Masks an image with the paths of an SVG file: drawMaskShape has buildPath read and fit the
 * outline, then draws it with the pen and brush the painter already carries.
 */
#include "ImagePaint/OImageShapeFileMask.h"

#include "Core/MessageLog.h"
#include "ImagePaint/PaintParameters.h"
#include "ImagePaint/ShapePaths.h"
#include "Process/MOperationContext.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

using NProcess::MFileParameter;

ZAVREK_DEFINE_CLASS(OImageShapeFileMask, "MImageMask", OImageShapeFileMask_FIELDS,
                    PaintParameters::describeOperation(type, "Shape Mask");
                    PaintParameters::describeField(type, "VectorFile", "Shape File");
                    MImageMask::defineMaskFields(type);)

bool OImageShapeFileMask::initialize()
{
    MImageMask::initialize();
    // The flag is true here but false for the shape border, whose chooser waits until the user
    // asks.
    setVectorFile(PaintParameters::createShapeFileParameter(getType(), true));
    return true;
}

QPainterPath OImageShapeFileMask::buildPath(const TaskShared& task, const QSizeF& box)
{
    NCore::MessageLog messages;
    QPainterPath path = readShapeFile(getVectorFile(), getOperationContext(task), box, &messages);
    passShapeWarnings(task, messages);
    return path;
}

bool OImageShapeFileMask::drawMaskShape(const TaskShared& task, QPainter& painter, const QSizeF& box)
{
    // An empty path draws nothing, and the result is still true, so an unreadable file shows only
    // in the warnings passed to the task.
    painter.drawPath(buildPath(task, box));
    return true;
}

} // namespace NImage
