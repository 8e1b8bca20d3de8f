/*
 * Turns an HTML string and a set of parameters into painted text, with an optional brush-filled
 * rectangle behind it. paintContent and paintLayerContent settle whether background, words or both
 * are drawn; paintOverlayContent then fetches the words, lays them out in a temporary
 * QTextDocument and hands it to paintDocument. contentReach and bandDrawingKey foretell that
 * drawing without a painter, so they have to read the same parameters and follow the same layout
 * and placement steps. A change to layOut, placeFitted or the parameters read while drawing
 * therefore has to be carried over to them.
 */
#include "ImagePaint/OImageText.h"
#include "ImagePaint/PaintNumbers.h"

#include "ImagePaint/MAbstractBrush.h"
#include "ImagePaint/MNoBrush.h"
#include "ImagePaint/OImageShape.h"
#include "ImagePaint/ObjectFields.h"
#include "ImagePaint/PaintContextItems.h"
#include "Media/MImageInfo.h"
#include "Media/MMediaFile.h"
#include "Model/MCompositionFrame.h"
#include "Model/MDocumentFrame.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MTask.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MIndex.h"
#include "Reflection/MString.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextFrame>
#include <QTextOption>
#include <QTransform>

#include <cmath>
#include <ctime>
#include <iomanip>
#include <optional>
#include <sstream>

namespace NImage {

using namespace NReflection;
using NProcess::MObjectChoiceParameter;
using NProcess::MOperationContext;
using NProcess::MTextParameter;

namespace {

void defineTextFields(const std::shared_ptr<MType>& type)
{
    // The results are dropped: both types are touched here before addField below refers to them by
    // name.
    MTextParameter::Class();
    MObjectChoiceParameter::Class();
    ObjectFields::describe(type, "Text", "icons/image/layer-shape-text.png");
    ObjectFields::setHidden(type, "SourceSize", true);
    const auto source =
        ObjectFields::groupOf(type, "SourceParameters", &MImageObject::private_getSourceParameters,
                              &MImageObject::private_setSourceParameters, std::string());
    (void)ObjectFields::addField(type, "Margin", "MDoubleParameter", &OImageText::private_getMargin,
                                 &OImageText::private_setMargin, "Margin", source);
    ObjectFields::setHidden(type, "Margin", false);
    (void)ObjectFields::addField(type, "Text", "MTextParameter", &OImageText::private_getText,
                                 &OImageText::private_setText, "Text", source);
    type->setFieldProperty("Text", Attribute::UIWidget, MString::Create(std::string("WRichTextParameter")));
    auto background = ObjectFields::groupOf(type, "BackgroundGroup", &OImageText::private_getBackgroundGroup,
                                            &OImageText::private_setBackgroundGroup, std::string());
    if (background) {
        background->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Background")));
        background->setDecoration(Attribute::InfoDescription, MString::Create(std::string("Background")));
    }
    (void)ObjectFields::addField(type, "Background", "MObjectChoiceParameter",
                                 &OImageText::private_getBackground, &OImageText::private_setBackground,
                                 std::string(), background);
    for (const char* shown : {"SourceParameters", "Resize", "ScaleToFit", "PreserveAspect"})
        ObjectFields::setHidden(type, shown, false);
}

template <class T> std::shared_ptr<T> fieldOf(const std::shared_ptr<MCompound>& compound, const char* name)
{
    return compound ? std::dynamic_pointer_cast<T>(compound->getField(name)) : nullptr;
}

} // namespace

ZAVREK_DEFINE_CLASS(OImageText, "MImagePaintObject", ZAVREK_NO_FIELDS, defineTextFields(type);)

ZAVREK_DEFINE_MEMBERS(OImageText_MEMBERS, OImageText)

bool OImageText::initialize()
{
    return initializeFrom(nullptr);
}

// The cast is unchecked, so the source must really be an OImageText.
bool OImageText::initializeAsCopyOf(const NReflection::MObject& source)
{
    return initializeFrom(&static_cast<const OImageText&>(source));
}

// Both ways of creating the object come through here, so the defaults stand in one place; a null
// source means that there is nothing to copy from. makesField is asked before each creation, so a
// parameter it declines is not built at all.
bool OImageText::initializeFrom(const OImageText* source)
{
    MImagePaintObject::initializeFrom(source);
    if (makesField(source, "Text", &OImageText::getText))
        setText(MTextParameter::Create("Text", std::string()));
    // The margin is a percentage: the drawing code divides it by 100, so 5 becomes 0.05.
    if (makesField(source, "Margin", &OImageText::getMargin))
        setMargin(MDoubleParameter::Create("Margin", 0.0, 0.0, 100.0, 0.01, false));
    if (makesField(source, "ScaleToFit", &OImageText::getScaleToFit)) {
        auto scaleToFit = MBooleanParameter::Create("ScaleToFit", true, std::string());
        scaleToFit->setIsEnabledValue(true);
        setScaleToFit(scaleToFit);
    }
    if (makesField(source, "PreserveAspect", &OImageText::getPreserveAspect)) {
        auto preserveAspect = MBooleanParameter::Create("PreserveAspect", true, std::string());
        preserveAspect->setIsEnabledValue(true);
        setPreserveAspect(preserveAspect);
    }
    if (makesField(source, "SubOperations", &OImageText::getSubOperations))
        OImageShape::installFilterSequence(*this);
    if (makesField(source, "BackgroundGroup", &OImageText::getBackgroundGroup))
        setBackgroundGroup(MGroupParameter::Create("BackgroundGroup", false));
    if (makesField(source, "Background", &OImageText::getBackground))
        setBackground(OImageShape::createBrushChoice("Background"));
    return true;
}

bool OImageText::doParameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    (void)MImagePaintObject::doParameterChanged(parameter, context);
    const auto scaleToFit = getScaleToFit();
    // The comparison is by pointer, so a change of another parameter, even one with the same name,
    // leaves PreserveAspect alone. The value is read in the context of the change.
    if (parameter && scaleToFit && parameter == scaleToFit && getPreserveAspect())
        getPreserveAspect()->setIsEnabledValue(scaleToFit->getValue(MOperationContext::Cast(context)));
    return true;
}

