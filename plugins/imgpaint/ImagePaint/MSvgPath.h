#pragma once

#include "Core/MessageLog.h"

#include <QByteArray>
#include <QPainterPath>
#include <QString>
#include <QStringView>
#include <QXmlStreamAttributes>

#include <initializer_list>

class QSvgRenderer;

namespace NImage {

// Reads the outline of an SVG drawing: the path data ("d") of every element named "path", in document order,
// as one painter path. Everything else (other elements, transforms, styles, sizes) is ignored; the caller
// places and scales the path. Made for one reading; reads on several threads share nothing.
//
// The XML goes through QXmlStreamReader, which resolves no entity from outside the file and limits how far
// each reference to an internal entity expands; a text whose references together would expand beyond the
// largest file read is refused before it is read. What goes wrong is kept as warnings in the reader's
// messages, an XML fault with its line and column, damaged path data once per element, a drawing without a
// path element; the caller gets the path read so far, never a point out of the range of numbers, and nothing
// of a file whose path holds more points than Qt fills in bounded time.
class MSvgPath
{
public:
    // The largest file read; a larger one gives the empty path.
    static constexpr qint64 MaximumFileSize = 16 * 1024 * 1024;
    // The path-data warnings one read writes at most, so that a file of countless damaged elements cannot
    // flood the log at every drawing that reads it.
    static constexpr int MaximumWarnings = 100;
    // The points (ends and control points, an arc counting as the curves it becomes) of every path element of
    // a file together. Qt's fill of a path cannot be interrupted and takes time that grows faster than its
    // points, most for long edges that cross the whole shape; the bound caps that time for each size of a
    // render, and leaves room for drawings more detailed than shapes and icons are.
    static constexpr int MaximumPoints = 10000;

    // Where the XML reader failed, and why.
    struct ParseProblem
    {
        qint64 line = 0;
        qint64 column = 0;
        QString message;
    };

    // The handler of one read: it turns the path elements the XML reader meets into the accumulated path.
    // The current and control points belong to the read, not to one element; but an element's first move
    // stands at its own coordinates, even when written as a relative "m", as the path of every SVG element
    // begins.
    class MSvgPathCallback
    {
    public:
        // How a read takes its numbers. An outline takes them as the path reader always has: a "+" and an
        // upper-case "E" end a number. A drawing's check takes them in every form SVG writes them, as a
        // renderer of whole drawings reads them, and bounds no points.
        enum class Reading { Outline, Drawing };

        explicit MSvgPathCallback(Reading reading = Reading::Outline) : m_reading(reading) {}

        // Acts on an element whose qualified name is exactly "path" (a prefixed svg:path is another
        // element). True so that the reading goes on past a damaged element; false once the file is refused.
        bool startElement(QStringView namespaceUri, QStringView localName, QStringView qualifiedName,
                          const QXmlStreamAttributes& attributes);
        // The XML reader's problems: a warning lets the reading go on (true), an error and a fatal error
        // stop it (false).
        bool warning(const ParseProblem& problem);
        bool error(const ParseProblem& problem);
        bool fatalError(const ParseProblem& problem);

        // One "d" text: on success its subpaths are added to the path; on a fault the element adds
        // nothing (the points keep what it had set, never a number out of range) and false is answered.
        // Points past the file's bound refuse the whole file: its path becomes empty.
        bool parsePathData(const QString& data);
        // Runs one command at position on the working path, reading its numbers; false when the letter is
        // no command.
        bool parsePathCommand(const QString& text, qsizetype& position, QChar command, QChar previous,
                              QPainterPath& path);
        // The number at position, moving past it; 0 where no number stands or the text does not convert. A
        // number beyond the range of single-precision numbers reads as 0 too, but fails the element that
        // holds it, which then adds nothing.
        float readNumber(const QString& text, qsizetype& position);

        // Reads every number of the text, whatever stands between them; false when one of them is beyond the
        // range of single-precision numbers.
        bool numbersInRange(const QString& text);

