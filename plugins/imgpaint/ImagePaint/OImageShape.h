#pragma once

#include "ImagePaint/MImagePaintObject.h"
#include "Process/MObjectChoiceParameter.h"

#include <QPainterPath>

namespace NImage {

#define OImageShape_MEMBERS(F, C)                                                                            \
    F(C, OBJECT, ShapeGroup, MGroupParameter)                                                                \
    F(C, OBJECT, AntiAlias, MBooleanParameter)                                                               \
    F(C, OBJECT, OutlineGroup, MGroupParameter)                                                              \
    F(C, OBJECT, Outline, NProcess::MObjectChoiceParameter)                                                  \
    F(C, OBJECT, FillGroup, MGroupParameter)                                                                 \
    F(C, OBJECT, Fill, NProcess::MObjectChoiceParameter)

// The base of the painted vector shapes: an outline chosen among pens and a fill chosen among brushes,
// both made for the box at every drawing. The subclasses give the path (or draw Qt primitives); the
// generic drawing shrinks the path about the box centre so that its stroked outline keeps inside the box.
// "AntiAlias" has no field: it is neither shown nor saved.
//
// Drawing reads the parameters in the task's context and writes nothing to the object, so several
// workers may draw one shape at once.
class OImageShape : public MImagePaintObject
{
    ZAVREK_CLASS(OImageShape, MImagePaintObject, ZAVREK_NO_FIELDS,
                 OImageShape_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImageShape))

public:
    OImageShape_MEMBERS(ZAVREK_FIELD_DECL, OImageShape)

        bool initialize() override;
    // Only in the normal pass; false, drawing nothing, in another.
    bool paintContent(const TaskShared& task, QPainter& painter, bool rotate) override;
    // The outline is fitted into the box with the path; its joins may reach past it by a pen width.
    double contentMargin(const TaskShared& task) override;
    // Everything is placed in frame pixels through the painter, over what lies under it alone.
    bool drawsParts(const TaskShared&) override { return true; }
    bool paintLayerContent(const TaskShared& task, QPainter& painter, bool rotate) override;
    bool paintOverlayContent(const TaskShared& task, QPainter& painter, bool rotate) override;

    // The outline for a box of that size, in box coordinates; the base has none.
    virtual QPainterPath buildPath(const TaskShared& task, const QSizeF& size);
    // Draws into the box (0, 0) to size with the painter's pen and brush, turned by angle degrees about the
    // box centre.
    virtual bool paintShape(const TaskShared& task, QPainter& painter, const QSizeF& size, double angle);
    // Pen, brush, opacity, render hints and angle from the parameters, then paintShape.
    virtual bool setupPainter(const TaskShared& task, QPainter& painter, bool rotate);

    // Stretches the path so that its bounding box becomes (0, 0) to size; a path without width or height,
    // or an empty size, is left as it is (there is no factor to stretch it by).
    static void fitPathToSize(QPainterPath& path, const QSizeF& size);
    // Whole degrees 0 to 359 of a "Rotate" value.
    static double wholeDegrees(double rotate);
    // Whether the value counts as zero in painting.
    static bool isZero(double value);
    // A new choice of the brushes a painted object fills with, the transparent one first.
    static std::shared_ptr<NProcess::MObjectChoiceParameter> createBrushChoice(const std::string& name);
    // The object's sub-operation sequence, of the image filter sequence type when that is known.
    static void installFilterSequence(NProcess::MOperation& object);
};

} // namespace NImage
