#pragma once

#include "ImageOperation/MImageObject.h"
#include "ImagePaint/PaintUtilities.h"
#include "Media/MImage.h"

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QSizeF>

#include <functional>

namespace NImage {

// The base of every painted object (shapes, text, vector drawings, image objects, lights, warps, area
// selectors): an object layer that draws its content with a QPainter onto the image of the frame being
// composed, on the worker thread of its task. An ordinary object draws in pass 0, in sequence order, with
// its blend mode; an object whose "Overlay" is on draws in pass 1 over everything pass 0 made, always
// with the plain source-over mode.
//
// The user may place filters inside the object: image filters ("ApplyToObjectLayer" off) act on the
// object's own pixels, drawn first into a layer image of the object's size; layer filters
// ("ApplyToObjectLayer" on) act on that layer as a whole; paint filters of an overlay object draw around
// it with the object's painter. The painter, the drawing image and the layer and mask images are shared
// with the sub-operations through the items of the task's context (PaintContextItems), which own them.
//
// The placement (Position, the object's centre, and Size) is read in document pixels computed from the
// document's canvas in the task itself; a running task never writes a parameter the user edits.
class MImagePaintObject : public MImageObject
{
    ZAVREK_CLASS(MImagePaintObject, MImageObject, ZAVREK_NO_FIELDS)

public:
    using ImageShared = NMedia::MImage::Shared;

    // Where the object lies in the frame of a task: the frame scale, the centre and size in document
    // pixels, and whether the frame is drawn for a small preview widget.
    struct Placement
    {
        double scale = 1.0;
        QPointF centre;
        QSizeF size;
        bool preview = false;
        // In frame pixels.
        QPointF topLeft() const;
        QSizeF scaledSize() const;
    };

    bool initialize() override;
    // Every pass: an ordinary object draws in pass 0, an overlay object in pass 1, and both let go of the
    // pass's layer images.
    bool acceptsPass(uint64_t pass, const std::shared_ptr<NProcess::MOperationTask>& task) override;
    // Beside the normal pass, only the overlay pass of an overlay or of overlay paint filters draws.
    bool changesInPass(uint64_t pass, const TaskShared& task) override;

    virtual bool isOverlay(const TaskShared& task);
    virtual bool hasLayerFilters(const TaskShared& task);
    // Runs the layer filters over the canvas-sized mask image (made on first use in the run from the
    // object's layer, placed and turned as it is drawn) and draws what they leave on the painter, only
    // within the mask's visible pixels. The painter's origin is at topLeft, as beginPaint placed it. True
    // when a layer was handed in.
    virtual bool paintLayerFilters(QPainter& painter, const QPointF& topLeft, const ImageShared& layer,
                                   QImage* layerQt, const TaskShared& task);
    // The first half of that: the mask image of the run with the layer filters run over it, in maskQt;
    // answers the rectangle of its visible pixels (frame pixels), null when nothing is left to draw.
    QRect filterLayer(const TaskShared& task, QImage*& maskQt);
    // Makes the context's painter (on first use in the pass) and places it at the object's top-left corner
    // with the object's opacity; false when there is no frame image to draw on.
    virtual bool beginPaint(const TaskShared& task, const ImageShared& image);
    // Undoes beginPaint; with a frame image it writes the drawing back into it and frees the painter and
    // the drawing image.
    virtual bool endPaint(const TaskShared& task);
    // The content hooks of the subclasses. The painter's origin is the object's top-left corner and its
    // unit the frame pixel (document pixel times the frame scale); with rotate set the hook turns its
    // content by the object's "Rotate" about its centre itself. The base draws nothing.
    virtual bool paintContent(const TaskShared& task, QPainter& painter, bool rotate);
    virtual bool paintLayerContent(const TaskShared& task, QPainter& painter, bool rotate);
    virtual bool paintOverlayContent(const TaskShared& task, QPainter& painter, bool rotate);
    // The overlay pass.
    virtual bool paintOverlay(const TaskShared& task);

