#pragma once

#include "ImagePaint/MImagePaintObject.h"
#include "Process/MObjectChoiceParameter.h"
#include "Process/MTextParameter.h"

#include <QString>
#include <QTextDocument>

#include <string>

namespace NImage {

#define OImageText_MEMBERS(F, C)                                                                             \
    F(C, OBJECT, Text, NProcess::MTextParameter)                                                             \
    F(C, OBJECT, Margin, MDoubleParameter)                                                                   \
    F(C, OBJECT, BackgroundGroup, MGroupParameter)                                                           \
    F(C, OBJECT, Background, NProcess::MObjectChoiceParameter)

// "Text": rich text (HTML) written into the box over an optional background, its placeholders replaced by
// the names, index and capture values of the image document and its media. Fitted text ("ScaleToFit") is
// stretched to the box; wrapped text keeps point sizes written for a 1920-pixel-wide canvas at full scale.
//
// Every drawing builds its own text document from the parameters read in the task's context; nothing is
// kept between drawings, so several workers may draw one text at once.
class OImageText : public MImagePaintObject
{
    ZAVREK_CLASS(OImageText, MImagePaintObject, ZAVREK_NO_FIELDS,
                 OImageText_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImageText))

public:
    OImageText_MEMBERS(ZAVREK_FIELD_DECL, OImageText)

        // The canvas width point sizes are written for.
        static constexpr double ReferenceCanvasWidth = 1920.0;

    bool initialize() override;
    // Its background choice holds a brush of every kind: a copy that takes its source's is spared making
    // them.
    bool initializeAsCopyOf(const NReflection::MObject& source) override;
    // A placeholder may name a layer anywhere in the document, or the time.
    bool readsOtherOperations() const override;
    // The background, and in the normal pass the text.
    bool paintContent(const TaskShared& task, QPainter& painter, bool rotate) override;
    // Fitted text is shrunk into the box and wrapped text clipped to it, while the margin leaves room.
    double contentMargin(const TaskShared& task) override;
    // Everything is placed in frame pixels through the painter, over what lies under it alone; a glyph
    // that the drawing image's edge cuts is drawn otherwise.
    bool drawsParts(const TaskShared&) override { return true; }
    bool drawsOnItsWholeReach() const override { return true; }
    // Unturned words without placeholders over no background: a band lays the text out as every drawing
    // does (Qt draws turned glyphs cut by a band's edge otherwise).
    bool paintsInBands(const TaskShared& task) override;
    std::string bandDrawingKey(const TaskShared& task) override;
    // Unturned, the text, its background and its layer keep to the box and the margin about it.
    QRect contentReach(const TaskShared& task, const Placement& placement, double margin,
                       const QRect& frame) override;
    // The background when there is one, else the text.
    bool paintLayerContent(const TaskShared& task, QPainter& painter, bool rotate) override;
    // The text; false when the task was told to stop.
    bool paintOverlayContent(const TaskShared& task, QPainter& painter, bool rotate) override;

    // Replaces the placeholders of the text; false when the document or its image media is missing (what
    // could be replaced before is).
    virtual bool expandPlaceholders(std::string& text, const TaskShared& task);
    virtual bool paintBackground(QPainter& painter, const TaskShared& task, const QSizeF& box, double angle);
    virtual bool paintDocument(QPainter& painter, const TaskShared& task, QTextDocument& document,
                               const QSizeF& box, double margin, double angle, bool scaleToFit,
                               bool preserveAspect, bool flipX, bool flipY);
    bool hasBackground(const TaskShared& task);

    // Multiplies the point sizes written as "font-size:<number>pt" in the HTML.
    static void scaleFontSizes(QString& text, double factor);
    // The value as the text of a placeholder: HTML-escaped, so that it always shows as plain text.
    static std::string escapeHtml(const std::string& value);
    // A value with one decimal ("2.8", "50.0").
    static std::string oneDecimal(float value);
    static std::string shutterText(float seconds);
    // The C library's text of a calendar time, ending with a line feed; empty for one it cannot write.
    static std::string timeText(int64_t seconds);

protected:
    bool initializeFrom(const OImageText* source);
    // "PreserveAspect" is offered only while "ScaleToFit" is on.
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;

private:
    // Sets the document up as every drawing lays its text out: fitted text on one line per paragraph,
    // other text wrapped at the width.
    static void layOut(QTextDocument& document, const QString& html, bool scaleToFit, double wrapWidth);
    // The part of the frame that fitted words without placeholders reach, unturned: the rectangle
    // paintDocument clips them to, placed, within the margin about it.
    QRect fittedTextReach(const TaskShared& task, const Placement& placement, double margin,
                          const QRect& frame);
    QSizeF boxOf(const TaskShared& task);
    // The words as they are laid out: placeholders filled in, and sizes scaled to the frame when the text
    // is not fitted to its box.
    QString wordsOf(const TaskShared& task, bool scaleToFit);
    // Whether the painter turns by the angle: not for a turn of none, nor in a preview drawn without a
    // canvas buffer.
    bool turns(const TaskShared& task, double angle);
};

} // namespace NImage