// Painting and bandDrawingKey take their box size from here, while contentReach works from the
// placement it is given. The scale is changed on a local copy.
QSizeF OImageText::boxOf(const TaskShared& task)
{
    Placement placement = getPlacement(task);
    // A preview widget shows the box at the document's own size.
    if (placement.preview)
        placement.scale = 1.0;
    return placement.scaledSize();
}

// contentReach, paintsInBands and both painting functions ask this one question, so what is
// foretold and what is drawn agree on whether a turn takes place.
bool OImageText::turns(const TaskShared& task, double angle)
{
    if (nearlyEqual(angle, 0.0))
        return false;
    return PaintContextItems::getContextImage(task) || !isPreview(task);
}

// A missing choice, a null value and MNoBrush all count as no background. True means that
// something is chosen, not that it will show: paintBackground still paints nothing in a box less
// than one pixel wide or high.
bool OImageText::hasBackground(const TaskShared& task)
{
    const auto choice = getBackground();
    const auto brush = choice ? choice->getValue(getOperationContext(task)) : nullptr;
    return brush && !brush->getType()->is(MNoBrush::Class());
}

// The background goes first so that the words land on top of it. In the normal pass the result is
// that of the words; in other passes it tells whether a background was painted.
bool OImageText::paintContent(const TaskShared& task, QPainter& painter, bool rotate)
{
    const auto context = getOperationContext(task);
    const double angle = rotate && getRotate() ? getRotate()->getValue(context) : 0.0;
    const bool background = paintBackground(painter, task, boxOf(task), angle);
    if (isNormalPass(task))
        return paintOverlayContent(task, painter, rotate);
    return background;
}

double OImageText::contentMargin(const TaskShared& task)
{
    const double margin = getMargin() ? getMargin()->getValue(getOperationContext(task)) : 0.0;
    // At 50 percent wrapped text has 1 - 2 * 0.5 = 0 of the box width left, and beyond that its
    // wrap width would be negative. Two pixels are therefore given only from 0 to 50; other
    // values, NaN among them, give -1.
    return margin >= 0.0 && margin <= 50.0 ? 2.0 : -1.0;
}

