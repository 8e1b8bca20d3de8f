#include "ImageProcess/MMediaChannelThumbnail.h"

#include "Core/Algorithms.h"
#include "Core/File.h"
#include "Media/Codecs/ImageCodecRegistry.h"
#include "Media/FrameLevels.h"
#include "Media/MComposedMediaChannels.h"
#include "Media/MImageInfo.h"
#include "Media/MMediaFile.h"
#include "Process/MOperationSequence.h"
#include "Process/MOperationTask.h"
#include "Process/MTask.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MContext.h"
#include "Reflection/MIndex.h"
#include "Reflection/MSize.h"
#include "Runtime/MProduct.h"
#include "Serialization/MSerializerFactory.h"

#include <algorithm>
#include <atomic>

namespace NImage {

using namespace NReflection;
using NMedia::MImage;
using NMedia::MMediaChannel;

ZAVREK_DEFINE_CLASS(MMediaChannelThumbnail, "MImageThumbnail", MMediaChannelThumbnail_FIELDS,
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);
                    type->addBidirectionalAssociate(std::string("MMediaChannel"));)

namespace {

// Every cache write of the process counts, whichever thumbnail made it.
std::atomic<uint64_t> cacheWrites{0};

std::string parameterText(const std::shared_ptr<NProcess::MParameter>& parameter)
{
    return parameter ? parameter->toString() : std::string();
}

// The reader of the picture file the channel shows, with the file's path: a media of the image model's file
// type (known here by name) that no one holds open for editing; null for any other channel.
const NMedia::ImageCodec* closedPictureFile(const MMediaChannel::Shared& channel, std::string& path)
{
    const auto media = channel->getMedia();
    const auto fileType = MObjectFactory::findClass("MImageFileMedia");
    const auto file = NMedia::MMediaFile::Cast(media);
    if (!file || !fileType || !media->getType()->is(fileType) || media->getIsOpen())
        return nullptr;
    path = file->getAbsolutePath();
    return NMedia::ImageCodecRegistry::instance().readerOf(path);
}

// A JPEG file that no one holds open is decoded at the size its thumbnail's first halvings would give: the
// decoder averages the detail away in place of making it and halving it. Anything else is fetched as it is.
MImage::Shared reducedJpegFrame(const MMediaChannelThumbnail& thumbnail,
                                const MMediaChannelThumbnail::TaskShared& task,
                                const MMediaChannel::Shared& channel, uint64_t frame)
{
    std::string path;
    const NMedia::ImageCodec* codec = frame == 0 ? closedPictureFile(channel, path) : nullptr;
    if (!codec || !codec->readsReduced())
        return nullptr;
    const auto info = NMedia::MImageInfo::Create(path);
    if (!info)
        return nullptr;
    const auto settings = thumbnail.settingsIn(task);
    const unsigned halvings = MImageThumbnail::computeHalvings(settings.resizeType, settings.width,
                                                               settings.height, settings.preserveAspectRatio,
                                                               info->getWidthValue(), info->getHeightValue());
    if (halvings == 0)
        return nullptr;
    auto image = MImage::Create();
    return image->loadReduced(path, 1u << std::min(halvings, 3u)) ? image : nullptr;
}

// The media of a picture file a thumbnail may take from its media's levels, with the request for its frame;
// null for other media and media open for editing.
NMedia::MMedia::Shared fileWithLevels(const MMediaChannel::Shared& channel, uint64_t frame,
                                      NMedia::FrameLevels::Request& request)
{
    std::string path;
    const NMedia::ImageCodec* codec = closedPictureFile(channel, path);
    if (!codec)
        return nullptr;
    request = NMedia::FrameLevels::Request();
    request.channel = channel->getIndexValue();
    request.frame = frame;
    request.version = NMedia::FrameLevels::fileVersion(path);
    request.wholeOnly = !codec->readsReduced();
    return channel->getMedia();
}

// The thumbnail of a picture file's frame that its media's levels hold in the file's samples alone (the
// canvas showed the picture before its thumbnail was made), made from those samples: the frame's floats are
// not made whole again for it. Null where the frame is held otherwise or is its own thumbnail; what the
// halvings throw reaches the caller.
MImage::Shared thumbnailFromSamples(const MMediaChannelThumbnail& thumbnail,
                                    const MMediaChannelThumbnail::TaskShared& task,
                                    const MMediaChannel::Shared& channel, uint64_t frame,
                                    std::string& description)
{
    NMedia::FrameLevels::Request request;
    const auto media = fileWithLevels(channel, frame, request);
    if (!media || !request.wholeOnly)
        return nullptr;
    const auto samples = media->getFrameLevels().samplesIfKept(request);
    if (!samples)
        return nullptr;
    const auto settings = thumbnail.settingsIn(task);
    const MImage& fields = samples->fields();
    if (uint64_t(int64_t(settings.width)) == fields.getWidth() &&
        uint64_t(int64_t(settings.height)) == fields.getHeight())
        return nullptr;
    auto result =
        MImageThumbnail::makeThumbnail(*samples, settings.resizeType, settings.width, settings.height,
                                       settings.preserveAspectRatio, settings.centeredCrop);
    if (!result)
        return nullptr;
    auto made = MImage::Create();
    made->setImage(result.release());
    made->setUnscaledWidth(fields.getUnscaledWidth() ? fields.getUnscaledWidth() : fields.getWidth());
    made->setUnscaledHeight(fields.getUnscaledHeight() ? fields.getUnscaledHeight() : fields.getHeight());
    made->setFilePath(fields.getFilePath());
    made->setColorSpace(fields.getColorSpace());
    description = fields.computeDescription();
    return made;
}

} // namespace

