#include "ImagePaint/OImageObject.h"
#include "ImagePaint/PaintNumbers.h"

#include "Core/File.h"
#include "ImagePaint/FrameOver.h"
#include "ImagePaint/OImageShape.h"
#include "ImagePaint/ObjectFields.h"
#include "ImagePaint/PaintContextItems.h"
#include "ImagePaint/QImageConversion.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/CompactFrame.h"
#include "Media/FrameHandOver.h"
#include "Media/FrameLevels.h"
#include "Media/FramesHeld.h"
#include "Media/MImage.h"
#include "Media/MImageInfo.h"
#include "Media/MMediaFactory.h"
#include "Media/MMediaLibrary.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Media/Toolkit/SpareImages.h"
#include "Model/MApplication.h"
#include "Model/MCompositionFrame.h"
#include "Model/MDocumentFrame.h"
#include "Model/MModel.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace NImage {

using namespace NReflection;
using NProcess::MOperationContext;

namespace {

void defineImageObjectFields(const std::shared_ptr<MType>& type)
{
    NMedia::MMedia::Class();
    ObjectFields::describe(type, "Image", "icons/image/image.png");
    const std::pair<const char*, bool> hidden[] = {{"Overlay", true},        {"SourceParameters", false},
                                                   {"SourceScale", false},   {"SourceRotate", false},
                                                   {"SourceOffset", false},  {"ScaleToFit", true},
                                                   {"PreserveAspect", true}, {"Resize", false}};
    for (const auto& field : hidden)
        ObjectFields::setHidden(type, field.first, field.second);
    if (const auto media = MObjectFactory::createField(
            type, "Media", "MMedia", &OImageObject::private_getMedia, &OImageObject::private_setMedia))
        media->setIsReferenceValue(true);
    type->getBitField()->setBit(TYPE_ISABSTRACT, true);
}

// A size kept in percent converts pixels by the canvas its ranges were last given: before any canvas a
// box in pixels would come out as 0 by 0, a layer that shows nothing.
bool takesPixelBox(const NProcess::MPointParameter& size)
{
    if (!size.getUsePercentileValue())
        return true;
    const auto pixels = size.getAbsoluteMax();
    const auto percent = size.getPercentileMax();
    return pixels.x > 0.0 && pixels.y > 0.0 && percent.x > 0.0 && percent.y > 0.0;
}

// Whole degrees of the source angle: truncated, lifted once above 0 and lowered once below 360.
double sourceDegrees(double value)
{
    if (!std::isfinite(value))
        return 0.0;
    double angle = std::trunc(value);
    if (angle < 0)
        angle += 360.0;
    if (angle > 360.0)
        angle -= 360.0;
    return angle;
}

// A side of a box a pixel or more across keeps a pixel at any scale, as the canvas frame it lies on does, so
// that a sliver of a picture still shows.
double atLeastAPixel(double scaled, double side)
{
    return side >= 1.0 && scaled > 0.0 && scaled < 1.0 ? 1.0 : scaled;
}

} // namespace

ZAVREK_DEFINE_CLASS(OImageObject, "MImagePaintObject", ZAVREK_NO_FIELDS, defineImageObjectFields(type);)

ZAVREK_DEFINE_MEMBERS(OImageObject_MEMBERS, OImageObject)

bool OImageObject::initialize()
{
    return initializeFrom(nullptr);
}

bool OImageObject::initializeFrom(const OImageObject* source)
{
    if (makesField(source, "ObjectProperties", &OImageObject::getObjectProperties))
        setObjectProperties(MObjectVector::Create());
    MImagePaintObject::initializeFrom(source);
    if (makesField(source, "Resize", &OImageObject::getResize)) {
        auto resize = MStringChoiceParameter::Create("Resize", 0, std::string("Manual,Fit,Stretch,Fill"),
                                                     std::string());
        resize->setCurrentIndex(0);
        setResize(resize);
    }
    if (makesField(source, "SourceScale", &OImageObject::getSourceScale)) {
        auto scale = MDoubleParameter::Create("SourceScale", 1.0, 0.0, 10.0, 0.1, false);
        scale->setIsEnabledValue(true);
        setSourceScale(scale);
    }
    if (makesField(source, "SourceRotate", &OImageObject::getSourceRotate)) {
        auto rotate = MDoubleParameter::Create("SourceRotate", 0.0, -360.0, 360.0, 0.1, false);
        rotate->setIsEnabledValue(true);
        setSourceRotate(rotate);
    }
    if (makesField(source, "SourceOffset", &OImageObject::getSourceOffset))
        setSourceOffset(makeSourceOffset());
    if (makesField(source, "SubOperations", &OImageObject::getSubOperations))
        OImageShape::installFilterSequence(*this);
    return true;
}