// Chooses among three answers: turned content is left to the base class, fitted words alone are
// measured by laying them out, and anything else gets the box grown by the margin. The order
// matters, since fittedTextReach builds its transform without a turn.
QRect OImageText::contentReach(const TaskShared& task, const Placement& placement, double margin,
                               const QRect& frame)
{
    const double angle = getRotate() ? getRotate()->getValue(getOperationContext(task)) : 0.0;
    if (turns(task, angle))
        return MImagePaintObject::contentReach(task, placement, margin, frame);
    // Fitted words alone in the normal pass draw within the text's own extent, which may be far smaller
    // than the box; a placeholder may change the words before they are drawn.
    const bool fitted = getScaleToFit() ? getScaleToFit()->getValue(getOperationContext(task)) : true;
    if (fitted && isNormalPass(task) && !isOverlay(task) && !hasBackground(task) && !hasImageFilters(task) &&
        !readsOtherOperations())
        return fittedTextReach(task, placement, margin, frame);
    // The test below is a negated chain so that a NaN coordinate, for which the comparisons are
    // false, also ends at the whole frame instead of being converted to an integer.
    const QRectF around =
        QRectF(placement.topLeft(), placement.scaledSize()).adjusted(-margin, -margin, margin, margin);
    // A box far larger than any frame would not fit whole pixel numbers: it reaches the whole frame.
    if (!(std::abs(around.left()) < 1.0e7 && std::abs(around.top()) < 1.0e7 && around.width() < 1.0e7 &&
          around.height() < 1.0e7))
        return frame;
    // toAlignedRect rounds outwards, so an extent from 10.3 to 20.2 covers pixels 10 to 20 and no
    // partly covered pixel is lost. A box wholly outside the frame gives an empty rectangle.
    return around.toAlignedRect() & frame;
}

bool OImageText::paintLayerContent(const TaskShared& task, QPainter& painter, bool rotate)
{
    if (!hasBackground(task))
        return paintOverlayContent(task, painter, rotate);
    const double angle = rotate && getRotate() ? getRotate()->getValue(getOperationContext(task)) : 0.0;
    return paintBackground(painter, task, boxOf(task), angle);
}

// Fills the box from the painter's origin and returns true only if it drew. The early returns come
// before save(), so they leave the painter untouched.
bool OImageText::paintBackground(QPainter& painter, const TaskShared& task, const QSizeF& box, double angle)
{
    const auto choice = getBackground();
    const auto brush = std::dynamic_pointer_cast<MAbstractBrush>(
        choice ? choice->getValue(getOperationContext(task)) : nullptr);
    if (!brush || brush->getType()->is(MNoBrush::Class()))
        return false;
    // A box 100.7 wide is filled for 100 whole pixels, while the turn and the brush keep using the
    // untruncated size.
    const int width = static_cast<int>(std::trunc(box.width()));
    const int height = static_cast<int>(std::trunc(box.height()));
    if (width <= 0 || height <= 0)
        return false;
    painter.save();
    // A pen would draw an outline reaching beyond the filled rectangle.
    painter.setPen(Qt::NoPen);
    if (turns(task, angle)) {
        // The turn is about the box's centre: the centre becomes the origin, the painter turns,
        // and the shift is taken back. Without the two shifts the box would swing around its
        // top-left corner.
        painter.translate(box.width() / 2, box.height() / 2);
        painter.rotate(angle);
        painter.translate(-box.width() / 2, -box.height() / 2);
    }
    painter.setBrush(brush->getBrush(box, task));
    const QRect rect(0, 0, width, height);
    painter.drawRects(&rect, 1);
    painter.restore();
    return true;
}

