#pragma once

#include "Core/MessageLog.h"
#include "ImagePaint/MImagePaintObject.h"
#include "Process/MFileParameter.h"

#include <QSvgRenderer>

#include <memory>
#include <mutex>
#include <string>

namespace NImage {

#define OImageVector_MEMBERS(F, C) F(C, OBJECT, VectorFile, NProcess::MFileParameter)

// "Vector": a whole SVG file drawn into the box by Qt's SVG renderer, stretched to the box, fitted with its
// aspect kept, or at its natural size, mirrored and turned as the object says. The file is parsed once per
// path, pictures it refers to found beside it; a damaged file draws what the renderer could read of it. A
// file the renderer cannot read, a compressed one, or one with a number of its geometry beyond the range of
// single-precision numbers, draws nothing, and every task that draws the object hears why, the warning
// naming the file.
//
// One renderer serves every worker: it is used under the object's lock, one drawing at a time, and
// replaced whole when another file is loaded. The object's name and size are changed only by the
// parameter reaction on the thread that edits the object.
class OImageVector : public MImagePaintObject
{
    ZAVREK_CLASS(OImageVector, MImagePaintObject, ZAVREK_NO_FIELDS,
                 OImageVector_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImageVector))

public:
    OImageVector_MEMBERS(ZAVREK_FIELD_DECL, OImageVector)

        bool initialize() override;
    // Only in the normal pass; false, drawing nothing, in another.
    bool paintContent(const TaskShared& task, QPainter& painter, bool rotate) override;
    bool paintLayerContent(const TaskShared& task, QPainter& painter, bool rotate) override;
    bool paintOverlayContent(const TaskShared& task, QPainter& painter, bool rotate) override;

    bool paintVector(const TaskShared& task, QPainter& painter, bool rotate);
    // How far the drawing reaches beyond the box, from the bounds of what the file draws (found when it is
    // loaded), at the scale and in the place it is drawn; 0 without a drawing.
    double contentMargin(const TaskShared& task) override;
    // Everything is placed in frame pixels through the painter, over what lies under it alone.
    bool drawsParts(const TaskShared&) override { return true; }
    // The view box of the drawing loaded last; empty without one.
    QSizeF getViewBoxSize() const;
    // Loads the file (the path made absolute against the object's model or the application); false, keeping
    // the drawing held, for an empty path; false, holding no drawing, for a file that cannot be read.
    bool loadVectorFile(const std::string& path);
    // Why the file loaded last gives no drawing; empty while it gives one.
    NCore::MessageLog getDrawingMessages() const;

protected:
    bool doInitialize(const TaskShared& task) override;
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;

private:
    static QSizeF viewBoxSizeOf(const QSvgRenderer& drawing);
    // The scale of the view box in the box, a flip making it negative.
    static QPointF scaleFactors(const QSizeF& box, const QSizeF& view, bool scaleToFit, bool preserveAspect,
                                bool flipX, bool flipY);
    void renderVector(QPainter& painter, const TaskShared& task, const QSizeF& box, double angle,
                      bool scaleToFit, bool preserveAspect, bool flipX, bool flipY);

    // Guards loadedPath and is held while a file is read; the renderer has its own lock.
    mutable std::mutex loadLock;
    mutable std::mutex rendererLock;
    std::unique_ptr<QSvgRenderer> renderer;
    // What the drawing reaches, drawn into its view box at (0, 0) one unit a pixel; with the renderer.
    QRectF drawnBounds;
    // With the renderer.
    NCore::MessageLog drawingMessages;
    std::string loadedPath;
};

} // namespace NImage
