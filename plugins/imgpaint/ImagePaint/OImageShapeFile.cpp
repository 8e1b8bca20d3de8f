/*
 * Paints the outline read from an SVG file as a shape. The file is read in two places:
 * doParameterChanged when the user picks one, and doInitialize when a task's context yields
 * another name. Both compare the name with the one loaded last, read without holding the lock and
 * hand name, path and warnings to storeShape together. buildPath then works only from what is
 * stored, so it never touches the disk. As the name alone decides, a file edited under the same
 * name is not read again.
 */
#include "ImagePaint/OImageShapeFile.h"

#include "Command/MFileFilter.h"
#include "Core/File.h"
#include "ImagePaint/MSvgPath.h"
#include "ImagePaint/ObjectFields.h"
#include "ImagePaint/ShapePaths.h"
#include "Model/MApplication.h"
#include "Model/MModel.h"
#include "Process/ApplicationServices.h"
#include "Process/MOperationContext.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MString.h"

namespace NImage {

using namespace NReflection;
using NProcess::MFileParameter;

ZAVREK_DEFINE_CLASS(OImageShapeFile, "OImageShape", ZAVREK_NO_FIELDS, MFileParameter::Class();
                    ObjectFields::describe(type, "Shape", "icons/image/layer-shape-polygon.png");
                    const auto group = ObjectFields::groupOf(type, "ShapeGroup",
                                                             &OImageShape::private_getShapeGroup,
                                                             &OImageShape::private_setShapeGroup,
                                                             std::string());
                    (void)ObjectFields::addField(type, "ShapeFile", "MFileParameter", &private_getShapeFile,
                                                 &private_setShapeFile, "Shape File", group);)

ZAVREK_DEFINE_MEMBERS(OImageShapeFile_MEMBERS, OImageShapeFile)

bool OImageShapeFile::initialize()
{
    OImageShape::initialize();
    auto filters = NCommand::MFileFilterVector::Create();
    filters->addItem(NCommand::MFileFilter::Create("ShapeFile", "svg"));
    auto file = MFileParameter::Create("SVG File", std::string(), filters);
    setShapeFile(file);
    // The chooser starts in the shapes folder of the user's documents until the user picks another.
    const auto services = NProcess::ApplicationServices::current();
    const std::string documents = services ? services->getDocumentsDir() : std::string();
    // The key is made of type and parameter names, not of anything particular to one object, so
    // the objects of this type share one start folder.
    const std::string key = getType()->getNameValue() + "." + file->getNameValue() + ".ParentDir";
    // An existing preference is left alone, which keeps a folder chosen earlier. The subfolder is
    // appended without a separator, so the documents path has to end in one.
    if (services && !documents.empty() && !services->getPreference(key))
        (void)services->addPreference(key, MString::Create(documents + "media/shapes"));
    return true;
}

QPainterPath OImageShapeFile::getShapePath() const
{
    // A copy of its own, not one sharing the stored path's data: const calls such as boundingRect()
    // fill caches inside the shared data, so workers fitting shallow copies at once would race there.
    std::lock_guard<std::mutex> lock(shapeLock);
    QPainterPath copy;
    copy.addPath(shapePath);
    // addPath takes over the elements but not the fill rule; without this line, shapes with holes
    // could fill differently from the file.
    copy.setFillRule(shapePath.fillRule());
    return copy;
}

std::string OImageShapeFile::getLoadedFileName() const
{
    // Returned by value, so the caller's string stays unaffected when another worker stores a new
    // shape.
    std::lock_guard<std::mutex> lock(shapeLock);
    return loadedFileName;
}

NCore::MessageLog OImageShapeFile::getShapeMessages() const
{
    std::lock_guard<std::mutex> lock(shapeLock);
    return shapeMessages;
}

void OImageShapeFile::storeShape(const std::string& file, const QPainterPath& path,
                                 const NCore::MessageLog& messages)
{
    // The three fields change under one lock, so no reader finds a new name while the old path is
    // still being replaced.
    std::lock_guard<std::mutex> lock(shapeLock);
    loadedFileName = file;
    shapePath = path;
    shapeMessages = messages;
}

QPainterPath OImageShapeFile::readShapeFile(const std::string& file, NCore::MessageLog* log) const
{
    // Without a name there is nothing to resolve, and no warning is logged.
    if (file.empty())
        return QPainterPath();
    std::string absolute;
    if (const auto model = getModel())
        absolute = model->makeAbsolutePath(file);
    else if (const auto application = NModel::MApplication::Singleton(std::string()))
        absolute = application->makeApplicationAbsolutePath(file);
    else
        absolute = file;
    // The reader is local and the result is returned rather than stored, which lets callers run
    // this without the lock.
    MSvgPath reader;
    const QPainterPath path = reader.readPathFile(QString::fromStdString(absolute), 0);
    if (log)
        log->append(reader.messages());
    return path;
}

QPainterPath OImageShapeFile::buildPath(const TaskShared& task, const QSizeF& size)
{
    passShapeWarnings(task, getShapeMessages());
    QPainterPath path = getShapePath();
    // Stretches the private copy; the stored path keeps the file's coordinates, so each box size
    // is fitted from the original and not from an earlier fit.
    fitPathToSize(path, size);
    return path;
}

bool OImageShapeFile::doInitialize(const TaskShared& task)
{
    (void)OImageShape::doInitialize(task);
    const auto file = getShapeFile();
    if (!file)
        return true;
    const std::string path = file->getAbsoluteValue(getOperationContext(task));
    if (path == getLoadedFileName())
        return true;
    // Read outside the lock: another worker may paint the shape read before meanwhile.
    NCore::MessageLog messages;
    const QPainterPath shape = readShapeFile(path, &messages);
    // The name is stored even if the file gave no path. A bad file is thus not read again for
    // every task, and buildPath repeats its warnings from the store.
    storeShape(path, shape, messages);
    return true;
}

bool OImageShapeFile::doParameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    (void)OImageShape::doParameterChanged(parameter, context);
    const auto operationContext = NProcess::MOperationContext::Cast(context);
    // Without an operation context or a runnable parameter nothing can be evaluated, so the
    // reaction ends before any file is read.
    if (!operationContext || !parameter || !parameter->getRunnable())
        return false;
    const auto file = getShapeFile();
    if (!file || parameter != file)
        return true;
    const std::string name = file->getValue(operationContext);
    // Leaving here also keeps the object's present name and size when the same file is set again.
    if (name == getLoadedFileName())
        return true;
    NCore::MessageLog messages;
    const QPainterPath path = readShapeFile(name, &messages);
    storeShape(name, path, messages);
    setNameValue(NCore::File::getFileStem(name));
    // A box at its default size takes the shape's proportions, which become its default; a shape without
    // width has none to give.
    const auto size = getSize();
    const QRectF box = path.boundingRect();
    if (size && size->hasDefaultValue(operationContext) && box.width() > 0.0) {
        auto value = size->getAbsoluteValue(operationContext);
        // The width stays and the height follows: a path 200 wide and 100 high has the ratio 0.5,
        // so a box 300 wide becomes 150 high.
        value.y = static_cast<float>(box.height() / box.width()) * value.x;
        size->setAbsoluteValue(value, operationContext);
        // With the new size as default, the box still counts as untouched, and the next file
        // chosen can set its proportions again.
        size->setAbsoluteDefaultValue(value);
    }
    return true;
}

} // namespace NImage
