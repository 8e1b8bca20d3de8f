/*
 * Builds and maintains the model of one edited picture: its operation lists, its canvas and the
 * image layers that show media. Initialization makes the lists and the compose operation;
 * initializeFromMedia or initializeCanvas supplies the canvas and its channel afterwards. A small
 * table ties each kind of medium to the layer type that shows it, and layer types are looked up by
 * name. The frame count and the folder medium are worked out from the layers on each call. An
 * operation that enters the sequence passes through handleInsert to introduceObject, which does
 * nothing until there is a canvas.
 */
#include "ImageModel/MImageDocument.h"

#include "Core/File.h"
#include "ImageModel/MImageDirMedia.h"
#include "ImageModel/MImageDocumentFrame.h"
#include "ImageModel/MImageMedia.h"
#include "ImageModel/MImageOperationSequence.h"
#include "ImageModel/MImageTransformOperationSequence.h"
#include "ImageModel/NotificationPause.h"
#include "Model/OComposeDocumentFrame.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MFileParameter.h"
#include "Process/MOperationContext.h"
#include "Process/MPositionParameter.h"
#include "Process/MSizeParameter.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MTypeCollection.h"

#include <algorithm>
#include <limits>

namespace NImage {

using namespace NReflection;
using NMedia::MImage;
using NMedia::MMedia;
using NProcess::MOperation;

ZAVREK_DEFINE_CLASS(MImageDocument, "MMediaDocument", MImageDocument_FIELDS,
                    // The media library makes this document for every channel of image frames.
                    type->addBidirectionalAssociate(std::string("MImage"));)

MImageDocument_MEMBERS(ZAVREK_FIELD_DEF, MImageDocument)

    namespace
{

    // The kinds of medium an image layer can show, tested in this order.
    struct LayerKind
    {
        const char* mediaType;
        const char* objectType;
        // Name of the layer field that receives the medium's path.
        const char* pathParameter;
        // Chooses the class through which addMediaLayer writes the path: a directory parameter if
        // true, a file parameter if false.
        bool folder;
    };
    // The first matching row wins, so a media type derived from another row's type would have to
    // stand before that row.
    constexpr LayerKind layerKinds[] = {
        {"MImageFileMedia", "OImageFileObject", "ImageFile", false},
        {"MImageDirMedia", "OImageDirObject", "ImageDir", true},
        {"MVideoMedia", "OVideoObject", "VideoFile", false},
    };

    const LayerKind* layerKindOf(const MMedia::Shared& media)
    {
        // A null medium and a medium without a type both end as no kind.
        const auto type = media ? media->getType() : nullptr;
        if (!type)
            return nullptr;
        for (const auto& kind : layerKinds) {
            // An empty type would count as the ancestor of every type.
            const auto mediaType = MObjectFactory::findClass(kind.mediaType);
            if (mediaType && type->is(mediaType))
                return &kind;
        }
        return nullptr;
    }