std::shared_ptr<MPositionParameter> OImageObject::makeSourceOffset()
{
    auto offset = MPositionParameter::Create("SourceOffset", NCore::Point2D{50, 50});
    offset->setUsePercentileValue(true);
    offset->setIsPercentileValue(true);
    offset->setUseRatioValue(false);
    offset->setIsRatioValue(false);
    offset->setAbsoluteIncrementValue(1.0);
    offset->setPercentileIncrementValue(0.1);
    if (const auto useRatio = offset->getUseRatio())
        useRatio->setIsSerializable(false);
    if (const auto usePercentile = offset->getUsePercentile())
        usePercentile->setIsSerializable(false);
    offset->setPercentileValue(NCore::Point2D{50, 50});
    offset->setPercentileDefaultValue(NCore::Point2D{50, 50});
    offset->setIsEnabledValue(true);
    return offset;
}

std::string OImageObject::getSourcePath(const TaskShared& task)
{
    // Keyed by its media, two image layers on one frame never share a cached picture.
    const auto media = NMedia::MMediaFile::Cast(getDrawingMedia(task));
    return media ? media->getAbsolutePath() : std::string();
}

std::string OImageObject::getChosenPath(const TaskShared&)
{
    return std::string();
}

NMedia::MMedia::Shared OImageObject::getDrawingMedia() const
{
    if (auto linked = getMedia())
        return linked;
    std::lock_guard<std::mutex> lock(mediaLock);
    return keptMedia;
}

NMedia::MMedia::Shared OImageObject::getDrawingMedia(const TaskShared& task)
{
    if (auto media = getDrawingMedia())
        return media;
    const std::string path = mediaPathOf(getChosenPath(task));
    std::lock_guard<std::mutex> lock(mediaLock);
    // A made media of another path is none of this task's: the path was changed since.
    if (madeMedia && !path.empty() && path == madePath)
        return madeMedia;
    return nullptr;
}

void OImageObject::keepMedia(const NMedia::MMedia::Shared& media)
{
    std::lock_guard<std::mutex> lock(mediaLock);
    keptMedia = media;
    ++mediaChanges;
    madeMedia = nullptr;
    madePath.clear();
}

std::string OImageObject::mediaPathOf(const std::string& path)
{
    if (path.empty())
        return path;
    const auto& application = NModel::MApplication::Singleton(std::string());
    return application ? application->makeApplicationRelativePath(path) : path;
}

std::shared_ptr<NMedia::MMediaLibrary> OImageObject::getMediaLibrary() const
{
    const auto model = getModel();
    return model ? NMedia::MMediaLibrary::Cast(model->getFirstItemOfType(NMedia::MMediaLibrary::Class()))
                 : nullptr;
}

NMedia::MMediaFile::Shared OImageObject::resolveMedia(const NMedia::MMediaFile::Shared& media)
{
    if (!media)
        return media;
    if (!media->getModel() && getModel()) {
        setNotifyAll(false);
        media->setModel(getModel());
        setNotifyAll(true);
    }
    const auto current = NMedia::MMediaFile::Cast(getMedia());
    if (current && current->getAbsolutePath() == media->getAbsolutePath())
        return current;
    return media;
}

NMedia::MMediaFile::Shared OImageObject::makeDrawingMedia(const std::string& path,
                                                          const std::string& typeName) const
{
    if (path.empty())
        return nullptr;
    const auto& factory = NMedia::MMediaFactory::Singleton();
    return factory ? factory->createInputMediaFileObject(path, typeName) : nullptr;
}

NMedia::MMediaFile::Shared OImageObject::updateMedia(const std::string& path, const ContextShared& context,
                                                     const std::string& typeName)
{
    if (!MOperationContext::Cast(context) || path.empty())
        return nullptr;
    const std::string relative = mediaPathOf(path);
    NMedia::MMediaFile::Shared media;
    const auto library = getMediaLibrary();
    if (library)
        media = library->addMediaFile(relative, typeName);
    else
        media = makeDrawingMedia(relative, typeName);
    if (media)
        media = resolveMedia(media);
    setNotifyAll(false);
    setMedia(media);
    setNotifyAll(true);
    // Nobody else holds a media made without a library.
    keepMedia(library ? nullptr : media);
    return media;
}

void OImageObject::adoptMedia(const NMedia::MMediaFile::Shared& media,
                              const std::shared_ptr<MOperationContext>& context)
{
    if (!media)
        return;
    const auto info = NMedia::MImageInfo::Cast(media->getField("ImageInfo"));
    const auto size = getSize();
    const QSizeF canvas = getCanvasSize(context);
    if (canvas.width() > 0.0 && canvas.height() > 0.0)
        updateBoundaries(canvas);
    if (info && size && size->hasDefaultValue(context) && takesPixelBox(*size)) {
        const QSizeF box = boxForPicture(static_cast<double>(info->getWidthValue()),
                                         static_cast<double>(info->getHeightValue()), canvas);
        if (!box.isEmpty()) {
            const NCore::Point2D value{box.width(), box.height()};
            size->setAbsoluteDefaultValue(value);
            size->setAbsoluteValue(value, context);
        }
    }
    setNameValue(NCore::File::getFileStem(media->getFileName()));
}

