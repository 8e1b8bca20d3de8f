#pragma once

#include "ImagePaint/MImagePaintObject.h"
#include "Media/FrameLevels.h"
#include "Media/MMedia.h"
#include "Media/MMediaFile.h"

#include <QImage>

#include <cstdint>
#include <mutex>
#include <string>

namespace NMedia {
class MMediaLibrary;
}

namespace NImage {

#define OImageObject_MEMBERS(F, C) F(C, WEAK, Media, NMedia::MMedia)

// The base of the image layers: draws a picture of a media object into its box, fitted by "Resize"
// ("Manual" with the source scale, rotation and offset, "Fit", "Stretch", "Fill") and mirrored by
// "FlipX" and "FlipY". The subclasses say where the picture comes from (a file, a folder).
//
// The link to the media is weak: the project's media library owns it. Where no library holds the media
// (a project without one, or a media made for drawing alone) the object keeps it itself, so that it
// still draws. The link, the kept media, the size and the name change only on the thread that edits the
// model. A worker that finds no media makes one for the path it draws and keeps it in a cache of its
// own beside the model, so that the next drawing of that path reuses it; the object keeps it only when
// the editing thread takes it up, and only while nothing else was linked or kept there meanwhile.
class OImageObject : public MImagePaintObject
{
    ZAVREK_CLASS(OImageObject, MImagePaintObject, ZAVREK_NO_FIELDS,
                 OImageObject_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImageObject))

public:
    OImageObject_MEMBERS(ZAVREK_FIELD_DECL, OImageObject)

        // What a drawing loads for one picture: the media's frame at the frame scale, in its floats. In a
        // preview it is shared with the media's kept levels (read only); outside one it is the drawing's own.
        struct SourceImage
    {
        double scale = 0.0;
        int64_t modificationTime = 0;
        NMedia::MImage::Shared frame;
        bool isEmpty() const { return !frame; }
        // The picture as a deep Qt image; null for none.
        QImage qimage() const;
    };

    // How a loaded picture lands in the object's box: the box in frame pixels, the object's turn in whole
    // degrees, the source transform's factors, anchor (in the box), angle and mirrors, and whether the
    // frame is a preview (scaled by the painter, without smoothing).
    struct SourceLayout
    {
        QSizeF box;
        double turn = 0.0;
        double fx = 1.0;
        double fy = 1.0;
        QPointF anchor;
        double angle = 0.0;
        bool mirrorX = false;
        bool mirrorY = false;
        bool preview = false;
    };

    bool initialize() override;
    // Where the painter is not needed (no filters, the normal blend, a frame image to draw on) the picture
    // is laid straight into the frame's floats; elsewhere it is drawn as every painted object is.
    bool paintObject(const TaskShared& task) override;
    bool paintContent(const TaskShared& task, QPainter& painter, bool rotate) override;
    // The picture is drawn through an image of the box.
    double contentMargin(const TaskShared& task) override;
    // The picture is laid by frame pixels, straight or through the painter.
    bool drawsParts(const TaskShared&) override { return true; }
    bool paintLayerContent(const TaskShared& task, QPainter& painter, bool rotate) override;

    // The path that names the picture for the task, whose modification time tells whether the picture kept
    // for it is still the file's: the base's is that of its media file (empty without one).
    virtual std::string getSourcePath(const TaskShared& task);

    // The media to draw: the linked one, else the one the object keeps.
    NMedia::MMedia::Shared getDrawingMedia() const;
    // The media a task draws: the object's, else the one a worker made for the path the task names.
    NMedia::MMedia::Shared getDrawingMedia(const TaskShared& task);
    // Keeps the media beside the link (null lets it go); on the thread that edits the object.
    void keepMedia(const NMedia::MMedia::Shared& media);
    std::shared_ptr<NMedia::MMediaLibrary> getMediaLibrary() const;
    NMedia::MMediaFile::Shared resolveMedia(const NMedia::MMediaFile::Shared& media);
    // Finds or makes the media for the path, links it and keeps it where no library holds it; on the
    // thread that edits the object.
    NMedia::MMediaFile::Shared updateMedia(const std::string& path, const ContextShared& context,
                                           const std::string& typeName);
    // A media of the type for the path, made for drawing alone: neither linked nor added to a library.
    NMedia::MMediaFile::Shared makeDrawingMedia(const std::string& path, const std::string& typeName) const;
    // The last-write time of the file to the file system's finest step (a whole-second time would miss a
    // picture replaced within the second it was drawn); 0 when it does not exist or cannot be read.
    static int64_t getFileTime(const std::string& path);
    static uint64_t getFrameIndex(const TaskShared& task);
    static uint64_t getFrameIndex(const std::shared_ptr<NProcess::MOperationContext>& context);