bool OImageText::paintOverlayContent(const TaskShared& task, QPainter& painter, bool rotate)
{
    const auto context = getOperationContext(task);
    const QSizeF box = boxOf(task);
    const double rotation = getRotate() ? getRotate()->getValue(context) : 0.0;
    const bool scaleToFit = getScaleToFit() ? getScaleToFit()->getValue(context) : true;
    const bool preserveAspect = getPreserveAspect() ? getPreserveAspect()->getValue(context) : true;
    const bool flipX = getFlipX() ? getFlipX()->getValue(context) : false;
    const bool flipY = getFlipY() ? getFlipY()->getValue(context) : false;
    const double margin = (getMargin() ? getMargin()->getValue(context) : 0.0) / 100.0;
    // The stop request is looked at once, before the costly part; from here the layout and the
    // drawing run to their end.
    if (task && task->getController() && task->getController()->interrupt())
        return false;

    const QString html = wordsOf(task, scaleToFit);
    QTextDocument document;
    // The width matters to wrapped text alone: a box 800 wide with a margin of 0.05 gives (1 -
    // 0.1) * 800 = 720, the same width that paintDocument leaves between its two indents. Fitted
    // text ignores it.
    layOut(document, html, scaleToFit, (1.0 - 2.0 * margin) * box.width());
    const double angle = rotate ? rotation : 0.0;
    (void)paintDocument(painter, task, document, box, margin, angle, scaleToFit, preserveAspect, flipX,
                        flipY);
    return true;
}

QString OImageText::wordsOf(const TaskShared& task, bool scaleToFit)
{
    const auto context = getOperationContext(task);
    // The result of expandPlaceholders is ignored on purpose: without an image document or media
    // the text is still drawn, with the placeholders that could not be filled left as written.
    std::string source = getText() ? getText()->getValue(context) : std::string();
    (void)expandPlaceholders(source, task);
    QString html = QString::fromStdString(source);
    if (!scaleToFit) {
        // Point sizes follow the canvas width and the frame scale. A 960-pixel canvas at scale 1
        // gives a factor of 960 / 1920 = 0.5, so 12pt becomes 6.00pt; a 3840-pixel canvas at scale
        // 0.5 gives exactly 1, and the HTML is left unchanged.
        const double frameScale = context && context->getFrameScale() ? context->getFrameScaleValue() : 1.0;
        const double canvasWidth = getCanvasSize(context).width();
        // Without a known canvas the sizes stay as written.
        const double factor = frameScale * canvasWidth / ReferenceCanvasWidth;
        if (canvasWidth > 0.0 && !nearlyEqual(factor, 1.0))
            scaleFontSizes(html, factor);
    }
    return html;
}

std::string OImageText::bandDrawingKey(const TaskShared& task)
{
    // Words in bands have no background and are not turned; what else paintOverlayContent reads is here.
    if (!paintsInBands(task))
        return std::string();
    const auto context = getOperationContext(task);
    const bool scaleToFit = getScaleToFit() ? getScaleToFit()->getValue(context) : true;
    const QSizeF box = boxOf(task);
    std::ostringstream key;
    // hexfloat writes doubles exactly, so sizes that differ in their last bits get different keys
    // where rounded decimals could make them equal. The words come last, after a line feed, so
    // free text cannot be mistaken for one of the values before it. A parameter newly read by the
    // drawing must be added here too.
    key << std::hexfloat << box.width() << ' ' << box.height() << ' '
        << (getMargin() ? getMargin()->getValue(context) : 0.0) << ' '
        << (getRotate() ? getRotate()->getValue(context) : 0.0) << ' ' << scaleToFit
        << (getPreserveAspect() ? getPreserveAspect()->getValue(context) : true)
        << (getFlipX() ? getFlipX()->getValue(context) : false)
        << (getFlipY() ? getFlipY()->getValue(context) : false) << isNormalPass(task) << '\n'
        << wordsOf(task, scaleToFit).toStdString();
    return key.str();
}

// Shared by paintOverlayContent and fittedTextReach, so that the measured extent is the one that
// gets drawn.
void OImageText::layOut(QTextDocument& document, const QString& html, bool scaleToFit, double wrapWidth)
{
    // Design metrics take glyph widths from the font's own design rather than from hinted pixel
    // sizes, which makes the layout more accurate when it is scaled afterwards.
    document.setUseDesignMetrics(true);
    document.setUndoRedoEnabled(true);
    // Qt puts a margin of its own around a document by default. It would count in documentSize,
    // making fitted text smaller and shifting wrapped text away from its indent.
    document.setDocumentMargin(0);
    document.setIndentWidth(0);
    QTextFrameFormat frameFormat = document.rootFrame()->frameFormat();
    frameFormat.setMargin(0);
    frameFormat.setProperty(QTextFormat::FrameLeftMargin, 0.0);
    frameFormat.setProperty(QTextFormat::FrameTopMargin, 0.0);
    document.rootFrame()->setFrameFormat(frameFormat);
    document.setHtml(html);
    QTextOption option;
    if (scaleToFit) {
        option.setWrapMode(QTextOption::NoWrap);
        document.setDefaultTextOption(option);
        // With wrapping off, the ideal width is that of the widest line. Setting it as the text
        // width gives centred and right-aligned paragraphs a width to align in.
        document.setTextWidth(document.idealWidth());
    } else {
        option.setWrapMode(QTextOption::WordWrap);
        document.setDefaultTextOption(option);
        document.setTextWidth(wrapWidth);
    }
}