void OImageObject::prepareMedia(const TaskShared& task, const std::string& typeName)
{
    if (getDrawingMedia())
        return;
    const std::string path = mediaPathOf(getChosenPath(task));
    if (path.empty())
        return;
    uint64_t changes = 0;
    {
        std::lock_guard<std::mutex> lock(mediaLock);
        if (madeMedia && madePath == path)
            return;
        changes = mediaChanges;
    }
    // Made outside the lock: it reads the file's header.
    const auto media = makeDrawingMedia(path, typeName);
    if (!media)
        return;
    {
        std::lock_guard<std::mutex> lock(mediaLock);
        // Of two workers that made one at once, the first keeps its own, so that both draw from one.
        if (madeMedia && madePath == path)
            return;
        madeMedia = media;
        madePath = path;
    }
    offerMadeMedia(media, changes);
}

void OImageObject::offerMadeMedia(const NMedia::MMediaFile::Shared& media, uint64_t changes)
{
    auto* application = QCoreApplication::instance();
    const auto self = std::dynamic_pointer_cast<OImageObject>(weak_from_this().lock());
    if (!application || !self)
        return;
    if (QThread::currentThread() == application->thread()) {
        takeMadeMedia(media, changes);
        return;
    }
    // The object may be gone when the call runs: it holds only a weak link to it.
    QMetaObject::invokeMethod(
        application,
        [object = std::weak_ptr<OImageObject>(self), media, changes] {
            if (const auto alive = object.lock())
                alive->takeMadeMedia(media, changes);
        },
        Qt::QueuedConnection);
}

void OImageObject::takeMadeMedia(const NMedia::MMediaFile::Shared& media, uint64_t changes)
{
    if (getMedia())
        return;
    std::lock_guard<std::mutex> lock(mediaLock);
    if (keptMedia || mediaChanges != changes)
        return;
    keptMedia = media;
    ++mediaChanges;
}

QSizeF OImageObject::boxForPicture(double width, double height, const QSizeF& canvas)
{
    if (!(width > 0.0) || !(height > 0.0))
        return QSizeF();
    double w = width;
    double h = height;
    const double q = static_cast<float>(h / w);
    // Without a known canvas the picture keeps its own size.
    if (canvas.width() > 0.0 && w > h && w > canvas.width()) {
        w = canvas.width();
        h = q * canvas.width();
    }
    if (canvas.height() > 0.0 && h > canvas.height()) {
        h = canvas.height();
        w = canvas.height() / q;
    }
    return QSizeF(w, h);
}

int64_t OImageObject::getFileTime(const std::string& path)
{
    return NMedia::FrameLevels::fileVersion(path);
}

uint64_t OImageObject::getFrameIndex(const std::shared_ptr<MOperationContext>& context)
{
    const auto frame = context ? context->getDocumentFrame() : nullptr;
    return frame ? frame->getIndexValue() : 0;
}

uint64_t OImageObject::getFrameIndex(const TaskShared& task)
{
    return getFrameIndex(getOperationContext(task));
}

bool OImageObject::doParameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    (void)MImagePaintObject::doParameterChanged(parameter, context);
    const auto operationContext = MOperationContext::Cast(context);
    if (!operationContext || !parameter || !parameter->getRunnable())
        return false;
    const auto resize = getResize();
    if (resize && parameter == resize) {
        const bool manual = resize->getValue(operationContext) == "Manual";
        for (const ParameterShared& source :
             {ParameterShared(getSourceScale()), ParameterShared(getSourceRotate()),
              ParameterShared(getSourceOffset())})
            if (source)
                source->setIsEnabledValue(manual);
    }
    return true;
}

bool OImageObject::paintContent(const TaskShared& task, QPainter& painter, bool rotate)
{
    return paintImage(task, painter, rotate);
}

double OImageObject::contentMargin(const TaskShared&)
{
    return 2.0;
}

bool OImageObject::paintLayerContent(const TaskShared& task, QPainter& painter, bool rotate)
{
    return paintImage(task, painter, rotate);
}

QImage OImageObject::SourceImage::qimage() const
{
    if (!frame)
        return QImage();
    QImage made(static_cast<int>(frame->getWidth()), static_cast<int>(frame->getHeight()), DeepFormat);
    if (made.isNull() || !imageToQImage(frame, made))
        return QImage();
    return made;
}

bool OImageObject::previewRequest(const TaskShared& task, NMedia::MMedia::Shared& media,
                                  NMedia::FrameLevels::Request& request)
{
    const auto context = getOperationContext(task);
    media = getDrawingMedia(task);
    if (!media)
        return false;
    request = NMedia::FrameLevels::Request();
    request.frame = getFrameIndex(task);
    request.version = getFileTime(getSourcePath(task));
    request.scale = context && context->getFrameScale() ? context->getFrameScaleValue() : 1.0;
    return true;
}

std::function<void()> OImageObject::readAhead(const std::shared_ptr<MOperationContext>& context)
{
    if (!context || !context->getIsPreviewValue())
        return {};
    const auto task = NProcess::MOperationTask::Create(Cast(This()), NProcess::MTaskController::Create(),
                                                       context, nullptr, std::string());
    NMedia::MMedia::Shared media;
    NMedia::FrameLevels::Request request;
    if (!task || !previewRequest(task, media, request))
        return {};
    // The media stays the library's: a document closed meanwhile leaves nothing to read.
    const std::weak_ptr<NMedia::MMedia> weak = media;
    return [weak, request] {
        if (const auto held = weak.lock())
            (void)held->getFrameLevels().picture(*held, request);
    };
}

