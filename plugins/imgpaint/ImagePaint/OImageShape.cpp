/*
 * Paints a vector shape from its parameters. All three paint entry points end in setupPainter,
 * which reads pen, brush, opacity and angle in the task's context, loads them into the painter and
 * calls paintShape. That asks the virtual buildPath for the outline, shrinks it so that its stroke
 * fits, turns it and draws it. Pen and brush reach paintShape through the painter alone, so they
 * must be set there first. A parameter that is not there is replaced by a plain default when it is
 * read.
 */
#include "ImagePaint/OImageShape.h"

#include "Core/FloatingPoint.h"
#include "ImagePaint/MAbstractBrush.h"
#include "ImagePaint/MAbstractPen.h"
#include "ImagePaint/MGradientBrush.h"
#include "ImagePaint/MNoBrush.h"
#include "ImagePaint/MNoPen.h"
#include "ImagePaint/MPatternBrush.h"
#include "ImagePaint/MSolidBrush.h"
#include "ImagePaint/MSolidPen.h"
#include "ImagePaint/MTextureBrush.h"
#include "ImagePaint/ObjectFields.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Reflection/ClassDefinition.h"

#include <QPainterPathStroker>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace NImage {

using namespace NReflection;
using NProcess::MObjectChoiceParameter;

namespace {

void defineShapeFields(const std::shared_ptr<MType>& type)
{
    MGroupParameter::Class();
    MObjectChoiceParameter::Class();
    type->getBitField()->setBit(TYPE_ISABSTRACT, true);
    ObjectFields::describe(type, "Shape", std::string());
    for (const char* hidden : {"SourceParameters", "ScaleToFit", "PreserveAspect", "SourceScale",
                               "SourceRotate", "FlipX", "FlipY"})
        ObjectFields::setHidden(type, hidden, true);
    (void)ObjectFields::groupOf(type, "ShapeGroup", &OImageShape::private_getShapeGroup,
                                &OImageShape::private_setShapeGroup, "Shape");
    const auto outline = ObjectFields::groupOf(type, "OutlineGroup", &OImageShape::private_getOutlineGroup,
                                               &OImageShape::private_setOutlineGroup, "Outline");
    (void)ObjectFields::addField(type, "Outline", "MObjectChoiceParameter", &OImageShape::private_getOutline,
                                 &OImageShape::private_setOutline, std::string(), outline);
    const auto fill = ObjectFields::groupOf(type, "FillGroup", &OImageShape::private_getFillGroup,
                                            &OImageShape::private_setFillGroup, "Fill");
    (void)ObjectFields::addField(type, "Fill", "MObjectChoiceParameter", &OImageShape::private_getFill,
                                 &OImageShape::private_setFill, std::string(), fill);
}

} // namespace

ZAVREK_DEFINE_CLASS(OImageShape, "MImagePaintObject", ZAVREK_NO_FIELDS, defineShapeFields(type);)

ZAVREK_DEFINE_MEMBERS(OImageShape_MEMBERS, OImageShape)

bool OImageShape::isZero(double value)
{
    // Both tolerances are 0.001, so paintShape leaves out the stroke fit or the turn for a width
    // or angle that close to zero.
    return NCore::FloatingPoint::DoubleAlmostEqual(value, 0.0, 0.001, 0.001);
}

double OImageShape::wholeDegrees(double rotate)
{
    // NaN and infinity have no remainder, and casting one to int would be undefined.
    if (!std::isfinite(rotate))
        return 0.0;
    // fmod brings large values into int range and keeps the sign, and trunc drops the fraction
    // towards zero: 725.9 gives 5, while -30.7 gives -30 and becomes 330 below.
    int angle = static_cast<int>(std::trunc(std::fmod(rotate, 360.0)));
    if (angle < 0)
        angle += 360;
    return static_cast<double>(angle % 360);
}