    // The normal pass.
    virtual bool paintObject(const TaskShared& task);
    // The object's "Opacity" in the task, within 0 to 1 (1 for what is no number).
    double opacityOf(const TaskShared& task);
    // The part of the frame that content drawn within the margin about the box, turned any way about the
    // box's centre, can reach: the square about the centre that holds it, within the frame; empty for an
    // object wholly outside it, the whole frame for a box too large for whole pixel numbers.
    static QRect reachOf(const Placement& placement, double margin, const QRect& frame);

    // The part of the frame that the object's content and layer, drawn within the margin about the box,
    // can reach in the task: the base's reachOf, for content turned any way.
    virtual QRect contentReach(const TaskShared& task, const Placement& placement, double margin,
                               const QRect& frame);

    // The context's drawing image, made from the image (the task's output when none is given) on first
    // use: a deep Qt image of the region of the image (the whole image without one), which the context's
    // painter draws on in the image's pixels. Null for a region without pixels of the image.
    QImage* getDrawingImage(const TaskShared& task, const ImageShared& image, const QRect* region = nullptr);
    // How far the object's own content (paintContent) can draw beyond its box, turned any way about its
    // centre, in frame pixels; negative when it may draw anywhere in the frame, as the base answers.
    virtual double contentMargin(const TaskShared& task);
    // The part of the frame (frame pixels, within frame) that the object's drawing in the task's pass can
    // change, before its filters have run: the reach of its content, or of its layer where filters work on
    // that, about its box turned any way; the whole frame for content without a bound, for filters over
    // the placed layer (which may spread anywhere), for paint filters that draw round an overlay object and
    // in a preview widget. Only that part of the frame goes into the drawing image and back, so the rest of
    // the frame keeps every value it holds.
    virtual QRect drawingBounds(const TaskShared& task, const QRect& frame);
    // For a run of a part of the frame: the object draws over the frame and reads it only under what it
    // draws, so a part needs that part alone, where the object draws a part as it draws the whole frame
    // there (drawsParts). The whole picture otherwise, with filters over the placed layer (they work on a
    // canvas-sized layer), with paint filters round an overlay object and in a preview widget.
    bool inputRegion(const TaskShared& task, const NCore::PixelRect& output, const NCore::PixelRect& frame,
                     NCore::PixelRect& input) override;
    // Whether the object's drawing on a part of the frame is, within the part, its drawing of the whole
    // frame: the base cannot tell (false); an object that places everything in frame pixels, through the
    // context's painter or the frame's place, and reads nothing of the frame beyond what lies under its
    // drawing answers true.
    virtual bool drawsParts(const TaskShared& task);
    // Whether the drawing comes out otherwise where the edge of the drawing image cuts it (Qt draws a glyph
    // the image's edge cuts in another way than one it holds whole), so that only a drawing image of the
    // same place and sides gives the same pixels: on a part of the frame it is drawn on an image of all it
    // reaches in the frame, as over the whole frame, held to the part, and only the part is taken back. The
    // base answers false.
    virtual bool drawsOnItsWholeReach() const { return false; }
    // Whether the content (paintContent) may be drawn in row bands side by side, each on a painter of its
    // own held to its rows: it keeps nothing between drawings, reads the task for its parameters alone and
    // places everything in frame pixels, so each band gets the pixels the one painter gives there. Qt's
    // raster engine draws on a deep image on one thread; text at full size is long to draw. The base
    // answers false.
    virtual bool paintsInBands(const TaskShared& task);
    // Everything the content's drawing in bands depends on beside the painter's placement, opacity, mode and
    // the band's place (the words and what lays them out), when the drawing depends on nothing else, in
    // particular not on the pixels it is drawn over: a canvas keeps such bands between its renders
    // (DrawnBandCache). Empty, keeping nothing, by default.
    virtual std::string bandDrawingKey(const TaskShared& task);
    bool createLayerImage(const TaskShared& task, ImageShared& layer, QImage*& layerQt, bool useLayerHook);
    bool getLayerImage(const TaskShared& task, ImageShared& layer, QImage*& layerQt, bool create,
                       bool useLayerHook);
    // The mask image of the task's run; made (at offsets 0, 0) when missing and create is set.
    bool getContextMaskImage(const TaskShared& task, ImageShared& mask, QImage*& maskQt, bool create);
    // A transparent image of the canvas's size holding the task's layer image (when it has one) at the
    // object's top-left corner moved by (dx, dy), turned by whole degrees of "Rotate" even in a preview;
    // stored as the task's mask image. False without a context or a canvas.
    bool createMaskImage(const TaskShared& task, ImageShared& mask, QImage*& maskQt, int dx, int dy);
    bool hasImageFilters(const TaskShared& task);
    bool hasOverlayPaintFilters(const TaskShared& task);
    bool applyImageFilters(ImageShared& layer, const TaskShared& task);
    bool applySubOperation(ImageShared& image, const NProcess::MOperation::Shared& subOperation,
                           const TaskShared& task);
    bool runPaintFilters(QPainter* painter, const QSizeF& size, float angle, ImageShared& image,
                         const TaskShared& task, bool overlay);
    QPainter::CompositionMode getCompositionMode(const TaskShared& task);
    // Scales the context's painter so that what is drawn in the box (0, 0) to source appears scaled by
    // min(target / source) about the box's centre; nothing without a painter or with an empty source.
    void fitContextPainter(const TaskShared& task, const QSizeF& targetSize, const QSizeF& sourceSize);