bool OImageObject::loadSourceImage(const TaskShared& task, SourceImage& record, bool preview)
{
    const auto context = getOperationContext(task);
    const double scale = context && context->getFrameScale() ? context->getFrameScaleValue() : 1.0;
    record = SourceImage();
    NMedia::MMedia::Shared media;
    NMedia::FrameLevels::Request request;
    if (!previewRequest(task, media, request))
        return false;
    const int64_t time = request.version;
    if (preview) {
        record.frame = media->getFrameLevels().picture(*media, request);
        // No picture is kept of a sliver thinner than a pixel at the scale: it is made a pixel thin from
        // the frame at its own size.
        if (!record.frame && scale < 1.0) {
            request.scale = 1.0;
            if (!takeSourceImage(task, media->getFrameLevels().picture(*media, request), record))
                return false;
        }
    } else {
        // The frame the canvas decoded whole is not decoded again where the file has not changed since
        // that decode began: handed over as the export started, or still kept for the canvas. One handed
        // over that is not the first an export reads is let go of: it would be held beside every frame
        // composed.
        // A frame composed band by band reads the picture its first band read.
        const auto& levels = media->getFrameLevels();
        const auto held = NMedia::FramesHeld::of(context);
        auto whole = held ? held->whole(levels, request) : nullptr;
        if (!whole) {
            whole = wholeFrame(task, *media, request);
            if (held)
                held->holdWhole(levels, request, whole);
        }
        if (!takeSourceImage(task, whole, record))
            return false;
    }
    if (!record.frame)
        return false;
    record.modificationTime = time;
    record.scale = scale;
    return true;
}

NMedia::MImage::Shared OImageObject::wholeFrame(const TaskShared& task, NMedia::MMedia& media,
                                                const NMedia::FrameLevels::Request& request,
                                                NMedia::RowWatch* watch)
{
    auto& levels = media.getFrameLevels();
    const int64_t changed = NMedia::FrameLevels::fileChangeTime(getSourcePath(task));
    auto whole = NMedia::FrameHandOver::take(levels, request, changed);
    if (!whole) {
        NMedia::FrameHandOver::letGo();
        whole = levels.frameIfKept(request, changed);
    }
    if (!whole)
        whole = NMedia::MImage::Cast(watch ? media.getReducedFrameWatched(0, request.frame, 1, watch)
                                           : media.getFrame(0, request.frame, 1.0f));
    return whole;
}