namespace {

// Places fitted text's document in its box: on a painter that draws it, or on a transform that tells where
// the drawing lands, by the same steps in the same order, so both give the same place.
template <class Target>
void placeFitted(Target& target, const QSizeF& box, const QSizeF& documentSize, std::optional<double> angle,
                 bool preserveAspect, bool flipX, bool flipY, double margin)
{
    const double w = box.width();
    const double h = box.height();
    // The calls act on a point in reverse order: the last one applies first. Take a box of 200 by
    // 100, a document of 50 by 50, a margin of 0.1 and no kept aspect. The corner (0, 0) moves to
    // (-25, -25), shrinks to (-22.5, -22.5), stretches by 4 and 2 to (-90, -45) and lands at (10,
    // 5). A margin of 10 percent thus leaves 5 percent on each side.
    target.translate(w / 2, h / 2);
    // Issued before the turn, the mirroring acts on text that has already been turned.
    if (flipX || flipY)
        target.scale(flipX ? -1.0 : 1.0, flipY ? -1.0 : 1.0);
    if (angle)
        target.rotate(*angle);
    if (preserveAspect) {
        const double k = fitScale(box, documentSize);
        target.scale(k, k);
    } else {
        // Divides by the document's size, so both callers return early when its width or height is
        // not above zero.
        target.scale(w / documentSize.width(), h / documentSize.height());
    }
    target.scale(1.0 - margin, 1.0 - margin);
    target.translate(-documentSize.width() / 2, -documentSize.height() / 2);
}

} // namespace

QRect OImageText::fittedTextReach(const TaskShared& task, const Placement& placement, double margin,
                                  const QRect& frame)
{
    const auto context = getOperationContext(task);
    // The stored text can stand in for wordsOf here: contentReach comes this way only for fitted
    // text, whose font sizes are not rescaled, and only when readsOtherOperations finds no
    // placeholder.
    const std::string source = getText() ? getText()->getValue(context) : std::string();
    QTextDocument document;
    layOut(document, QString::fromStdString(source), true, 0.0);
    const QSizeF documentSize = document.documentLayout()->documentSize();
    const double dw = documentSize.width();
    const double dh = documentSize.height();
    // An empty text draws nothing.
    if (!(dw > 0.0) || !(dh > 0.0))
        return QRect();
    const QSizeF box = placement.scaledSize();
    const bool flipX = getFlipX() ? getFlipX()->getValue(context) : false;
    const bool flipY = getFlipY() ? getFlipY()->getValue(context) : false;
    const bool preserveAspect = getPreserveAspect() ? getPreserveAspect()->getValue(context) : true;
    const double border = (getMargin() ? getMargin()->getValue(context) : 0.0) / 100.0;
    // The drawing's own transform from the box's top-left corner, and what it clips the drawing to.
    QTransform placed;
    // While drawing, the painter's origin is the box's corner, but the reach is wanted in frame
    // coordinates, so the corner's offset goes in before the placement.
    placed.translate(placement.topLeft().x(), placement.topLeft().y());
    // No angle is passed because contentReach has already sent turned text to the base class.
    placeFitted(placed, box, documentSize, std::nullopt, preserveAspect, flipX, flipY, border);
    // The truncated size is the rectangle that paintDocument gives to drawContents: a document of
    // 120.6 by 30.2 counts as 120 by 30. mapRect returns an upright rectangle, so a flip does not
    // give it a negative width.
    const QRectF around = placed.mapRect(QRectF(0, 0, std::trunc(dw), std::trunc(dh)))
                              .adjusted(-margin, -margin, margin, margin);
    if (!(std::abs(around.left()) < 1.0e7 && std::abs(around.top()) < 1.0e7 && around.width() < 1.0e7 &&
          around.height() < 1.0e7))
        return frame;
    return around.toAlignedRect() & frame;
}

