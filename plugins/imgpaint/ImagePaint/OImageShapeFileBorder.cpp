#include "ImagePaint/OImageShapeFileBorder.h"

#include "Command/MFileFilter.h"
#include "ImagePaint/MSvgPath.h"
#include "ImagePaint/PaintParameters.h"
#include "ImagePaint/ShapePaths.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

using NProcess::MDoubleParameter;
using NProcess::MFileParameter;

ZAVREK_DEFINE_CLASS(OImageShapeFileBorder, "MImageShapeBorder", ZAVREK_NO_FIELDS,
                    PaintParameters::describeOperation(type, "Shape Border");
                    addShapeField(type, "VectorFile", "MFileParameter",
                                  &OImageShapeFileBorder::private_getVectorFile,
                                  &OImageShapeFileBorder::private_setVectorFile, "Shape File");
                    addShapeField(type, "BorderSize", "MDoubleParameter",
                                  &OImageShapeFileBorder::private_getBorderSize,
                                  &OImageShapeFileBorder::private_setBorderSize, "Border Size");
                    addOverlayField(type);)

ZAVREK_DEFINE_MEMBERS(OImageShapeFileBorder_MEMBERS, OImageShapeFileBorder)

bool OImageShapeFileBorder::initialize()
{
    MImageShapeBorder::initialize();
    auto filters = NCommand::MFileFilterVector::Create();
    filters->addItem(NCommand::MFileFilter::Create("VectorFile", "svg"));
    auto vectorFile = MFileParameter::Create("SVG File", std::string(), filters);
    // The chooser opens when the user asks, not as soon as the panel shows the border.
    vectorFile->setRequestFileOpenValue(false);
    setVectorFile(vectorFile);
    setBorderSize(MDoubleParameter::Create("BorderSize", 5.0, 0.0, 100.0, 0.1, false));
    PaintParameters::seedShapeFolder(getType(), vectorFile);
    return true;
}

QPainterPath OImageShapeFileBorder::outerPath(const TaskShared& task, const QSizeF& size)
{
    const auto vectorFile = getVectorFile();
    if (!vectorFile)
        return QPainterPath();
    const std::string path = vectorFile->getAbsoluteValue(getOperationContext(task));
    if (path.empty())
        return QPainterPath();
    return stretchToSize(MSvgPath().readPathFile(QString::fromStdString(path), 0), size);
}

QPainterPath OImageShapeFileBorder::innerPath(const TaskShared& task, const QSizeF&)
{
    return holeInOuterBox(task, PaintParameters::valueOf(getBorderSize(), task, 5.0), Qt::RoundJoin);
}

BorderInsets OImageShapeFileBorder::getInsets(const TaskShared& task)
{
    return uniformInsets(task, PaintParameters::valueOf(getBorderSize(), task, 5.0));
}

BorderBox OImageShapeFileBorder::getInnerBox(const TaskShared& task)
{
    return getOuterBox(task);
}

} // namespace NImage