    // Limits a point parameter in pixels and in percent, both to ten times the picture. For a 200
    // by 100 picture the pixel values are -2000, -1000, 2000, 1000 for a position and 0, 0, 2000,
    // 1000 for a size. A parameter that is null or of another class is left alone.
    void bound(const MObject::Shared& parameter, double width, double height, bool position)
    {
        const NCore::Rectangle pixels =
            position ? NCore::Rectangle{-10 * width, -10 * height, 10 * width, 10 * height}
                     : NCore::Rectangle{0, 0, 10 * width, 10 * height};
        const NCore::Rectangle percent =
            position ? NCore::Rectangle{-1000, -1000, 1000, 1000} : NCore::Rectangle{0, 0, 1000, 1000};
        if (auto point = std::dynamic_pointer_cast<NProcess::MPointParameter>(parameter))
            (void)point->updateBoundaries(pixels, percent);
    }

} // namespace

bool MImageDocument::initialize()
{
    return initializeFields(nullptr);
}

bool MImageDocument::initializeAsCopyOf(const NReflection::MObject& source)
{
    // The downcast is unchecked: the source must be an MImageDocument.
    return initializeFields(&static_cast<const MImageDocument&>(source));
}

bool MImageDocument::initializeFields(const MImageDocument* source)
{
    MMediaDocument::initialize();
    // Both answers are needed before anything is made, because the compose operation takes a
    // sequence too. When both fields are made they share this one sequence, so the document
    // composes the operations it holds.
    const bool makesSequence = makesField(source, "OperationSequence", &MImageDocument::getOperationSequence);
    const bool makesCompose = makesField(source, "ComposeOperation", &MImageDocument::getComposeOperation);
    std::shared_ptr<MImageOperationSequence> sequence;
    if (makesSequence || makesCompose) {
        sequence = MImageOperationSequence::Create();
        sequence->setModelItem(This());
    }
    if (makesSequence)
        setOperationSequence(sequence);

    // The properties are no field: no copy takes them.
    auto properties = MImageDocumentPropertyVector::Create();
    // Left empty here; getProperties fills it on the first request, when the lists it refers to
    // exist.
    setDocumentProperties(properties);
    properties->setNotifyAll(false);

    if (makesCompose)
        setComposeOperation(createComposeOperation(sequence));
    if (makesField(source, "TransformOperations", &MImageDocument::getTransformOperations))
        setTransformOperations(createTransformOperations(This()));
    return true;
}

std::shared_ptr<NProcess::OComposeDocumentFrame>
MImageDocument::createComposeOperation(const std::shared_ptr<NProcess::MOperationSequence>& sequence)
{
    auto compose = NProcess::OComposeDocumentFrame::Cast(
        MObjectFactory::Singleton()->createObject("MComposeImageDocument"));
    if (compose)
        compose->setOperationSequence(sequence);
    return compose;
}

std::shared_ptr<NProcess::MOperationSequence>
MImageDocument::createTransformOperations(const std::shared_ptr<NModel::MModelItem>& item)
{
    auto transforms = MImageTransformOperationSequence::Create();
    transforms->setModelItem(item);
    const auto transform = MObjectFactory::findClass("MImageTransform");
    const auto descendants = transform ? transform->getDescendants() : nullptr;
    // Without the base type or its descendants the caller gets an empty sequence, not null.
    if (!descendants)
        return transforms;
    for (const auto& subtype : descendants->getValues()) {
        // A subtype whose package was unloaded since is no longer registered under its name.
        if (!subtype || MObjectFactory::findClass(subtype->getNameValue()) != subtype)
            continue;
        if (auto operation = MOperation::Cast(subtype->createObject())) {
            // The operation knows its sequence before it joins the list.
            operation->setOperationSequence(transforms);
            transforms->addOperation(operation);
        }
    }
    return transforms;
}

// Every failing test comes before the first setter, so a false result leaves the document without
// a canvas or a new layer.
bool MImageDocument::initializeFromMedia(const NMedia::MMediaChannel::Shared& channel, bool createMediaObject)
{
    // The lock spans the test for a canvas and its creation. Of two threads that call this at
    // once, the second finds the canvas of the first and returns true without adding another
    // layer.
    std::lock_guard<std::mutex> lock(m_initializeLock);
    if (getCanvas())
        return true;
    const auto media = channel ? channel->getMedia() : nullptr;
    if (!media)
        return false;
    const auto type = media->getType();
    if (!type || !type->is(MImageMedia::Class()))
        return false;
    const auto imageMedia = MImageMedia::Cast(media);
    if (!imageMedia)
        return false;
    uint64_t width = 0;
    uint64_t height = 0;
    uint64_t depth = 0;
    // Image information gives the size without asking for a frame; only when there is none is
    // frame 0 fetched at scale 1 and measured.
    if (const auto info = imageMedia->getImageInfo()) {
        width = info->getWidthValue();
        height = info->getHeightValue();
        depth = info->getDepthValue();
    } else {
        const auto frame = MImage::Cast(channel->getFrame(0, 1.0f));
        if (!frame)
            return false;
        width = frame->getWidth();
        height = frame->getHeight();
        depth = frame->getDepth();
    }
    // The canvas takes 32-bit sizes. A width of 4294967296 would turn into 0 in the cast below, so
    // anything above 4294967295 is refused first.
    constexpr uint64_t largest = std::numeric_limits<uint32_t>::max();
    if (width > largest || height > largest || depth > largest)
        return false;
    auto canvas = MImageCanvas::Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                       static_cast<uint32_t>(depth), 4);
    canvas->setCanvasFrameCountValue(channel->getFrameCount());

