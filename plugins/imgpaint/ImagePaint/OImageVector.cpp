#include "ImagePaint/OImageVector.h"
#include "ImagePaint/PaintNumbers.h"

#include "Command/MFileFilter.h"
#include "Core/File.h"
#include "ImagePaint/MSvgPath.h"
#include "ImagePaint/OImageShape.h"
#include "ImagePaint/ObjectFields.h"
#include "ImagePaint/PaintContextItems.h"
#include "Model/MApplication.h"
#include "Model/MModel.h"
#include "Process/MOperationContext.h"
#include "Reflection/ClassDefinition.h"

#include <QFile>

#include <cmath>

namespace NImage {

using namespace NReflection;
using NProcess::MFileParameter;
using NProcess::MOperationContext;

namespace {

void defineVectorFields(const std::shared_ptr<MType>& type)
{
    MFileParameter::Class();
    ObjectFields::describe(type, "Vector", "icons/image/document-horizontal-svg.png");
    const auto source =
        ObjectFields::groupOf(type, "SourceParameters", &MImageObject::private_getSourceParameters,
                              &MImageObject::private_setSourceParameters, std::string());
    (void)ObjectFields::addField(type, "VectorFile", "MFileParameter", &OImageVector::private_getVectorFile,
                                 &OImageVector::private_setVectorFile, "Vector File", source);
    ObjectFields::setHidden(type, "ScaleToFit", true);
    ObjectFields::setHidden(type, "PreserveAspect", false);
}

} // namespace

ZAVREK_DEFINE_CLASS(OImageVector, "MImagePaintObject", ZAVREK_NO_FIELDS, defineVectorFields(type);)

ZAVREK_DEFINE_MEMBERS(OImageVector_MEMBERS, OImageVector)

bool OImageVector::initialize()
{
    MImagePaintObject::initialize();
    static const auto filters = [] {
        auto list = NCommand::MFileFilterVector::Create();
        list->addItem(NCommand::MFileFilter::Create("Vector Files", "svg"));
        return list;
    }();
    setVectorFile(MFileParameter::Create("Vector", std::string(), filters));
    auto scaleToFit = MBooleanParameter::Create("ScaleToFit", true, std::string());
    scaleToFit->setIsEnabledValue(true);
    setScaleToFit(scaleToFit);
    auto preserveAspect = MBooleanParameter::Create("PreserveAspect", false, std::string());
    preserveAspect->setIsEnabledValue(true);
    setPreserveAspect(preserveAspect);
    OImageShape::installFilterSequence(*this);
    return true;
}

std::string OImageVector::getLoadedPath() const
{
    std::lock_guard<std::mutex> lock(loadLock);
    return loadedPath;
}

QSizeF OImageVector::getViewBoxSize() const
{
    std::lock_guard<std::mutex> lock(rendererLock);
    if (!renderer || !renderer->isValid())
        return QSizeF();
    const QRect box = renderer->viewBox();
    return QSizeF(box.right() - box.left() + 1, box.bottom() - box.top() + 1);
}

bool OImageVector::loadVectorFile(const std::string& path)
{
    if (path.empty())
        return false;
    std::string absolute = path;
    if (const auto model = getModel())
        absolute = model->makeAbsolutePath(path);
    else if (const auto application = NModel::MApplication::Singleton(std::string()))
        absolute = application->makeApplicationAbsolutePath(path);
    // Parsed outside the lock, so that workers drawing the drawing held meanwhile are not kept waiting.
    auto loaded = std::make_unique<QSvgRenderer>();
    QFile file(QString::fromStdString(absolute));
    bool valid = false;
    if (file.open(QIODevice::ReadOnly) && file.size() <= MSvgPath::MaximumFileSize)
        valid = loaded->load(file.readAll());
    std::lock_guard<std::mutex> lock(rendererLock);
    renderer = valid ? std::move(loaded) : nullptr;
    return valid;
}

bool OImageVector::doInitialize(const TaskShared& task)
{
    (void)MImagePaintObject::doInitialize(task);
    const auto file = getVectorFile();
    if (!file)
        return true;
    const std::string path = file->getAbsoluteValue(getOperationContext(task));
    // Workers that start on a new file at once wait for the one that reads it.
    std::lock_guard<std::mutex> loading(loadLock);
    if (path == loadedPath)
        return true;
    loadedPath = path;
    (void)loadVectorFile(path);
    return true;
}

bool OImageVector::doParameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    (void)MImagePaintObject::doParameterChanged(parameter, context);
    const auto operationContext = MOperationContext::Cast(context);
    if (!operationContext || !parameter || !parameter->getRunnable())
        return false;
    const auto file = getVectorFile();
    if (!file || parameter != file)
        return true;
    const std::string value = file->getValue(operationContext);
    std::unique_lock<std::mutex> loading(loadLock);
    if (value == loadedPath)
        return true;
    loadedPath = value;
    const bool loaded = loadVectorFile(value);
    loading.unlock();
    setNameValue(NCore::File::getFileStem(value));
    // A box at its default size takes the drawing's aspect, which becomes its default.
    const auto size = getSize();
    const QSizeF view = getViewBoxSize();
    if (loaded && size && size->hasDefaultValue(operationContext) && view.width() > 0.0) {
        auto boxSize = size->getAbsoluteValue(operationContext);
        boxSize.y = boxSize.x * static_cast<float>(view.height() / view.width());
        size->setAbsoluteValue(boxSize, operationContext);
        size->setAbsoluteDefaultValue(boxSize);
    }
    return true;
}

