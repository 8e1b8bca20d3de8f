/*
 * Turns the parameters of a two-colour gradient into a Qt brush for a box of a given size. Both
 * initialize and initializeAsCopyOf go through initializeFields, which creates the parameters that
 * makesField asks for. getBrush later reads them through the task, picks the gradient by the text
 * of its kind and, for the linear one, takes its line from linearEndPoints.
 */
#include "ImagePaint/MGradientBrush.h"

#include "ImagePaint/PaintColor.h"
#include "ImagePaint/PaintParameters.h"
#include "Reflection/ClassDefinition.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

namespace NImage {

using NProcess::MColorParameter;
using NProcess::MDoubleParameter;
using NProcess::MStringChoiceParameter;

namespace {

constexpr double kPi = 3.141592653589793;

// At 90 degrees the result is huge but finite, as kPi is rounded, so dividing by it in
// linearEndPoints gives practically 0.
double tanDegrees(double degrees)
{
    return std::tan(degrees * kPi / 180.0);
}

} // namespace

ZAVREK_DEFINE_CLASS(MGradientBrush, "MAbstractBrush", MGradientBrush_FIELDS,
                    PaintParameters::describeKind(type, "Gradient", "/icons/image/brush-gradient.png");
                    PaintParameters::labelField(type, "GradientType", "Type");
                    PaintParameters::labelField(type, "Color1", "First Color");
                    PaintParameters::labelField(type, "Color2", "Second Color");
                    PaintParameters::labelField(type, "Angle", "Angle");
                    PaintParameters::labelField(type, "Opacity", "Opacity");)

bool MGradientBrush::initialize()
{
    return initializeFields(nullptr);
}

bool MGradientBrush::initializeAsCopyOf(const NReflection::MObject& source)
{
    // The cast is unchecked: the source must be an MGradientBrush.
    return initializeFields(&static_cast<const MGradientBrush&>(source));
}

bool MGradientBrush::initializeFields(const MGradientBrush* source)
{
    MAbstractBrush::initialize();
    // getBrush compares these texts exactly, so a renamed or added kind has to be changed there
    // too; index 0 starts with Linear.
    if (makesField(source, "GradientType", &MGradientBrush::getGradientType))
        setGradientType(MStringChoiceParameter::Create("GradientType", 0,
                                                       std::string("Linear,Radial,Conical"), std::string()));
    if (makesField(source, "Color1", &MGradientBrush::getColor1))
        setColor1(MColorParameter::Create("Color1", NCore::RGBColor{0, 0, 0, 255}));
    if (makesField(source, "Color2", &MGradientBrush::getColor2))
        setColor2(MColorParameter::Create("Color2", NCore::RGBColor{255, 255, 255, 255}));
    if (makesField(source, "Angle", &MGradientBrush::getAngle))
        setAngle(MDoubleParameter::Create("Angle", 0.0, 0.0, 360.0, 0.1, false));
    if (makesField(source, "Opacity", &MGradientBrush::getOpacity))
        setOpacity(MDoubleParameter::Create("Opacity", 1.0, 0.0, 1.0, 0.01, false));
    return true;
}

// Finds where the line through the centre enters the box, then mirrors that point through the
// centre to get the end. A box of 200 by 100 has its diagonal at about 26.6 degrees, so 45 takes
// the top edge: start (100 - 50 / 1, 0) = (50, 0), end (150, 100). An angle of 225 folds to 45 and
// swaps the two, running from (150, 100) to (50, 0).
std::pair<QPointF, QPointF> MGradientBrush::linearEndPoints(const QSizeF& size, double angle)
{
    const double w = size.width();
    const double h = size.height();
    const double diagonal = std::atan(h / w) * 180.0 / kPi;
    const double a = angle > 180.0 ? angle - 180.0 : angle;
    QPointF start(0.0, 0.0);
    if (a <= diagonal)
        start = QPointF(0.0, h / 2.0 - tanDegrees(a) * w / 2.0);
    else if (a <= 90.0)
        start = QPointF(w / 2.0 - (h / 2.0) / tanDegrees(a), 0.0);
    else if (a <= 180.0 - diagonal)
        start = QPointF(w / 2.0 + (h / 2.0) / tanDegrees(180.0 - a), 0.0);
    else if (a <= 180.0)
        start = QPointF(w, h / 2.0 - tanDegrees(180.0 - a) * w / 2.0);
    QPointF end(w - start.x(), h - start.y());
    if (angle > 180.0)
        std::swap(start, end);
    return {start, end};
}

QBrush MGradientBrush::getBrush(const QSizeF& size, const TaskShared& task)
{
    // The fallbacks repeat the defaults of initializeFields; keep the two in step.
    const auto first = PaintParameters::valueOf(getColor1(), task, NCore::RGBColor{0, 0, 0, 255});
    const auto second = PaintParameters::valueOf(getColor2(), task, NCore::RGBColor{255, 255, 255, 255});
    const std::string kind = PaintParameters::valueOf(getGradientType(), task, std::string("Linear"));
    const double opacity = PaintParameters::valueOf(getOpacity(), task, 1.0);
    const double angle = PaintParameters::valueOf(getAngle(), task, 0.0);
    const QColor c1 = PaintColor::of(first, opacity);
    const QColor c2 = PaintColor::of(second, opacity);
    const double w = size.width();
    const double h = size.height();
    const QPointF centre(w / 2.0, h / 2.0);

    if (kind == "Linear") {
        const auto points = linearEndPoints(size, angle);
        QLinearGradient gradient(points.first, points.second);
        gradient.setColorAt(0.0, c1);
        gradient.setColorAt(1.0, c2);
        return QBrush(gradient);
    }
    if (kind == "Radial") {
        // For 200 by 100 the radius is 100, while the corners lie about 112 from the centre: Qt's
        // default pad spread gives them the second colour.
        QRadialGradient gradient(centre, h > w ? h / 2.0 : w / 2.0, centre);
        gradient.setColorAt(0.0, c1);
        gradient.setColorAt(1.0, c2);
        return QBrush(gradient);
    }
    if (kind == "Conical") {
        // Qt turns this angle counter-clockwise, while the linear one turns clockwise: at 90 the
        // sweep starts straight up, where a linear gradient runs down.
        QConicalGradient gradient(centre, angle);
        gradient.setColorAt(0.0, c1);
        gradient.setColorAt(1.0, c2);
        return QBrush(gradient);
    }
    // A stored or preset text that names no kind: no fill.
    return QBrush();
}

} // namespace NImage