    bool paintImage(const TaskShared& task, QPainter& painter, bool rotate);
    // The media's frame at the frame scale: in a preview from the levels the media keeps of it (made from
    // the one above, a JPEG decoded at a fraction of its size where that suffices), so that redrawing
    // at any scale never decodes the file again while it is unchanged; outside a preview decoded afresh.
    bool loadSourceImage(const TaskShared& task, SourceImage& record, bool preview);
    // A preview's picture asked of the media's levels (loadSourceImage, readAhead), on a thread of its own
    // while the thread that edits the model goes on: the same request, so the run that follows waits for
    // that decode or takes its picture and never decodes the file a second time.
    std::function<void()> readAhead(const std::shared_ptr<NProcess::MOperationContext>& context) override;
    // Loads the task's picture and lays it out in the box; false without media or picture.
    bool layoutSource(const TaskShared& task, SourceImage& record, SourceLayout& layout);
    // How a picture of that width and height lands in the object's box, as layoutSource lays it out.
    void layoutPicture(const TaskShared& task, double width, double height, SourceLayout& layout);
    // The picture of the task's frame drawn into the frame image as the object would draw it through the
    // painter, in floats: copied where it is neither scaled nor turned and lands on whole pixels, else
    // drawn through a deep Qt image of the pixels it reaches. False when there is nothing to draw.
    bool drawIntoFrame(const TaskShared& task);
    static bool drawSourceImage(const QImage& source, QImage& destination, const QSizeF& box, double fx,
                                double fy, const QPointF& anchor, double angle, bool mirrorX, bool mirrorY,
                                bool smooth);
    // The size a picture gives the box on a canvas: narrowed to the canvas width when wider than tall and
    // than the canvas, then lowered to the canvas height when taller than it; empty for a picture without
    // width or height.
    static QSizeF boxForPicture(double width, double height, const QSizeF& canvas);

protected:
    // The defaults of this level's fields and its filters, each only where a copy made from the source
    // takes none (all of them without a source), with the base's.
    bool initializeFrom(const OImageObject* source);
    static std::shared_ptr<NProcess::MPositionParameter> makeSourceOffset();
    // "Manual" offers the source scale, rotation and offset; the other modes do not use them.
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;
    // The link to the media (made on the thread that edits the object): the object's name and, for a box
    // still at its default size, the size the picture gives it on the canvas.
    void adoptMedia(const NMedia::MMediaFile::Shared& media,
                    const std::shared_ptr<NProcess::MOperationContext>& context);

    // The path the object's path parameter names in the task's context; empty in the base.
    virtual std::string getChosenPath(const TaskShared& task);
    // A task's preparation: without media, a media made for the path the task names, for drawing alone.
    // It changes nothing of the object: the media goes to the made-media cache, and the thread that edits
    // the object is asked to keep it.
    void prepareMedia(const TaskShared& task, const std::string& typeName);

private:
    // The path as the media are made for it: relative to the application where it lies inside it.
    static std::string mediaPathOf(const std::string& path);
    // On the thread that edits the object: keeps what a worker made, unless the object draws a media by
    // now or was given or let go of one since the worker looked (the change counts differ).
    void takeMadeMedia(const NMedia::MMediaFile::Shared& media, uint64_t changes);
    // Hands what a worker made to the thread that edits the object by a queued call; at once when this is
    // that thread; not at all without an application, whose thread would be that one.
    void offerMadeMedia(const NMedia::MMediaFile::Shared& media, uint64_t changes);
    // Whether the task's drawing can go straight into the frame image (drawIntoFrame).
    bool drawsIntoFrame(const TaskShared& task);
    // What a preview of the task asks the media's levels for: its media, frame, file version and scale;
    // false without media.
    bool previewRequest(const TaskShared& task, NMedia::MMedia::Shared& media,
                        NMedia::FrameLevels::Request& request);
    // A frame decoded outside a preview as the record's picture, at the frame scale; false for none.
    bool takeSourceImage(const TaskShared& task, const NMedia::MImage::Shared& frame, SourceImage& record);
    // The task hears that the picture of its frame, which the media holds, could not be read: the frame as
    // the sequence strip numbers it, and the reader's reason, which names the file (the reason given, else
    // that of the file's header, else that of a read of the file). Nothing without media.
    void tellUnreadPicture(const TaskShared& task, const std::string& reason = std::string());
    // Whether a picture of that size laid out so lands on whole pixels unscaled and unturned: at `at`, cut
    // to the box `area`, both in frame pixels.
    bool landsOnWholePixels(const TaskShared& task, const SourceLayout& layout, double width, double height,
                            QPoint& at, QRect& area);
    enum class FrameRead { NotTried, Drawn, Elsewhere, Failed };
    // A colour picture that covers a black frame at its own size, opaque, at full opacity and unmirrored,
    // would replace every colour sample by its own and make the frame opaque: it is read straight into the
    // frame's colour channels (Drawn), without a picture of its own beside the frame. A picture that could
    // not be read leaves the frame black (Failed); one read to a layout of its own is in `other`
    // (Elsewhere). NotTried where the picture does not land so, and in a preview.
    FrameRead readIntoFrame(const TaskShared& task, NMedia::MImage& frame, NMedia::MImage::Shared& other);
    // An export's draw of a picture the canvas held in its file's samples and handed over, where it lands
    // on whole pixels opaque and unmirrored across: the samples laid straight into the frame, without the
    // picture's floats beside it. False where it was not so drawn (the frame as it was).
    bool laidFromSamples(const TaskShared& task, NMedia::MImage& frame);
    // The frame at its own size for one-shot work: the one handed over, the one still kept for the
    // canvas where its file has not changed since, or the file decoded, its reader telling the watch of
    // its rows where one is given; null where none can be had.
    NMedia::MImage::Shared wholeFrame(const TaskShared& task, NMedia::MMedia& media,
                                      const NMedia::FrameLevels::Request& request,
                                      NMedia::RowWatch* watch = nullptr);
    // The picture scaled once, smoothly, outside previews, when the layout scales it; the factors become
    // 1. False for a picture scaled to nothing.
    static bool scaleOnce(QImage& picture, SourceLayout& layout);
    // The box picture of the layout: the source transform drawn into a deep image of the box.
    static QImage boxPictureOf(const QImage& picture, const SourceLayout& layout);

    // Guards the kept media, the count of its changes and the made-media cache.
    mutable std::mutex mediaLock;
    NMedia::MMedia::Shared keptMedia;
    uint64_t mediaChanges = 0;
    // The last media a worker made, and the path it was made for (each class makes one type).
    std::string madePath;
    NMedia::MMediaFile::Shared madeMedia;
};

} // namespace NImage