bool OImageVector::paintContent(const TaskShared& task, QPainter& painter, bool rotate)
{
    if (!isNormalPass(task))
        return false;
    return paintVector(task, painter, rotate);
}

bool OImageVector::paintLayerContent(const TaskShared& task, QPainter& painter, bool rotate)
{
    return paintVector(task, painter, rotate);
}

bool OImageVector::paintOverlayContent(const TaskShared& task, QPainter& painter, bool rotate)
{
    return paintVector(task, painter, rotate);
}

bool OImageVector::paintVector(const TaskShared& task, QPainter& painter, bool rotate)
{
    const auto context = getOperationContext(task);
    const QSizeF box = getPlacement(task).scaledSize();
    const double rotation = getRotate() ? getRotate()->getValue(context) : 0.0;
    const bool scaleToFit = getScaleToFit() ? getScaleToFit()->getValue(context) : true;
    const bool preserveAspect = getPreserveAspect() ? getPreserveAspect()->getValue(context) : false;
    const bool flipX = getFlipX() ? getFlipX()->getValue(context) : false;
    const bool flipY = getFlipY() ? getFlipY()->getValue(context) : false;
    const double angle = rotate ? OImageShape::wholeDegrees(rotation) : 0.0;
    renderVector(painter, task, box, angle, scaleToFit, preserveAspect, flipX, flipY);
    return true;
}

void OImageVector::renderVector(QPainter& painter, const TaskShared& task, const QSizeF& box, double angle,
                                bool scaleToFit, bool preserveAspect, bool flipX, bool flipY)
{
    std::lock_guard<std::mutex> lock(rendererLock);
    if (!renderer || !renderer->isValid())
        return;
    const QRect view = renderer->viewBox();
    const double vw = view.right() - view.left() + 1;
    const double vh = view.bottom() - view.top() + 1;
    // A drawing without extent has nothing to place.
    if (!(vw > 0.0) || !(vh > 0.0))
        return;
    double kx = 1.0;
    double ky = 1.0;
    if (scaleToFit && preserveAspect) {
        kx = ky = fitScale(box, QSizeF(vw, vh));
    } else if (scaleToFit) {
        kx = box.width() / vw;
        ky = box.height() / vh;
    }
    if (flipX)
        kx = -kx;
    if (flipY)
        ky = -ky;
    painter.save();
    painter.translate(box.width() / 2, box.height() / 2);
    if (!nearlyEqual(angle, 0.0) && (PaintContextItems::getContextImage(task) || !isPreview(task)))
        painter.rotate(angle);
    if (!nearlyEqual(kx, 1.0) || !nearlyEqual(ky, 1.0))
        painter.scale(kx, ky);
    painter.translate(-vw / 2, -vh / 2);
    renderer->render(&painter, QRectF(0, 0, vw, vh));
    painter.restore();
}

} // namespace NImage
