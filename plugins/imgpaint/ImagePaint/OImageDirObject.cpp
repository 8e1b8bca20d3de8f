/*
 * Ties a folder parameter to a media that lists the folder's images, and lets the frame index
 * choose among them. Choosing a folder runs through doParameterChanged, which makes the media and
 * adopts it; doInitialize prepares it again for a task. Drawing and getSourcePath then both start
 * from the drawing media, and the painting itself is left to OImageObject.
 */
#include "ImagePaint/OImageDirObject.h"

#include "Core/File.h"
#include "ImagePaint/ObjectFields.h"
#include "ImagePaint/PaintContextItems.h"
#include "Process/MOperationContext.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectVector.h"

namespace NImage {

using namespace NReflection;
using NProcess::MDirectoryParameter;
using NProcess::MOperationContext;

ZAVREK_DEFINE_CLASS(
    OImageDirObject, "OImageObject", ZAVREK_NO_FIELDS, MDirectoryParameter::Class();
    ObjectFields::describe(type, "Directory", "icons/icons/blue-folder-open-image.png");
    const auto source = ObjectFields::groupOf(type, "SourceParameters",
                                              &MImageObject::private_getSourceParameters,
                                              &MImageObject::private_setSourceParameters, std::string());
    (void)ObjectFields::addField(type, "ImageDir", "MDirectoryParameter", &private_getImageDir,
                                 &private_setImageDir, "Image Directory", source);
    ObjectFields::setHidden(type, "Overlay", false); type->getBitField()->setBit(TYPE_ISABSTRACT, false);)

ZAVREK_DEFINE_MEMBERS(OImageDirObject_MEMBERS, OImageDirObject)

bool OImageDirObject::initialize()
{
    OImageObject::initialize();
    setImageDir(MDirectoryParameter::Create("ImageDir", std::string()));
    return true;
}

// With a media, the answer is the frame's file inside the folder, or the folder itself when the
// list has no usable name for that index. Without one it is whatever the folder parameter holds,
// or an empty string if there is no parameter.
std::string OImageDirObject::getSourcePath(const TaskShared& task)
{
    if (const auto media = NMedia::MMediaFile::Cast(getDrawingMedia(task))) {
        // The frame's own file, so that a picture replaced inside the folder is read again.
        (void)media->getFrameCount(0);
        // Keep this read after the frame count call: that call's result is dropped, so it matters
        // only for what it does to the media.
        const auto files = NReflection::MStringVector::Cast(media->getField("ImageFiles"));
        const auto name = files ? files->getItem(getFrameIndex(task)) : nullptr;
        if (name && !name->getValue().empty())
            return NCore::File::absolutePath(media->getAbsolutePath(), name->getValue());
        return media->getAbsolutePath();
    }
    return getImageDir() ? getImageDir()->getValue(getOperationContext(task)) : std::string();
}

bool OImageDirObject::doInitialize(const TaskShared& task)
{
    (void)OImageObject::doInitialize(task);
    prepareMedia(task, MediaTypeName);
    return true;
}

// Unlike getSourcePath, this ignores the media and gives the parameter's value as it was chosen.
std::string OImageDirObject::getChosenPath(const TaskShared& task)
{
    const auto path = getImageDir();
    return path ? path->getValue(getOperationContext(task)) : std::string();
}

bool OImageDirObject::doParameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    // A refusal by the base class ends the change here, before any media is made.
    if (!OImageObject::doParameterChanged(parameter, context))
        return false;
    const auto operationContext = MOperationContext::Cast(context);
    const auto folder = getImageDir();
    // A change to some other parameter is no failure; it just needs no new media.
    if (!folder || parameter != folder)
        return true;
    const auto media = updateMedia(folder->getValue(operationContext), context, MediaTypeName);
    if (!media)
        return false;
    // The parameter is rewritten with the media's own form of the path. When no media could be
    // made, the return above leaves both the parameter and the adopted media alone.
    folder->setValue(media->getPathValue(), operationContext);
    adoptMedia(media, operationContext);
    return true;
}

// The frames past the folder's last file show nothing of it.
bool OImageDirObject::doExecute(const TaskShared& task)
{
    const auto media = getDrawingMedia(task);
    // Indices start at 0: a folder of 3 files draws at 0 to 2, and index 3 clears the context's
    // layer and mask images. Running out of files still counts as success.
    if (!media || getFrameIndex(task) >= media->getFrameCount(0)) {
        (void)PaintContextItems::setContextLayerImage(task, nullptr, nullptr);
        (void)PaintContextItems::setContextMaskImage(task, nullptr, nullptr);
        return true;
    }
    (void)OImageObject::doExecute(task);
    return true;
}

} // namespace NImage