// Fitted text is scaled about the box's centre by placeFitted; wrapped text keeps its laid-out
// size and starts at the margin. Both branches change the painter's transform, so each way out
// restores it.
bool OImageText::paintDocument(QPainter& painter, const TaskShared& task, QTextDocument& document,
                               const QSizeF& box, double margin, double angle, bool scaleToFit,
                               bool preserveAspect, bool flipX, bool flipY)
{
    const QSizeF documentSize = document.documentLayout()->documentSize();
    const double dw = documentSize.width();
    const double dh = documentSize.height();
    const double w = box.width();
    const double h = box.height();
    const double sx = flipX ? -1.0 : 1.0;
    const double sy = flipY ? -1.0 : 1.0;
    painter.save();
    if (scaleToFit) {
        // An empty text has no extent to stretch.
        if (!(dw > 0.0) || !(dh > 0.0)) {
            painter.restore();
            return true;
        }
        // An absent angle leaves out the rotate call entirely, which gives the same transform that
        // fittedTextReach builds.
        placeFitted(painter, box, documentSize,
                    turns(task, angle) ? std::optional<double>(angle) : std::nullopt, preserveAspect, flipX,
                    flipY, margin);
        document.drawContents(&painter, QRectF(0, 0, std::trunc(dw), std::trunc(dh)));
    } else {
        // Mirroring sends x to -x, outside the box, and the shift by the full width brings it
        // back: in a box 200 wide, x = 30 lands at 170. The same holds for y and the height.
        if (flipX || flipY) {
            painter.translate(flipX ? w : 0.0, flipY ? h : 0.0);
            painter.scale(sx, sy);
        }
        if (turns(task, angle)) {
            painter.translate(w / 2, h / 2);
            painter.rotate(angle);
            painter.translate(-w / 2, -h / 2);
        }
        // The indent is a share of the width on all four sides, the upper and lower ones too. A
        // box of 800 by 300 with a margin of 0.05 gives e = 40 and leaves 720 by 220; lines below
        // that are clipped.
        const double e = margin * w;
        painter.translate(e, e);
        document.drawContents(&painter, QRectF(0, 0, std::trunc(w - 2 * e), std::trunc(h - 2 * e)));
    }
    painter.restore();
    return true;
}

void OImageText::scaleFontSizes(QString& text, double factor)
{
    // Only this exact spelling matches: sizes in other units, or with a space after the colon,
    // keep their value. The expression is compiled once and then shared by all calls.
    static const QRegularExpression pattern(QStringLiteral("font-size:([0-9.]+)pt"));
    QString output;
    qsizetype copied = 0;
    qsizetype from = 0;
    while (true) {
        const QRegularExpressionMatch match = pattern.match(text, from);
        if (!match.hasMatch())
            break;
        const qsizetype position = match.capturedStart();
        output += text.mid(copied, position - copied);
        output += QStringLiteral("font-size:");
        output += QString::number(match.captured(1).toDouble() * factor, 'f', 2);
        output += QStringLiteral("pt");
        copied = position + match.capturedLength();
        from = position + 1;
        // A match inside the part already written would be copied twice.
        if (from < copied)
            from = copied;
    }
    // Adds what follows the last match; when nothing matched, copied is still 0 and this is the
    // whole text.
    output += text.mid(copied);
    text = output;
}

