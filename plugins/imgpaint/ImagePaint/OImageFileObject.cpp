/*
 * Ties a file parameter to the media that reads the file. Both ways of initializing meet in
 * initializeFrom, which builds the parameter only when it is needed. A newly chosen file passes
 * through doParameterChanged, which makes the media, writes its path back and adopts it; from then
 * on getSourcePath answers from the media.
 */
#include "ImagePaint/OImageFileObject.h"

#include "ImagePaint/ObjectFields.h"
#include "Media/MMediaFactory.h"
#include "Process/MOperationContext.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

using namespace NReflection;
using NProcess::MFileParameter;
using NProcess::MOperationContext;

ZAVREK_DEFINE_CLASS(OImageFileObject, "OImageObject", ZAVREK_NO_FIELDS, MFileParameter::Class();
                    ObjectFields::describe(type, "Image", "icons/image/image.png");
                    const auto source = ObjectFields::groupOf(type, "SourceParameters",
                                                              &MImageObject::private_getSourceParameters,
                                                              &MImageObject::private_setSourceParameters,
                                                              std::string());
                    (void)ObjectFields::addField(type, "ImageFile", "MFileParameter", &private_getImageFile,
                                                 &private_setImageFile, "Image File", source);
                    ObjectFields::setHidden(type, "Overlay", false);
                    type->getBitField()->setBit(TYPE_ISABSTRACT, false);)

ZAVREK_DEFINE_MEMBERS(OImageFileObject_MEMBERS, OImageFileObject)

bool OImageFileObject::initialize()
{
    return initializeFrom(nullptr);
}

// The cast is unchecked, so the source must really be an OImageFileObject.
bool OImageFileObject::initializeAsCopyOf(const NReflection::MObject& source)
{
    return initializeFrom(&static_cast<const OImageFileObject&>(source));
}

// A null source means a fresh object; otherwise the base and makesField are told which object is
// being copied.
bool OImageFileObject::initializeFrom(const OImageFileObject* source)
{
    OImageObject::initializeFrom(source);
    if (!makesField(source, "ImageFile", &OImageFileObject::getImageFile))
        return true;
    const auto& factory = NMedia::MMediaFactory::Singleton();
    const auto mediaType = MObjectFactory::getClass(MediaTypeName);
    // Without a media factory or a registered media type the filters stay null, and the parameter
    // is still created.
    const auto filters = factory && mediaType ? factory->getInputFileFilters(mediaType) : nullptr;
    setImageFile(MFileParameter::Create("ImageFile", std::string(), filters));
    return true;
}

// The drawing media's path comes first; the parameter's absolute value serves only while there is
// no such media.
std::string OImageFileObject::getSourcePath(const TaskShared& task)
{
    if (const auto media = NMedia::MMediaFile::Cast(getDrawingMedia(task)))
        return media->getAbsolutePath();
    return getImageFile() ? getImageFile()->getAbsoluteValue(getOperationContext(task)) : std::string();
}

bool OImageFileObject::doInitialize(const TaskShared& task)
{
    (void)OImageObject::doInitialize(task);
    prepareMedia(task, MediaTypeName);
    return true;
}

// Gives the parameter's plain value, where getSourcePath asks for the absolute one.
std::string OImageFileObject::getChosenPath(const TaskShared& task)
{
    const auto path = getImageFile();
    return path ? path->getValue(getOperationContext(task)) : std::string();
}

bool OImageFileObject::doParameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    (void)OImageObject::doParameterChanged(parameter, context);
    const auto operationContext = MOperationContext::Cast(context);
    // The base's answer is dropped above, so these checks alone decide whether the change can go
    // on: it needs an operation context and a parameter with a runnable.
    if (!operationContext || !parameter || !parameter->getRunnable())
        return false;
    const auto file = getImageFile();
    if (!file || parameter != file)
        return true;
    const auto media = updateMedia(file->getValue(operationContext), context, MediaTypeName);
    // On failure the parameter keeps the path just chosen and no media is adopted.
    if (!media)
        return false;
    // Stores the path in the media's own form before the object adopts the media.
    file->setValue(media->getPathValue(), operationContext);
    adoptMedia(media, operationContext);
    return true;
}

} // namespace NImage
