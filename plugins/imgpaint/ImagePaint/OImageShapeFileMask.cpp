#include "ImagePaint/OImageShapeFileMask.h"

#include "Command/MFileFilter.h"
#include "ImagePaint/MSvgPath.h"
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
    auto filters = NCommand::MFileFilterVector::Create();
    filters->addItem(NCommand::MFileFilter::Create("VectorFile", "svg"));
    auto vectorFile = MFileParameter::Create("SVG File", std::string(), filters);
    vectorFile->setRequestFileOpenValue(true);
    setVectorFile(vectorFile);
    PaintParameters::seedShapeFolder(getType(), vectorFile);
    return true;
}

QPainterPath OImageShapeFileMask::buildPath(const TaskShared& task, const QSizeF& box)
{
    const auto vectorFile = getVectorFile();
    if (!vectorFile)
        return QPainterPath();
    const std::string path = vectorFile->getAbsoluteValue(getOperationContext(task));
    if (path.empty())
        return QPainterPath();
    return stretchToSize(MSvgPath().readPathFile(QString::fromStdString(path), 0), box);
}

bool OImageShapeFileMask::drawMaskShape(const TaskShared& task, QPainter& painter, const QSizeF& box)
{
    painter.drawPath(buildPath(task, box));
    return true;
}

} // namespace NImage
