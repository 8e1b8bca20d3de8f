#pragma once

#include <QPainterPath>
#include <QString>

namespace NImage {

// Reads the outline of an SVG drawing: the path data of all its path elements, in document order, as one
// painter path (element transforms and styles are not applied). Made on the stack for one reading.
class MSvgPath
{
public:
    // The largest file read; a larger one gives the empty path.
    static constexpr qint64 MaximumFileSize = 16 * 1024 * 1024;

    // A file that cannot be opened or parsed, or that holds no path, gives the empty path; what a damaged
    // file held up to its fault is kept. option is reserved (0).
    QPainterPath readPathFile(const QString& fileName, int option);
    // One path element's "d" text added to the path; parsing stops at the first fault.
    static void addPathData(QPainterPath& path, const QString& data);
};

} // namespace NImage
