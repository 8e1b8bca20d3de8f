/*
 * Gives a border its outer edge from the paths of an SVG file. initialize creates the file
 * parameter, and outerPath evaluates it in the task's context and has the path fitted to the
 * requested size.
 */
#include "ImagePaint/OImageShapeFileBorder.h"

#include "Core/MessageLog.h"
#include "ImagePaint/PaintParameters.h"
#include "ImagePaint/ShapePaths.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

ZAVREK_DEFINE_CLASS(OImageShapeFileBorder, "MImageShapeBorder", ZAVREK_NO_FIELDS,
                    PaintParameters::describeOperation(type, "Shape Border");
                    addShapeField(type, "VectorFile", "MFileParameter",
                                  &OImageShapeFileBorder::private_getVectorFile,
                                  &OImageShapeFileBorder::private_setVectorFile, "Shape File");
                    addBorderSizeField(type); addOverlayField(type);)

ZAVREK_DEFINE_MEMBERS(OImageShapeFileBorder_MEMBERS, OImageShapeFileBorder)

bool OImageShapeFileBorder::initialize()
{
    MImageShapeBorder::initialize();
    // The chooser opens when the user asks, not as soon as the panel shows the border.
    setVectorFile(PaintParameters::createShapeFileParameter(getType(), false));
    // Starts at 5 within 0 to 100, so the user can bring the border down to no width.
    setBorderSize(NProcess::MDoubleParameter::Create("BorderSize", 5.0, 0.0, 100.0, 0.1, false));
    return true;
}

QPainterPath OImageShapeFileBorder::outerPath(const TaskShared& task, const QSizeF& size)
{
    // Nothing read is kept in the object: each call has its own path and log, and the warnings go
    // to the task that asked.
    NCore::MessageLog messages;
    QPainterPath path = readShapeFile(getVectorFile(), getOperationContext(task), size, &messages);
    passShapeWarnings(task, messages);
    return path;
}

} // namespace NImage