std::string OImageText::escapeHtml(const std::string& value)
{
    std::string escaped;
    escaped.reserve(value.size());
    // One pass into a new string, so the ampersands written here are not escaped a second time.
    // The four characters are ASCII, so multi-byte UTF-8 sequences pass through unchanged.
    for (const char c : value) {
        switch (c) {
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '&':
            escaped += "&amp;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string OImageText::oneDecimal(float value)
{
    std::ostringstream stream;
    stream << std::fixed << std::setprecision(1) << value;
    return stream.str();
}

std::string OImageText::shutterText(float seconds)
{
    // Times between zero and one second are written as a fraction: 0.004 gives "1/250.0" and 0.5
    // gives "1/2.0", while 2 gives "2.0". Zero takes the plain form, which also avoids dividing by
    // it.
    if (seconds > 0.0f && seconds < 1.0f)
        return "1/" + oneDecimal(static_cast<float>(1.0 / static_cast<double>(seconds)));
    return oneDecimal(seconds);
}

std::string OImageText::timeText(int64_t seconds)
{
    // ctime_r writes local time and needs room for at least 26 characters.
    const std::time_t time = static_cast<std::time_t>(seconds);
    // The reentrant form: several workers may write times at once.
    char buffer[64] = {};
    if (!ctime_r(&time, buffer))
        return std::string();
    return std::string(buffer);
}

bool OImageText::paintsInBands(const TaskShared& task)
{
    const double angle = getRotate() ? getRotate()->getValue(getOperationContext(task)) : 0.0;
    return !readsOtherOperations() && !hasBackground(task) && !turns(task, angle);
}

bool OImageText::readsOtherOperations() const
{
    const auto text = getText();
    // Any '@' counts, even one that belongs to no placeholder. That costs such a text the drawing
    // in bands and the tighter reach, but no placeholder is overlooked. The value is read without
    // a context, as there is no task here.
    return text && text->getValue().find('@') != std::string::npos;
}

bool OImageText::expandPlaceholders(std::string& text, const TaskShared& task)
{
    // The same test as in readsOtherOperations; text without the sign is finished and counts as a
    // success.
    if (text.find('@') == std::string::npos)
        return true;
    const auto context = getOperationContext(task);
    const auto frame = context ? context->getDocumentFrame() : nullptr;
    const auto document = frame ? frame->getDocument() : nullptr;
    const auto documentType = MObjectFactory::getClass("MImageDocument");
    if (!document || !documentType || !document->getType()->is(documentType))
        return false;
    // Escaping happens in this one place, so the calls below pass plain text.
    const auto replace = [&text](const char* placeholder, const std::string& value) {
        text = MString::replace(text, placeholder, escapeHtml(value));
    };
    replace("@IMAGE_NAME@", document->getNameValue());
    // The index counts from 0 and is shown from 1. Without a composition frame the placeholder
    // stays in the text.
    if (const auto composition = context->getCompositionFrame())
        replace("@IMAGE_INDEX@", MIndex::ToString(composition->getGlobalIndexValue() + 1));

    const auto mediaType = MObjectFactory::getClass("MImageMedia");
    const auto sequence = document->getOperationSequence();
    const auto media =
        mediaType && sequence
            ? std::dynamic_pointer_cast<NMedia::MMediaFile>(sequence->getFirstItemOfTypeRec(mediaType, false))
            : nullptr;
    // Stopping here leaves the file, capture and current time placeholders as written, although
    // the image name has already been filled in.
    if (!media)
        return false;
    replace("@FILE_NAME@", media->getFileName());
    // From here on a missing value becomes empty text, so its placeholder disappears instead of
    // showing up in the picture.
    const auto info = std::dynamic_pointer_cast<NMedia::MImageInfo>(media->getField("ImageInfo"));
    const auto timestamp = info ? info->getTimestamp() : nullptr;
    replace("@TIME_STAMP@", timestamp ? timeText(timestamp->getValue()) : std::string());
    replace("@ARTIST@", info && info->getArtist() ? info->getArtist()->getValue() : std::string());
    replace("@CAMERA@", info && info->getCamera() ? info->getCamera()->getValue() : std::string());
    const auto aperture = info ? info->getAperture() : nullptr;
    replace("@APERTURE@", aperture ? "f/" + oneDecimal(aperture->getValue()) : std::string());
    const auto iso = info ? info->getIso() : nullptr;
    replace("@ISO_SPEED@", iso ? iso->toString() : std::string());
    const auto shutter = info ? info->getShutter() : nullptr;
    replace("@SHUTTER@", shutter ? shutterText(shutter->getValue()) : std::string());
    const auto focal = info ? info->getFocal() : nullptr;
    replace("@FOCAL_LENGTH@", focal ? oneDecimal(focal->getValue()) : std::string());
    replace("@CURRENT_TIME@", timeText(static_cast<int64_t>(std::time(nullptr))));
    return true;
}

} // namespace NImage
