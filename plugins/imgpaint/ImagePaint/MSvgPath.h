#pragma once

#include <QByteArray>
#include <QPainterPath>
#include <QString>
#include <QStringView>
#include <QXmlStreamAttributes>

namespace NImage {

// Reads the outline of an SVG drawing: the path data ("d") of every element named "path", in document order,
// as one painter path. Everything else (other elements, transforms, styles, sizes) is ignored; the caller
// places and scales the path. Made for one reading; reads on several threads share nothing.
//
// The XML goes through QXmlStreamReader, which resolves no entity from outside the file and limits how far
// internal entities expand. What goes wrong is written to the Qt warning stream, an XML fault with its line
// and column, damaged path data once per element; the caller always gets the path read so far and cannot
// tell an empty file from a damaged one.
class MSvgPath
{
public:
    // The largest file read; a larger one gives the empty path.
    static constexpr qint64 MaximumFileSize = 16 * 1024 * 1024;
    // The path-data warnings one read writes at most, so that a file of countless damaged elements cannot
    // flood the log at every drawing that reads it.
    static constexpr int MaximumWarnings = 100;

    // Where the XML reader failed, and why.
    struct ParseProblem
    {
        qint64 line = 0;
        qint64 column = 0;
        QString message;
    };

    // The handler of one read: it turns the path elements the XML reader meets into the accumulated path.
    // The current and control points belong to the read, not to one element: a relative move at the start
    // of an element counts from where the element before it ended.
    class MSvgPathCallback
    {
    public:
        // Acts on an element whose qualified name is exactly "path" (a prefixed svg:path is another
        // element). True in every case, so the reading goes on past a damaged element.
        bool startElement(QStringView namespaceUri, QStringView localName, QStringView qualifiedName,
                          const QXmlStreamAttributes& attributes);
        // The XML reader's problems: a warning lets the reading go on (true), an error and a fatal error
        // stop it (false).
        bool warning(const ParseProblem& problem);
        bool error(const ParseProblem& problem);
        bool fatalError(const ParseProblem& problem);

        // One "d" text: on success its subpaths are added to the path; on a fault the element adds
        // nothing (the points keep what it had set) and false is answered.
        bool parsePathData(const QString& data);
        // Runs one command at position on the working path, reading its numbers; false when the letter is
        // no command.
        bool parsePathCommand(const QString& text, qsizetype& position, QChar command, QChar previous,
                              QPainterPath& path);
        // The number at position, moving past it; 0 where no number stands or the text does not convert.
        float readNumber(const QString& text, qsizetype& position);

        const QPainterPath& getPath() const { return m_path; }
        QPointF getCurrentPoint() const { return QPointF(m_x, m_y); }

    private:
        // An arc's flag: one digit 0 or 1, which may stand without a separator before the next number.
        bool readFlag(const QString& text, qsizetype& position);
        // Draw to the point, which becomes the current point, and keep the control points.
        void lineTo(QPainterPath& path, float x, float y);
        void cubicTo(QPainterPath& path, float x1, float y1, float x2, float y2, float x, float y);
        void quadTo(QPainterPath& path, float x1, float y1, float x, float y);
        void warn(const QString& text);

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
    };

    // The path of the file; a file that cannot be opened, is no regular file or is larger than the largest
    // gives the empty path without a word. option is reserved (0).
    QPainterPath readPathFile(const QString& fileName, int option = 0);
    // The path of the XML text.
    QPainterPath readPathData(const QByteArray& data);
};

} // namespace NImage