        const QPainterPath& getPath() const { return m_path; }
        QPointF getCurrentPoint() const { return QPointF(m_x, m_y); }
        // True once the path data held more points than a file may.
        bool isRefused() const { return m_refused; }
        // True once a number of the read, as written or added up, was beyond the range of numbers.
        bool wentOutOfRange() const { return m_wentOutOfRange; }
        // True once the read met an element that startElement takes for a path.
        bool metPathElement() const { return m_metPath; }
        // The warnings of the read, in order.
        const NCore::MessageLog& messages() const { return m_log; }

    private:
        // An arc's flag: one digit 0 or 1, which may stand without a separator before the next number.
        bool readFlag(const QString& text, qsizetype& position);
        // Draw to the point, which becomes the current point, and keep the control points.
        void lineTo(QPainterPath& path, float x, float y);
        void cubicTo(QPainterPath& path, float x1, float y1, float x2, float y2, float x, float y);
        void quadTo(QPainterPath& path, float x1, float y1, float x, float y);
        void warn(const QString& text);
        void writeProblem(const char* heading, const ParseProblem& problem);
        // False, and the command's numbers are dropped, when one of them left the range of numbers (or a
        // number of the command was refused as it was read).
        bool inRange(std::initializer_list<float> values);

        float m_x = 0.0f;
        float m_y = 0.0f;
        // The first control point of the last cubic and the control point of the last quadratic curve.
        float m_x1 = 0.0f;
        float m_y1 = 0.0f;
        // The second control point of the last cubic curve.
        float m_x2 = 0.0f;
        float m_y2 = 0.0f;
        QPainterPath m_path;
        int m_warnings = 0;
        Reading m_reading = Reading::Outline;
        bool m_outOfRange = false;
        bool m_wentOutOfRange = false;
        bool m_refused = false;
        bool m_metPath = false;
        // Whether the element being read has told why it failed, so that no second, vaguer reason follows.
        bool m_failureTold = false;
        NCore::MessageLog m_log;
    };

    // The path of the file. A missing file gives the empty path without a word; one that cannot be opened, is
    // no regular file, is larger than the largest or is compressed gives it with why, as loadDrawing tells
    // it. Every warning names the file. option is reserved (0).
    QPainterPath readPathFile(const QString& fileName, int option = 0);
    // The path of the XML text.
    QPainterPath readPathData(const QByteArray& data);
    // Whether every number of the geometry of an SVG drawing lies within the range of single-precision
    // numbers, each read in every form SVG writes it: the path data of every element, its relative
    // coordinates added up as readPathData adds them, and the numbers of the attributes that hold
    // coordinates, lengths, point lists, transforms and view boxes (styles, whose colours are no numbers,
    // are not read). False at the first number beyond the range, which the messages then tell; they tell
    // the XML reader's problem too. False for a text whose entities expand beyond the largest file read,
    // unread. Every message names the file when a name is given.
    bool checkDrawingNumbers(const QByteArray& data, const QString& fileName = QString());
    // The bytes of a regular file of at most MaximumFileSize; false, with none, for any other file.
    static bool readFileData(const QString& fileName, QByteArray& data);
    // Loads the whole SVG drawing of a regular file of at most MaximumFileSize into the renderer, which then
    // reads pictures the drawing refers to beside the file. A drawing whose numbers checkDrawingNumbers
    // finds beyond the range, a compressed one, one the renderer cannot read and a file that cannot be read
    // are refused: false, the renderer loading nothing, with why in the messages, which
    // name the file. A missing file is false without a word; a loaded drawing leaves no message.
    bool loadDrawing(const QString& fileName, QSvgRenderer& renderer);
    // The warnings of the last read.
    const NCore::MessageLog& messages() const { return m_log; }

private:
    // Every message of the last read begins with the file's name.
    void nameMessages(const QString& fileName);

    NCore::MessageLog m_log;
};

} // namespace NImage