struct MMediaChannelThumbnail::Passing
{
    NMedia::MMedia::Shared media;
    NMedia::FrameLevels::Request request;
    uint64_t stamp = 0;
};

bool MMediaChannelThumbnail::initialize()
{
    MImageThumbnail::initialize();
    setUseCache(MBoolean::Create(true));
    return true;
}

bool MMediaChannelThumbnail::acceptsPass(uint64_t pass, const std::shared_ptr<NProcess::MOperationTask>&)
{
    return pass <= 1;
}

MMediaChannel::Shared MMediaChannelThumbnail::getMediaChannel(const TaskShared& task)
{
    const auto context = task ? task->getContext() : nullptr;
    return context ? MMediaChannel::Cast(context->getContextItem(0)) : nullptr;
}

uint64_t MMediaChannelThumbnail::getFrameIndex(const TaskShared& task)
{
    const auto context = task ? task->getContext() : nullptr;
    const auto index =
        context && context->getContextItemCount() > 1 ? MIndex::Cast(context->getContextItem(1)) : nullptr;
    return index ? index->getValue() : 0;
}

float MMediaChannelThumbnail::computeFrameScale(const MMediaChannel::Shared& channel)
{
    const auto media = channel ? channel->getMedia() : nullptr;
    const auto canvasType = MObjectFactory::findClass("MImageCanvas");
    const auto mediaType = media ? media->getType() : nullptr;
    if (!mediaType || !canvasType || !mediaType->is(canvasType))
        return 1.0f;
    const auto width = MSize::Cast(media->getField("Width"));
    const auto height = MSize::Cast(media->getField("Height"));
    if (!width || !height || height->getValue() == 0 || width->getValue() == 0)
        return 1.0f;
    const auto thumbnailWidth = getWidth();
    const auto thumbnailHeight = getHeight();
    if (width->getValue() >= height->getValue())
        return thumbnailWidth ? float(thumbnailWidth->getValue()) / float(width->getValue()) : 1.0f;
    return thumbnailHeight ? float(thumbnailHeight->getValue()) / float(height->getValue()) : 1.0f;
}