std::shared_ptr<MObjectChoiceParameter> OImageShape::createBrushChoice(const std::string& name)
{
    // The order counts: the index 0 passed below refers to the first item, MNoBrush.
    auto brushes = MObjectVector::Create();
    brushes->addItem(MNoBrush::Create());
    brushes->addItem(MSolidBrush::Create());
    brushes->addItem(MGradientBrush::Create());
    brushes->addItem(MPatternBrush::Create());
    brushes->addItem(MTextureBrush::Create());
    return MObjectChoiceParameter::Create(name, 0, brushes, MObjectVector::Create());
}

void OImageShape::installFilterSequence(NProcess::MOperation& object)
{
    // The sequence is created through its class name, so this code needs no header for that type.
    const auto created = MObjectFactory::Singleton()->createObject("MImageFilterOperationSequence");
    object.setSubOperations(NProcess::MOperationSequence::Cast(created));
}

bool OImageShape::initialize()
{
    MImagePaintObject::initialize();
    setShapeGroup(MGroupParameter::Create("ShapeGroup", true));
    setAntiAlias(MBooleanParameter::Create("AntiAlias", true, std::string()));
    setOutlineGroup(MGroupParameter::Create("OutlineGroup", false));
    auto pens = MObjectVector::Create();
    pens->addItem(MNoPen::Create());
    pens->addItem(MSolidPen::Create());
    // Index 1 refers to the solid pen in the list above; a pen put in front of it would shift the
    // choice.
    setOutline(MObjectChoiceParameter::Create("Outline", 1, pens, MObjectVector::Create()));
    setFillGroup(MGroupParameter::Create("FillGroup", false));
    setFill(createBrushChoice("Fill"));
    installFilterSequence(*this);
    return true;
}

bool OImageShape::paintContent(const TaskShared& task, QPainter& painter, bool rotate)
{
    // Only this entry point checks the pass; the layer and overlay ones paint whenever they are
    // called.
    if (!isNormalPass(task))
        return false;
    return setupPainter(task, painter, rotate);
}

double OImageShape::contentMargin(const TaskShared& task)
{
    const auto pen = std::dynamic_pointer_cast<MAbstractPen>(
        getOutline() ? getOutline()->getValue(getOperationContext(task)) : nullptr);
    // The pen is made for the same scaled size as in setupPainter, so the margin rests on the
    // width that is really drawn.
    const double width = pen ? pen->getPen(getPlacement(task).scaledSize(), task).widthF() : 0.0;
    // Twice the pen width plus 2: a width of 5 gives 12, no pen gives 2. A negative width counts
    // as 0, and one that is not finite gives -1 instead of a margin.
    return std::isfinite(width) ? 2.0 * std::max(width, 0.0) + 2.0 : -1.0;
}

bool OImageShape::paintLayerContent(const TaskShared& task, QPainter& painter, bool rotate)
{
    return setupPainter(task, painter, rotate);
}

bool OImageShape::paintOverlayContent(const TaskShared& task, QPainter& painter, bool rotate)
{
    return setupPainter(task, painter, rotate);
}

QPainterPath OImageShape::buildPath(const TaskShared&, const QSizeF&)
{
    // An empty path makes paintShape return before it draws, so a subclass has to override either
    // this method or paintShape.
    return QPainterPath();
}