    Placement getPlacement(const TaskShared& task);
    // The size of the context's frame of its document (the canvas size, or that of the frame's own
    // picture); (0, 0) without one.
    static QSizeF getCanvasSize(const ContextShared& context);
    // A point parameter in absolute units, its percent taken of the reference size (ten times the
    // reference is the percentile range's 1000).
    static QPointF absoluteValueOf(const std::shared_ptr<NProcess::MPointParameter>& parameter,
                                   const std::shared_ptr<NProcess::MOperationContext>& context,
                                   const QSizeF& reference);
    // The editors' ranges of the placement parameters for a canvas of that size, set on the thread that
    // edits the object (never by a running task).
    void updateBoundaries(const QSizeF& canvas);
    // The render hints every painter of the framework draws with.
    static void setRenderHints(QPainter& painter);

protected:
    bool initializeFrom(const MImagePaintObject* source) { return MImageObject::initializeFrom(source); }
    bool doInitialize(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
    // An overlay object is drawn with the plain mode whatever "Blend" says, so "Blend" is offered only
    // while "Overlay" is off. With a context that shows the object's document (an editor's, or the
    // document's own when the object joins it) the placement's ranges are brought up to date.
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;

private:
    enum class SubKind { Layer, OverlayPaint, Image };
    // Whether the sub-operation is of the kind in the task, the type filter of the task applied to the
    // image filters.
    bool isSubOperationOf(SubKind kind, const NProcess::MOperation::Shared& subOperation,
                          const TaskShared& task);
    bool anySubOperationOf(SubKind kind, const TaskShared& task);
    void forEachSubOperation(const std::function<void(const NProcess::MOperation::Shared&)>& visit);
    // Takes the drawing of the pass away without writing it back, after a fault midway.
    static void dropDrawing(const TaskShared& task);
    // Makes the drawing image of the reach (the frame's part that the drawing can change), unless the
    // context holds a drawing or a device already; false when the reach holds no pixel of the frame, so
    // that there is nothing to draw.
    bool makeDrawing(const TaskShared& task, const QRect& reach);
    // Draws the content over the reach (frame pixels) in row bands on the program's pool, where it paints in
    // bands (paintsInBands): each band is filled from the frame, drawn on and written back into it by its
    // own thread, giving the frame what one drawing image of the reach gives it. False, with nothing drawn,
    // where the content does not paint in bands, the context holds a device or a painter already (a print
    // job's), or the reach holds no pixel of the frame.
    bool paintContentInBands(const TaskShared& task, const Placement& placement, const QRect& reach);
    // Draws the visible rectangle of the mask image on the painter, whose origin is at topLeft.
    static void drawMask(QPainter& painter, const QPointF& topLeft, const QImage& maskQt,
                         const QRect& visible);
};

} // namespace NImage