    // Lives until the function returns and so spans the setting of canvas, channel and layer.
    NotificationPause pause(*this);
    // The canvas has to be set before the layer is added, because introduceObject passes over an
    // operation while the document has no canvas.
    setCanvas(canvas);
    setChannel(canvas->getChannel(0));
    if (createMediaObject)
        addMediaLayer(media, static_cast<double>(width), static_cast<double>(height));
    // True means that the canvas stands. addMediaLayer reports nothing, so a layer that could not
    // be made does not change the result.
    return true;
}

// The path parameter's name is written as soon as the kind is known, even if the layer type is not
// registered and the result is null. For an unknown kind the caller's string stays unchanged.
std::shared_ptr<MType> MImageDocument::findLayerType(const MMedia::Shared& media, std::string* pathParameter)
{
    const LayerKind* kind = layerKindOf(media);
    if (!kind)
        return nullptr;
    if (pathParameter)
        *pathParameter = kind->pathParameter;
    return MObjectFactory::findClass(kind->objectType);
}

// Completes the layer before it joins the sequence: path, medium, limits, size and name come first
// and addOperation last, so that introduceObject meets a layer that already has its medium and
// size.
void MImageDocument::addMediaLayer(const MMedia::Shared& media, double width, double height)
{
    const LayerKind* kind = layerKindOf(media);
    const auto objectType = kind ? MObjectFactory::findClass(kind->objectType) : nullptr;
    auto layer = objectType ? MOperation::Cast(objectType->createObject()) : nullptr;
    // Without the plug-in that draws such layers the document shows no picture; the commands say so.
    if (!layer)
        return;
    // A medium that is not a file leaves the path empty; the layer is still made.
    const auto file = NMedia::MMediaFile::Cast(media);
    const std::string path = file ? file->getPathValue() : std::string();
    const auto parameter = layer->getField(kind->pathParameter);
    if (kind->folder) {
        if (auto folder = NProcess::MDirectoryParameter::Cast(parameter)) {
            // Default and value both take the path, so the parameter starts out at its default.
            folder->setDefaultValue(path);
            folder->setValue(path, nullptr);
        }
    } else if (auto chosen = NProcess::MFileParameter::Cast(parameter)) {
        chosen->setDefaultValue(path);
        chosen->setValue(path, nullptr);
    }
    // hasLayerFor, getFolderMedia and getFrameCount find the medium again through this field, so
    // its name must be the same in all of them.
    layer->setField("Media", media);
    bound(layer->getField("Position"), width, height, true);
    const auto size = layer->getField("Size");
    bound(size, width, height, false);
    // The picture fills its canvas: the value goes with the default, or the layer would keep the half
    // canvas a new object starts with and show the picture at half size in the middle.
    if (auto sized = NProcess::MSizeParameter::Cast(size)) {
        sized->setPercentileDefaultValue(NCore::Point2D{100, 100});
        sized->setPercentileValue(NCore::Point2D{100, 100}, nullptr);
    }
    bound(layer->getField("SourceOffset"), width, height, true);
    bound(layer->getField("SourceSize"), width, height, false);
    layer->setNameValue(NCore::File::getFileStem(media->getNameValue()));
    layer->setEnabledValue(true);
    addOperation(layer);
}

// Compares object identity, not paths: a second medium object for the same file does not count as
// shown.
bool MImageDocument::hasLayerFor(const MMedia::Shared& media) const
{
    const auto sequence = getOperationSequence();
    const auto layerType = MObjectFactory::findClass("OImageObject");
    if (!sequence || !layerType || !media)
        return false;
    const auto layers = sequence->getOperationsOfType(layerType);
    for (uint64_t i = 0; layers && i < layers->getItemCount(); ++i)
        if (const auto layer = layers->getItem(i))
            if (layer->getField("Media") == media)
                return true;
    return false;
}

