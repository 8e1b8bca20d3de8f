/*
 * Builds a QPen from four parameters: line type, size, colour and opacity. initialize creates them
 * with their defaults, and getPen reads them for a task, scales the size to the box and looks the
 * type up by name in a table.
 */
#include "ImagePaint/MSolidPen.h"

#include "ImagePaint/PaintColor.h"
#include "ImagePaint/PaintParameters.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

using NProcess::MColorParameter;
using NProcess::MDoubleParameter;
using NProcess::MStringChoiceParameter;

namespace {

struct PenStyle
{
    const char* name;
    Qt::PenStyle style;
};

// Each name must match an item of the PenType list in initialize letter for letter, since getPen
// compares the whole text.
constexpr PenStyle kPenStyles[] = {
    {"Solid", Qt::SolidLine},
    {"Dash", Qt::DashLine},
    {"Dot", Qt::DotLine},
    {"Dash Dot", Qt::DashDotLine},
    {"Dash Dot Dot", Qt::DashDotDotLine},
};

// Below this a line is no line.
constexpr double kNoWidth = 0.001;

} // namespace

ZAVREK_DEFINE_CLASS(MSolidPen, "MAbstractPen", MSolidPen_FIELDS,
                    PaintParameters::describeKind(type, "Solid Outline", "/icons/image/pen-type.png");
                    PaintParameters::labelField(type, "PenType", "Type");
                    PaintParameters::labelField(type, "PenSize", "Pen Size");
                    PaintParameters::labelField(type, "PenColor", "Color");
                    PaintParameters::labelField(type, "PenOpacity", "Opacity");)

bool MSolidPen::initialize()
{
    MAbstractPen::initialize();
    setPenType(MStringChoiceParameter::Create(
        "PenType", 0, std::string("Solid,Dash,Dot,Dash Dot,Dash Dot Dot"),
        std::string(
            ":/icons/image/pen-solid.png,:/icons/image/pen-dash.png,:/icons/image/pen-dot.png,:/icons/"
            "image/pen-dash-dot.png,:/icons/image/pen-dash-dot-dot.png")));
    if (const auto type = getPenType()) {
        if (const auto items = type->getItems())
            items->setIsSerializable(false);
        if (const auto icons = type->getItemIcons())
            icons->setIsSerializable(false);
    }
    setPenSize(MDoubleParameter::Create("PenSize", 0.5, 0.0, 10.0, 0.1, false));
    setPenColor(MColorParameter::Create("PenColor", NCore::RGBColor{0, 0, 0, 255}));
    setPenOpacity(MDoubleParameter::Create("PenOpacity", 1.0, 0.0, 1.0, 0.01, false));
    return true;
}

QPen MSolidPen::getPen(const QSizeF& size, const TaskShared& task)
{
    // This constructor gives a solid line, so a type name not found in the table still draws
    // solid.
    QPen pen(QBrush(Qt::black), 0.0);
    const double penSize = PaintParameters::valueOf(getPenSize(), task, 0.5);
    const double opacity = PaintParameters::valueOf(getPenOpacity(), task, 1.0);
    const auto colour = PaintParameters::valueOf(getPenColor(), task, NCore::RGBColor{0, 0, 0, 255});
    const std::string kind = PaintParameters::valueOf(getPenType(), task, std::string("Solid"));
    // PenSize is a percentage of the width alone; the height plays no part. The default 0.5 on a
    // box 400 wide gives 0.5 / 100 * 400 = 2.
    const double width = penSize / 100.0 * size.width();
    for (const auto& style : kPenStyles) {
        if (kind == style.name) {
            pen.setStyle(style.style);
            break;
        }
    }
    // A square cap adds half the pen's width at each end, dashes included, so gaps look shorter
    // than the style's pattern.
    pen.setCapStyle(Qt::SquareCap);
    // Written as a negation so that a NaN width, for which every comparison is false, also ends up
    // as no line.
    if (!(width > kNoWidth)) {
        pen.setStyle(Qt::NoPen);
        return pen;
    }
    pen.setWidthF(width);
    pen.setColor(PaintColor::of(colour, opacity));
    return pen;
}

} // namespace NImage