bool OImageShape::setupPainter(const TaskShared& task, QPainter& painter, bool rotate)
{
    const auto context = getOperationContext(task);
    const QSizeF size = getPlacement(task).scaledSize();
    // The cast gives null for a missing choice or a value of another type; the shape is then drawn
    // without fill, or without outline in the case of the pen below.
    const auto brush =
        std::dynamic_pointer_cast<MAbstractBrush>(getFill() ? getFill()->getValue(context) : nullptr);
    const auto pen =
        std::dynamic_pointer_cast<MAbstractPen>(getOutline() ? getOutline()->getValue(context) : nullptr);
    const double opacity = getOpacity() ? getOpacity()->getValue(context) : 1.0;
    const double rotation = getRotate() ? getRotate()->getValue(context) : 0.0;
    const bool antiAlias = getAntiAlias() ? getAntiAlias()->getValue(context) : true;

    painter.setRenderHint(QPainter::Antialiasing, antiAlias);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, antiAlias);
    painter.setRenderHint(QPainter::TextAntialiasing, antiAlias);
    // Qt 6 always renders at high quality; the old fourth hint has no counterpart.
    QPen qpen = pen ? pen->getPen(size, task) : QPen(Qt::NoPen);
    // Set before the pen goes to the painter, because paintShape copies the join from there to
    // measure the stroke with the corners that will be drawn.
    qpen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(qpen);
    painter.setBrush(brush ? brush->getBrush(size, task) : QBrush());
    painter.setOpacity(opacity);
    const double angle = rotate ? wholeDegrees(rotation) : 0.0;
    (void)paintShape(task, painter, size, angle);
    return true;
}

bool OImageShape::paintShape(const TaskShared& task, QPainter& painter, const QSizeF& size, double angle)
{
    // The painter keeps the translation, scale and turn made here; neither this method nor
    // setupPainter saves or restores its state.
    const double width = static_cast<float>(painter.pen().widthF());
    const QPainterPath path = buildPath(task, size);
    const QRectF pathBox = path.boundingRect();
    // A shape without extent has nothing to fit or fill.
    if (path.isEmpty() || !(pathBox.width() > 0.0) || !(pathBox.height() > 0.0))
        return true;
    const double w = size.width();
    const double h = size.height();
    // Painter transforms reach the path in reverse order of the calls: it is moved with the box
    // centre to the origin, turned, shrunk and moved back. Scale and turn therefore both pivot on
    // the centre.
    painter.translate(w / 2, h / 2);
    // The style is tested as well as the width, since a QPen made from Qt::NoPen still reports a
    // width of 1.
    if (!isZero(width) && painter.pen().style() != Qt::NoPen) {
        QPainterPathStroker stroker;
        stroker.setJoinStyle(painter.pen().joinStyle());
        stroker.setWidth(width);
        // The factors compare the path with its stroked outline. A rectangle of 100 by 50 with a
        // pen of 10 has a stroke box of 110 by 60, so it is scaled by 100/110 and 50/60 and the
        // stroked result is 100 by 50 again.
        const QRectF strokeBox = stroker.createStroke(path).boundingRect();
        if (strokeBox.width() > 0.0 && strokeBox.height() > 0.0)
            painter.scale(pathBox.width() / strokeBox.width(), pathBox.height() / strokeBox.height());
    }
    if (!isZero(angle))
        painter.rotate(angle);
    painter.translate(-w / 2, -h / 2);
    painter.drawPath(path);
    return true;
}

void OImageShape::fitPathToSize(QPainterPath& path, const QSizeF& size)
{
    const QRectF box = path.boundingRect();
    // Written as negated comparisons so that NaN is turned away too, along with zero and negative
    // extents.
    if (!(box.width() > 0.0) || !(box.height() > 0.0) || !(size.width() > 0.0) || !(size.height() > 0.0))
        return;
    path.translate(-box.x(), -box.y());
    const QRectF moved = path.boundingRect();
    const double cx = moved.x() + moved.width() / 2;
    const double cy = moved.y() + moved.height() / 2;
    // Scales about the centre of the moved path. A box of 50 by 20 fitted to 100 by 100 has its
    // centre at (25, 10) and factors 2 and 5, so it then spans (-25, -40) to (75, 60).
    QTransform transform;
    transform.translate(cx, cy);
    transform.scale(static_cast<float>(size.width() / moved.width()),
                    static_cast<float>(size.height() / moved.height()));
    transform.translate(-cx, -cy);
    path = transform.map(path);
    // Scaling about the centre has moved the corner off the origin, so the box is measured again
    // and shifted back, by (25, 40) in the example above.
    const QRectF fitted = path.boundingRect();
    path.translate(-fitted.x(), -fitted.y());
}

} // namespace NImage