std::shared_ptr<MImageDirMedia> MImageDocument::getFolderMedia() const
{
    const auto sequence = getOperationSequence();
    const auto layerType = MObjectFactory::findClass("OImageObject");
    const auto layers = sequence && layerType ? sequence->getOperationsOfType(layerType) : nullptr;
    // Layers are tried in list order. One whose medium is missing or of another kind gives a null
    // cast and is passed over.
    for (uint64_t i = 0; layers && i < layers->getItemCount(); ++i)
        if (const auto layer = layers->getItem(i))
            if (auto folder = MImageDirMedia::Cast(layer->getField("Media")))
                return folder;
    return nullptr;
}

bool MImageDocument::handleInsert(const MObject::Shared& source, const MObject::Shared& container,
                                  uint64_t position, const std::string& key, const MObject::Shared& item)
{
    const bool handled = MMediaDocument::handleInsert(source, container, position, key, item);
    const auto sequence = getOperationSequence();
    // Only an insertion into the document's own operation list introduces the item; for any other
    // container the base handling is all that happens. The base's result is returned either way.
    if (sequence && container && container == sequence->getOperations())
        introduceObject(item);
    return handled;
}

void MImageDocument::introduceObject(const MObject::Shared& item)
{
    const auto operation = std::dynamic_pointer_cast<MOperation>(item);
    // Operations that are not objects need no introduction, and without a canvas there is nothing
    // to derive ranges from.
    if (!operation || !operation->isObject() || !getCanvas())
        return;
    // The value of "Size" is not altered. It is only reported as changed, in a context whose frame
    // 0 leads back to this document.
    const auto size = operation->getParameter("Size");
    if (!size)
        return;
    (void)operation->parameterChanged(
        size, NProcess::MOperationContext::Create(operation, getFrame(0), nullptr, nullptr));
}

// Unlike initializeFromMedia, this does not stop at an existing canvas but replaces it, together
// with the channel. The layers are not touched.
bool MImageDocument::initializeCanvas(uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0)
        return false;
    auto canvas = MImageCanvas::Create(width, height, 1, 4);
    canvas->setCanvasFrameCountValue(1);
    setCanvas(canvas);
    setChannel(canvas->getChannel(0));
    return true;
}

// Counts from the layers, not from the canvas: media of 1, 24 and 10 frames give 24.
uint64_t MImageDocument::getFrameCount() const
{
    const auto sequence = getOperationSequence();
    const auto layerType = MObjectFactory::findClass("OImageObject");
    uint64_t most = 0;
    if (sequence && layerType) {
        const auto layers = sequence->getOperationsOfType(layerType);
        for (uint64_t i = 0; layers && i < layers->getItemCount(); ++i) {
            const auto layer = layers->getItem(i);
            const auto media = layer ? MMedia::Cast(layer->getField("Media")) : nullptr;
            if (media)
                most = std::max(most, media->getFrameCount(0));
        }
    }
    // Without layers, or with media that all report 0 frames, the document still has one frame.
    return most ? most : 1;
}

// Makes a new frame object on each call and does not compare the index with getFrameCount.
std::shared_ptr<NModel::MDocumentFrame> MImageDocument::getFrame(uint64_t index)
{
    auto frame = MImageDocumentFrame::Create();
    frame->setDocument(This());
    frame->setNotifyAll(false);
    frame->setIndexValue(index);
    return frame;
}

std::shared_ptr<MObjectVector> MImageDocument::getProperties()
{
    auto properties = getDocumentProperties();
    // The test for an empty vector makes the filling happen once; without it each call would add
    // both tabs again.
    if (properties && properties->getItemCount() == 0) {
        properties->addItem(getTransformOperations());
        properties->addItem(getOperationSequence());
    }
    return properties;
}

} // namespace NImage