std::string MMediaChannelThumbnail::computeContentVersion(const MMediaChannel::Shared& channel,
                                                          uint64_t frame)
{
    if (!channel)
        return std::string();
    if (const auto document = NMedia::MDocumentMediaChannel::Cast(channel))
        return document->getContentVersion();
    const auto media = channel->getMedia();
    const auto file = NMedia::MMediaFile::Cast(media);
    if (!file)
        return std::string();
    const std::string path = file->getAbsolutePath();
    // A folder medium shows one of its files in each frame, named relative to the folder: that file's time
    // and size tell the frame. Counting the frames lists the folder when it was not listed yet.
    if (media->getField("ImageFiles") || NCore::File::isDirectory(path)) {
        (void)media->getFrameCount(channel->getIndexValue());
        const auto files = MStringVector::Cast(media->getField("ImageFiles"));
        const auto name = files && frame < files->getItemCount() ? files->getItem(frame) : nullptr;
        return name ? NCore::File::contentStamp(NCore::File::absolutePath(path, name->getValue()))
                    : std::string();
    }
    return NCore::File::contentStamp(path);
}

std::string MMediaChannelThumbnail::entryIdentity(const MMediaChannel::Shared& channel, uint64_t frame)
{
    const std::string version = computeContentVersion(channel, frame);
    if (version.empty())
        return std::string();
    // A medium made outside a library has no UUID of its own: its file's path tells it apart then.
    const auto file = NMedia::MMediaFile::Cast(channel->getMedia());
    return channel->getFrameUUID(frame) + "_" + (file ? file->getAbsolutePath() : std::string()) + "_" +
           version;
}

namespace {

// The folder whose pictures the channel's frames show: a folder medium's own, or that of the first image
// layer of a document that shows one; none for any other channel. The types belong to the image model's
// library and are known here by name.
NMedia::MMedia::Shared folderOf(const MMediaChannel::Shared& channel)
{
    const auto folderType = MObjectFactory::findClass("MImageDirMedia");
    const auto isFolder = [&folderType](const NMedia::MMedia::Shared& media) {
        return folderType && media && media->getType()->is(folderType);
    };
    const auto document = NMedia::MDocumentMediaChannel::Cast(channel);
    if (!document)
        return isFolder(channel->getMedia()) ? channel->getMedia() : nullptr;
    const auto snapshot = document->getSnapshot();
    const auto shown = snapshot ? snapshot : document->getDocument();
    const auto sequence = shown ? shown->getOperationSequence() : nullptr;
    const auto layerType = MObjectFactory::findClass("OImageObject");
    const auto layers = sequence && layerType ? sequence->getOperationsOfType(layerType) : nullptr;
    for (uint64_t i = 0; layers && i < layers->getItemCount(); ++i)
        if (const auto layer = layers->getItem(i))
            if (const auto media = NMedia::MMedia::Cast(layer->getField("Media")); isFolder(media))
                return media;
    return nullptr;
}

// Where the first frame of a folder medium, or of a document made of one, shows nothing of the folder's
// first picture, which could not be read: the first frame whose picture can be read, and which that is;
// the first frame as it is where none can.
MImage::Shared firstReadFrame(const MMediaChannel::Shared& channel, float scale, const MImage::Shared& first,
                              uint64_t& shown)
{
    const auto document = NMedia::MDocumentMediaChannel::Cast(channel);
    // A composed frame is a picture whatever its layers could read; its composition warns of a picture it
    // could not read, as of anything else it read only in part.
    const auto composing = document ? document->getCompositionTask() : nullptr;
    if (first && (!document || !composing || !composing->hasWarnings()))
        return first;
    const auto folder = folderOf(channel);
    const uint64_t count = folder ? folder->getFrameCount(0) : 0;
    for (uint64_t frame = 0; frame < count; ++frame) {
        if (!document) {
            auto picture = frame == 0 ? first : MImage::Cast(channel->getFrame(frame, scale));
            if (picture) {
                shown = frame;
                return picture;
            }
            continue;
        }
        // The folder's picture is asked for at the reduction a thumbnail allows, and only then composed.
        if (!folder->getReducedFrame(0, frame, 8))
            continue;
        if (frame == 0)
            return first;
        if (auto composed = MImage::Cast(channel->getFrame(frame, scale))) {
            shown = frame;
            return composed;
        }
    }
    return first;
}

} // namespace