bool OImageObject::takeSourceImage(const TaskShared& task, const NMedia::MImage::Shared& frame,
                                   SourceImage& record)
{
    if (!frame || !frame->getImage() || frame->getWidth() == 0 || frame->getHeight() == 0)
        return false;
    const auto context = getOperationContext(task);
    const double scale = context && context->getFrameScale() ? context->getFrameScaleValue() : 1.0;
    // A sliver keeps a pixel, as the canvas frame it lies on does.
    const double width = std::max(1.0, std::trunc(static_cast<double>(frame->getWidth()) * scale));
    const double height = std::max(1.0, std::trunc(static_cast<double>(frame->getHeight()) * scale));
    if (!(width >= 1.0) || !(height >= 1.0) || width > 2147483647.0 || height > 2147483647.0)
        return false;
    record.frame =
        NMedia::FrameLevels::scaledFrom(frame, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    record.scale = scale;
    return record.frame != nullptr;
}

void OImageObject::tellUnreadPicture(const TaskShared& task, const std::string& reason)
{
    if (!task || !getDrawingMedia(task))
        return;
    const auto context = getOperationContext(task);
    const auto shown = context ? context->getCompositionFrame() : nullptr;
    const uint64_t index = shown ? shown->getGlobalIndexValue() : getFrameIndex(task);
    std::string why = reason;
    const std::string path = why.empty() ? getSourcePath(task) : std::string();
    if (why.empty()) {
        // The header tells most damage without a decode; a picture damaged past it is read again for why.
        NCore::MessageLog log;
        if (!NMedia::MImageInfo::Create(path, &log)) {
            why = log.firstError();
        } else {
            const auto read = NMedia::MImage::Create();
            if (!read->load(path, 0))
                why = read->messages().firstError();
        }
    }
    if (why.empty())
        why = "\"" + path + "\" cannot be read";
    const std::string text = "Frame " + std::to_string(index + 1) + ": " + why;
    const auto told = task->getWarningsValue();
    if (std::find(told.begin(), told.end(), text) == told.end())
        task->addWarning(text);
}

bool OImageObject::layoutSource(const TaskShared& task, SourceImage& record, SourceLayout& layout)
{
    if (!getDrawingMedia(task))
        return false;
    layout.preview = isPreview(task);
    if (!loadSourceImage(task, record, layout.preview)) {
        tellUnreadPicture(task);
        return false;
    }
    layoutPicture(task, static_cast<double>(record.frame->getWidth()),
                  static_cast<double>(record.frame->getHeight()), layout);
    return true;
}

void OImageObject::layoutPicture(const TaskShared& task, double w, double h, SourceLayout& layout)
{
    const auto context = getOperationContext(task);
    const Placement placement = getPlacement(task);
    const double s = placement.scale;
    const QSizeF scaled = placement.scaledSize();
    layout.box = QSizeF(atLeastAPixel(scaled.width(), placement.size.width()),
                        atLeastAPixel(scaled.height(), placement.size.height()));
    layout.turn = std::trunc(getRotate() ? getRotate()->getValue(context) : 0.0);
    const double k = getSourceScale() ? getSourceScale()->getValue(context) : 1.0;
    // Offset and source size are percentages of the box.
    QPointF sourceSize = absoluteValueOf(getSourceSize(), context, placement.size);
    // A source size never chosen (0 by 0) stands for the whole box, as its default says.
    if (!(sourceSize.x() > 0.0) || !(sourceSize.y() > 0.0))
        sourceSize = QPointF(placement.size.width(), placement.size.height());
    const double a = sourceDegrees(getSourceRotate() ? getSourceRotate()->getValue(context) : 0.0);
    const QPointF offset = absoluteValueOf(getSourceOffset(), context, placement.size);
    layout.mirrorX = getFlipX() ? getFlipX()->getValue(context) : false;
    layout.mirrorY = getFlipY() ? getFlipY()->getValue(context) : false;
    const std::string mode = getResize() ? getResize()->getValue(context) : std::string("Manual");
    const double W = layout.box.width();
    const double H = layout.box.height();
    layout.anchor = offset * s;
    layout.angle = a;
    const QPointF centre(W / 2, H / 2);
    if (mode == "Manual") {
        double z = std::max(W / w, H / h);
        if (!nearlyEqual(k, 1.0))
            z *= k;
        layout.fx = layout.fy = z;
    } else if (mode == "Fit") {
        layout.fx = layout.fy = fitScale(QSizeF(s * sourceSize.x(), s * sourceSize.y()), QSizeF(w, h));
        layout.anchor = centre;
        layout.angle = 0.0;
    } else if (mode == "Stretch") {
        layout.fx = W / w;
        layout.fy = H / h;
        layout.anchor = centre;
        layout.angle = 0.0;
    } else if (mode == "Fill") {
        layout.fx = layout.fy = std::max(W / w, H / h);
        layout.anchor = centre;
        layout.angle = 0.0;
    }
}

bool OImageObject::scaleOnce(QImage& picture, SourceLayout& layout)
{
    if (layout.preview || (nearlyEqual(layout.fx, 1.0) && nearlyEqual(layout.fy, 1.0)))
        return true;
    const int scaledWidth = static_cast<int>(std::trunc(picture.width() * layout.fx));
    const int scaledHeight = static_cast<int>(std::trunc(picture.height() * layout.fy));
    if (scaledWidth <= 0 || scaledHeight <= 0)
        return false;
    // Made no smaller either way, the picture is scaled as it is drawn: Qt's smooth scaling of a float
    // picture to at least its size weighs a source pixel hit exactly 256 times over, a white grid of
    // lines on the picture.
    if (scaledWidth >= picture.width() && scaledHeight >= picture.height())
        return true;
    picture = picture.scaled(scaledWidth, scaledHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    layout.fx = layout.fy = 1.0;
    return true;
}

QImage OImageObject::boxPictureOf(const QImage& picture, const SourceLayout& layout)
{
    QImage boxPicture(static_cast<int>(std::trunc(layout.box.width())),
                      static_cast<int>(std::trunc(layout.box.height())), DeepFormat);
    (void)drawSourceImage(picture, boxPicture, layout.box, layout.fx, layout.fy, layout.anchor, layout.angle,
                          layout.mirrorX, layout.mirrorY, !layout.preview);
    return boxPicture;
}

bool OImageObject::paintImage(const TaskShared& task, QPainter& painter, bool rotate)
{
    SourceImage record;
    SourceLayout layout;
    if (!layoutSource(task, record, layout))
        return false;
    if (!(layout.box.width() >= 1.0) || !(layout.box.height() >= 1.0))
        return true;
    QImage picture = record.qimage();
    // A picture scaled to nothing has nothing to draw.
    if (picture.isNull() || !scaleOnce(picture, layout))
        return true;
    const QImage boxPicture = boxPictureOf(picture, layout);
    painter.save();
    (void)drawRotatedImage(painter, boxPicture, rotate ? layout.turn : 0.0);
    painter.restore();
    return true;
}

bool OImageObject::paintObject(const TaskShared& task)
{
    if (!drawsIntoFrame(task))
        return MImagePaintObject::paintObject(task);
    (void)drawIntoFrame(task);
    return true;
}

bool OImageObject::drawsIntoFrame(const TaskShared& task)
{
    // A device handed in (a print job's page), a drawing begun already or a preview widget's painter is drawn
    // on with the painter.
    if (PaintContextItems::getContextPaintDevice(task) || isPreviewWidget(task))
        return false;
    // Told by the sizes, without asking for the buffer: one still to be cleared may be drawn over whole.
    const auto frame = getOutputImage(task);
    if (!frame || !frame->hasBuffer() || frame->getWidth() == 0 || frame->getHeight() == 0 ||
        frame->getDepth() != 1 || frame->getSpectrum() > 4)
        return false;
    const bool layered = hasLayerFilters(task) && !isPreviewWidget(task);
    return !layered && !hasImageFilters(task) &&
           getCompositionMode(task) == QPainter::CompositionMode_SourceOver;
}

namespace {

// A position within a thousandth of a whole pixel, as that pixel: the painter blits an image moved by
// whole pixels alone as it is, and rounds what is moved by less than half a pixel more.
bool wholePixel(double value, int& pixel)
{
    const double nearest = std::round(value);
    if (!(std::abs(value - nearest) <= 0.001) || !(std::abs(nearest) < 1.0e9))
        return false;
    pixel = static_cast<int>(nearest);
    return true;
}

// The source transform's nearest pixels along one side, as the painter takes them without its smoothing:
// for `count` pixels of the box from its pixel `first` on, the source pixel under the centre of each, -1
// where it lies outside the box (`box` pixels long) or the source does not reach it. The source's centre
// lands on the anchor, the source scaled by the factor and mirrored.
std::vector<int> nearestAlong(int first, int count, double box, double anchor, double factor, bool mirror,
                              int source)
{
    std::vector<int> pixels(static_cast<std::size_t>(std::max(0, count)), -1);
    const double step = mirror ? -factor : factor;
    for (int k = 0; k < count; ++k) {
        const double i = double(first) + k;
        const double at = source / 2.0 + (i + 0.5 - anchor) / step;
        if (i >= 0.0 && i < box && at >= 0.0 && at < source)
            pixels[static_cast<std::size_t>(k)] = static_cast<int>(at);
    }
    return pixels;
}

} // namespace

bool OImageObject::landsOnWholePixels(const TaskShared& task, const SourceLayout& layout, double width,
                                      double height, QPoint& at, QRect& area)
{
    const Placement placement = getPlacement(task);
    // The painter of a small preview widget shows the object unturned.
    const double turn = placement.preview ? 0.0 : layout.turn;
    const QPointF corner = placement.topLeft();
    int left = 0;
    int top = 0;
    int x0 = 0;
    int y0 = 0;
    if (!nearlyEqual(layout.fx, 1.0) || !nearlyEqual(layout.fy, 1.0) || !nearlyEqual(layout.angle, 0.0) ||
        !nearlyEqual(turn, 0.0) || !wholePixel(corner.x(), left) || !wholePixel(corner.y(), top) ||
        !wholePixel(layout.anchor.x() - width / 2.0, x0) || !wholePixel(layout.anchor.y() - height / 2.0, y0))
        return false;
    at = QPoint(left + x0, top + y0);
    area = QRect(QPoint(left, top), QSize(static_cast<int>(std::trunc(layout.box.width())),
                                          static_cast<int>(std::trunc(layout.box.height()))));
    return true;
}

OImageObject::FrameRead OImageObject::readIntoFrame(const TaskShared& task, NMedia::MImage& frame,
                                                    NMedia::MImage::Shared& other)
{
    // A part of the frame is not read into: it is not asked for here.
    if (frame.isFramePart())
        return FrameRead::NotTried;
    auto& pixels = *static_cast<NMedia::ToolkitImage*>(frame.getImage());
    const auto media = getDrawingMedia(task);
    uint64_t width = 0;
    uint64_t height = 0;
    if (isPreview(task) || !media || (pixels.spectrum() != 3 && pixels.spectrum() != 4) ||
        !media->getFrameSize(0, getFrameIndex(task), 1.0f, width, height) ||
        width != static_cast<uint64_t>(pixels.width()) || height != static_cast<uint64_t>(pixels.height()))
        return FrameRead::NotTried;
    const auto context = getOperationContext(task);
    const double scale = context && context->getFrameScale() ? context->getFrameScaleValue() : 1.0;
    SourceLayout layout;
    layoutPicture(task, static_cast<double>(width), static_cast<double>(height), layout);
    QPoint at;
    QRect area;
    const QRect frameRect(0, 0, pixels.width(), pixels.height());
    if (!nearlyEqual(scale, 1.0) || layout.mirrorX || layout.mirrorY || !(opacityOf(task) >= 1.0) ||
        !landsOnWholePixels(task, layout, static_cast<double>(width), static_cast<double>(height), at,
                            area) ||
        at != QPoint(0, 0) || !area.contains(frameRect) || !FrameOver::isBlackColour(pixels))
        return FrameRead::NotTried;
    bool into = false;
    MObject::Shared read;
    const bool done = media->getFrameInto(0, getFrameIndex(task), frame, into, read);
    if (done && into) {
        FrameOver::makeOpaque(pixels);
        return FrameRead::Drawn;
    }
    // What the reader left of a picture it could not read goes: the frame was black.
    if (into)
        FrameOver::blackenColour(pixels);
    other = NMedia::MImage::Cast(read);
    if (!done)
        tellUnreadPicture(task, frame.messages().firstError());
    return done ? FrameRead::Elsewhere : FrameRead::Failed;
}

bool OImageObject::laidFromSamples(const TaskShared& task, NMedia::MImage& frame)
{
    NMedia::MMedia::Shared media;
    NMedia::FrameLevels::Request request;
    uint64_t width = 0;
    uint64_t height = 0;
    if (isPreview(task) || !(opacityOf(task) >= 1.0) || !previewRequest(task, media, request) ||
        !nearlyEqual(request.scale, 1.0) || !media->getFrameSize(0, request.frame, 1.0f, width, height))
        return false;
    SourceLayout layout;
    layoutPicture(task, static_cast<double>(width), static_cast<double>(height), layout);
    QPoint at;
    QRect area;
    if (layout.mirrorX || !(layout.box.width() >= 1.0) || !(layout.box.height() >= 1.0) ||
        !landsOnWholePixels(task, layout, static_cast<double>(width), static_cast<double>(height), at, area))
        return false;
    const auto& levels = media->getFrameLevels();
    auto samples = NMedia::FrameHandOver::samples(levels, request,
                                                  NMedia::FrameLevels::fileChangeTime(getSourcePath(task)));
    // A frame composed band by band holds the picture its first band reads in the file's samples where
    // its values are such samples: a quarter or half of its floats, through every band.
    const auto held = NMedia::FramesHeld::of(getOperationContext(task));
    if (!samples && held)
        samples = held->samples(levels, request);
    // A picture the samples cannot be laid from (one with alpha) is held as its floats, which the draw
    // then takes.
    if (!samples && held && !held->whole(levels, request)) {
        // A colour picture decoded for this export alone is packed as its reader stores its rows (the
        // pictures FrameOver lays from samples), on a processor the decode leaves idle.
        NMedia::CompactFrame::WhileDecoded packing(3);
        if (const auto whole = wholeFrame(task, *media, request, &packing)) {
            samples = packing.finished(*whole);
            if (!samples && !FrameOver::laysSamplesOf(*whole)) {
                held->holdWhole(levels, request, whole);
                return false;
            }
            // A picture read for this export alone gives its pages back as it is packed.
            if (!samples)
                samples = whole.use_count() == 1 ? NMedia::CompactFrame::packGivingBack(*whole)
                                                 : NMedia::CompactFrame::pack(*whole);
            if (samples)
                held->holdSamples(levels, request, samples);
            else
                held->holdWhole(levels, request, whole);
        }
    }
    if (!samples || samples->getWidth() != width || samples->getHeight() != height)
        return false;
    const QPoint origin(static_cast<int>(frame.getFrameX()), static_cast<int>(frame.getFrameY()));
    const QRect part(origin, QSize(int(frame.getWidth()), int(frame.getHeight())));
    // A picture laid over the whole of a frame that is yet to be cleared writes every value of it.
    const bool covers = frame.owesClearing() && area.contains(part) &&
                        QRect(at, QSize(int(width), int(height))).contains(part);
    auto* pixels = static_cast<NMedia::ToolkitImage*>(covers ? frame.imageToOverwrite() : frame.getImage());
    if (!pixels)
        return false;
    if (!FrameOver::laySamples(*samples, *pixels, at - origin, area.translated(-origin), layout.mirrorY)) {
        // Refused before it wrote anything: the frame taken uncleared is made black, as it was to be.
        if (covers)
            NMedia::clearOnEveryCore(pixels->data(), pixels->size());
        return false;
    }
    // Laid whole: nothing else reads them, and they would be held beside every frame composed after. A
    // frame composed band by band lays them again for its next band.
    if (!held)
        NMedia::FrameHandOver::letGo();
    return true;
}

bool OImageObject::drawIntoFrame(const TaskShared& task)
{
    const auto frame = getOutputImage(task);
    SourceImage record;
    SourceLayout layout;
    NMedia::MImage::Shared read;
    switch (readIntoFrame(task, *frame, read)) {
    case FrameRead::Drawn:
        return true;
    case FrameRead::Failed:
        return false;
    case FrameRead::Elsewhere:
        if (!takeSourceImage(task, read, record)) {
            tellUnreadPicture(task);
            return false;
        }
        layout.preview = false;
        layoutPicture(task, static_cast<double>(record.frame->getWidth()),
                      static_cast<double>(record.frame->getHeight()), layout);
        break;
    case FrameRead::NotTried:
        if (laidFromSamples(task, *frame))
            return true;
        if (!layoutSource(task, record, layout))
            return false;
        break;
    }
    auto& pixels = *static_cast<NMedia::ToolkitImage*>(frame->getImage());
    // In frame pixels; a part of a frame holds those from where it lies in the frame.
    const QPoint origin(static_cast<int>(frame->getFrameX()), static_cast<int>(frame->getFrameY()));
    const QRect frameRect(origin, QSize(pixels.width(), pixels.height()));
    if (!(layout.box.width() >= 1.0) || !(layout.box.height() >= 1.0))
        return true;
    const Placement placement = getPlacement(task);
    const float opacity = static_cast<float>(opacityOf(task));
    // The painter of a small preview widget shows the object unturned.
    const double turn = placement.preview ? 0.0 : layout.turn;
    const QPointF corner = placement.topLeft();
    QPoint at;
    QRect area;
    if (record.frame && landsOnWholePixels(task, layout, static_cast<double>(record.frame->getWidth()),
                                           static_cast<double>(record.frame->getHeight()), at, area)) {
        // The picture's own pixels, cut by the box as the box picture cuts them. In one-shot work a picture
        // decoded for this draw alone gives its memory back as it is laid.
        auto& picture = *static_cast<NMedia::ToolkitImage*>(record.frame->getImage());
        if (record.frame.use_count() == 1 && NMedia::SpareImages::givesPagesBack())
            FrameOver::drawAndRelease(picture, pixels, at - origin, area.translated(-origin), opacity,
                                      layout.mirrorX, layout.mirrorY);
        else
            FrameOver::draw(picture, pixels, at - origin, area.translated(-origin), opacity, layout.mirrorX,
                            layout.mirrorY);
        return true;
    }
    // In a preview the painter takes the picture's pixel under each pixel's centre. Where nothing is turned
    // and the box lands on whole pixels, each is laid straight into the frame: the same pixels, without
    // the box picture and the drawing of it that the painter would make afresh at every change of scale.
    int left = 0;
    int top = 0;
    if (record.frame && layout.preview && nearlyEqual(turn, 0.0) && nearlyEqual(layout.angle, 0.0) &&
        wholePixel(corner.x(), left) && wholePixel(corner.y(), top)) {
        const bool scaled = !nearlyEqual(layout.fx, 1.0) || !nearlyEqual(layout.fy, 1.0);
        const double fx = scaled ? layout.fx : 1.0;
        const double fy = scaled ? layout.fy : 1.0;
        const auto& picture = *static_cast<const NMedia::ToolkitImage*>(record.frame->getImage());
        if (fx > 0.0 && fy > 0.0 && std::isfinite(fx) && std::isfinite(fy)) {
            // The frame's own pixels, the box's from where it lies.
            FrameOver::drawSampled(
                picture, pixels, QPoint(),
                nearestAlong(origin.x() - left, pixels.width(), std::trunc(layout.box.width()),
                             layout.anchor.x(), fx, layout.mirrorX, picture.width()),
                nearestAlong(origin.y() - top, pixels.height(), std::trunc(layout.box.height()),
                             layout.anchor.y(), fy, layout.mirrorY, picture.height()),
                opacity);
            return true;
        }
    }
    QImage picture = record.qimage();
    if (picture.isNull() || !scaleOnce(picture, layout))
        return true;
    const QImage boxPicture = boxPictureOf(picture, layout);
    // The box picture is drawn, turned about its centre, on a deep image of the frame pixels it can reach,
    // which is then laid over them: the same picture as drawn on the frame, over it as the painter lays it.
    const QRect reach = reachOf(placement, 2.0, frameRect);
    if (reach.isEmpty() || boxPicture.isNull())
        return true;
    QImage drawn(reach.size(), DeepFormat);
    if (drawn.isNull())
        return true;
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    setRenderHints(painter);
    painter.translate(corner - QPointF(reach.topLeft()));
    (void)drawRotatedImage(painter, boxPicture, turn);
    painter.end();
    const auto layer = NMedia::MImage::Create();
    if (!qImageToImage(drawn, layer))
        return true;
    FrameOver::draw(*static_cast<const NMedia::ToolkitImage*>(layer->getImage()), pixels,
                    reach.topLeft() - origin, reach.translated(-origin), opacity, false, false);
    return true;
}

bool OImageObject::drawSourceImage(const QImage& source, QImage& destination, const QSizeF& box, double fx,
                                   double fy, const QPointF& anchor, double angle, bool mirrorX, bool mirrorY,
                                   bool smooth)
{
    if (destination.isNull())
        destination = QImage(static_cast<int>(std::trunc(box.width())),
                             static_cast<int>(std::trunc(box.height())), DeepFormat);
    if (destination.isNull())
        return true;
    destination.fill(Qt::transparent);
    QPainter painter(&destination);
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.setRenderHint(QPainter::TextAntialiasing, smooth);
    painter.translate(anchor);
    if (mirrorX || mirrorY)
        painter.scale(mirrorX ? -1.0 : 1.0, mirrorY ? -1.0 : 1.0);
    if (!nearlyEqual(fx, 1.0) || !nearlyEqual(fy, 1.0))
        painter.scale(fx, fy);
    if (!nearlyEqual(angle, 0.0))
        painter.rotate(angle);
    painter.translate(-source.width() / 2.0, -source.height() / 2.0);
    painter.drawImage(QPointF(0, 0), source);
    painter.end();
    return true;
}

} // namespace NImage