MImage::Shared MMediaChannelThumbnail::getChannelImage(const TaskShared& task)
{
    uint64_t shown = 0;
    return getChannelImage(task, shown);
}

MImage::Shared MMediaChannelThumbnail::getChannelImage(const TaskShared& task, uint64_t& shown)
{
    return getChannelImage(task, shown, nullptr);
}

MImage::Shared MMediaChannelThumbnail::getChannelImage(const TaskShared& task, uint64_t& shown,
                                                       Passing* passing)
{
    shown = getFrameIndex(task);
    if (task->getOutputObject())
        return MImage::Cast(task->getOutputObject());
    const auto channel = getMediaChannel(task);
    if (!channel)
        return nullptr;
    float scale = computeFrameScale(channel);
    if (scale > 1.0f)
        scale = 1.0f;
    if (double(scale) < 0.3)
        scale = 0.3f;
    const uint64_t frame = shown;
    if (auto reduced = reducedJpegFrame(*this, task, channel, frame)) {
        task->setOutputObject(reduced);
        return reduced;
    }
    // A picture file's frame is shared with the canvas through its media's levels: a picture just opened
    // is decoded once for the canvas and both thumbnails. One the thumbnail decodes there is let go of
    // again once it is made, unless the canvas asked for it meanwhile.
    // A file the levels' decoder could not read is not read a second time.
    MImage::Shared image;
    bool read = false;
    NMedia::FrameLevels::Request request;
    if (const auto media = fileWithLevels(channel, frame, request)) {
        if (passing) {
            image = media->getFrameLevels().frameInPassing(*media, request, passing->stamp);
            passing->media = media;
            passing->request = request;
            read = true;
        } else {
            image = media->getFrameLevels().frameIfKept(request);
        }
    }
    if (!image && !read)
        image = MImage::Cast(channel->getFrame(frame, scale));
    if (frame == 0)
        image = firstReadFrame(channel, scale, image, shown);
    task->setOutputObject(image);
    return image;
}

std::string MMediaChannelThumbnail::computeCacheKey() const
{
    return parameterText(getWidth()) + "_" + parameterText(getHeight()) + "_" +
           parameterText(getResizeType()) + "_" + parameterText(getCenteredCrop()) + "_" +
           parameterText(getPreserveAspectRatio());
}

std::string MMediaChannelThumbnail::getCacheDir() const
{
    const auto product = getProduct();
    const std::string base = product ? product->getProductUserCacheDir() : std::string();
    // Only a folder of the user's own cache: a relative one would lie below wherever the program runs, and
    // trimming would delete files there.
    if (base.empty() || !NCore::File::isAbsolute(base))
        return std::string();
    const std::string folder = base + "Thumbnails/";
    if (!NCore::File::isDirectory(folder) && !NCore::File::createDir(folder))
        return std::string();
    return NCore::File::isDirectory(folder) ? folder : std::string();
}

std::string MMediaChannelThumbnail::getCacheFile(const std::string& identity, const std::string& key) const
{
    const std::string folder = getCacheDir();
    if (folder.empty() || identity.empty())
        return std::string();
    return folder +
           Cryptography::Algorithms::md5(NCore::File::replacePathSeparators(identity, "_") + "_" + key) +
           ".png";
}

MImage::Shared MMediaChannelThumbnail::readCache(const std::string& identity, const std::string& key) const
{
    if (!getUseCacheValue())
        return nullptr;
    const std::string path = getCacheFile(identity, key);
    if (path.empty() || !NCore::File::isFile(path))
        return nullptr;
    auto image = MImage::Create();
    return image->load(path, 0) ? image : nullptr;
}

bool MMediaChannelThumbnail::writeCache(const std::string& identity, const std::string& key,
                                        const MImage::Shared& image, const std::string& description) const
{
    if (++cacheWrites > WritesBeforeTrim)
        (void)trimCache(KeptFiles);
    if (!image)
        return false;
    const std::string path = getCacheFile(identity, key);
    if (path.empty())
        return false;
    if (!description.empty())
        (void)MSerializerFactory::Singleton()->write(NCore::File::stripExtension(path) + ".qob",
                                                     MString::Create(description), nullptr, std::string());
    return image->save(path, NMedia::Bits8);
}

bool MMediaChannelThumbnail::isCacheFileName(const std::string& name)
{
    const std::size_t dot = name.find('.');
    if (dot != 32 ||
        (name.compare(33, std::string::npos, "png") != 0 && name.compare(33, std::string::npos, "qob") != 0))
        return false;
    for (std::size_t i = 0; i < 32; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

bool MMediaChannelThumbnail::trimCache(uint64_t keep) const
{
    const std::string folder = getCacheDir();
    if (folder.empty())
        return false;
    NCore::File::FilesByTime files;
    if (!NCore::File::getFilesByTime(folder, files, true, std::string()))
        return false;
    // Only what the cache wrote counts and goes: whatever else lies in the folder stays.
    std::vector<std::string> entries;
    for (const auto& entry : files)
        if (isCacheFileName(NCore::File::getFileName(entry.second)))
            entries.push_back(entry.second);
    if (entries.size() <= keep)
        return true;
    const std::size_t surplus = entries.size() - keep;
    for (std::size_t i = 0; i < surplus; ++i) {
        (void)NCore::File::removeFile(entries[i]);
        const std::string companion = NCore::File::stripExtension(entries[i]) + ".qob";
        if (companion != entries[i] && NCore::File::isFile(companion))
            (void)NCore::File::removeFile(companion);
    }
    return true;
}

bool MMediaChannelThumbnail::doExecute(const TaskShared& task)
{
    const auto channel = getMediaChannel(task);
    if (!channel || !channel->getMedia())
        return false;
    const uint64_t frame = getFrameIndex(task);
    const std::string key = computeCacheKey();
    // Read once, before the frame is composed: composing a snapshot may count as a change of it.
    const std::string identity = entryIdentity(channel, frame);
    if (auto cached = identity.empty() ? nullptr : readCache(identity, key)) {
        task->setOutputObject(cached);
        return true;
    }
    std::string description;
    uint64_t shown = frame;
    bool result = true;
    MImage::Shared fromSamples;
    if (const auto controller = task->getController())
        if (controller->interrupt())
            return false;
    try {
        fromSamples = task->getOutputObject()
                          ? nullptr
                          : thumbnailFromSamples(*this, task, channel, frame, description);
    } catch (const std::exception& e) {
        task->addError(std::string("The thumbnail could not be made: ") + e.what());
        return false;
    }
    if (fromSamples) {
        task->setOutputObject(fromSamples);
    } else {
        Passing passing;
        if (const auto source = getChannelImage(task, shown, &passing))
            description = source->computeDescription();
        result = MImageThumbnail::doExecute(task);
        if (passing.media)
            passing.media->getFrameLevels().letGoOfPassing(passing.request, passing.stamp);
    }
    // The entry is named by the frame asked for: another one shown in its place is not kept under it.
    if (result && !identity.empty() && shown == frame)
        if (const auto thumbnail = MImage::Cast(task->getOutputObject()))
            (void)writeCache(identity, key, thumbnail, description);
    return result;
}

} // namespace NImage
