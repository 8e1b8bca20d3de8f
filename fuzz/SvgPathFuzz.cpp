// Feeds arbitrary bytes to the SVG path reader of the paint plug-in as the text of a shape file, and to its
// check of a whole drawing's numbers: whatever the bytes, neither may crash, touch memory it does not own or
// hang, and the path the reader gives holds only finite points, no more of them than a shape may hold.

#include "ImagePaint/MSvgPath.h"

#include <QByteArray>
#include <QPainterPath>

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    NImage::MSvgPath check;
    (void)check.checkDrawingNumbers(text);
    NImage::MSvgPath reader;
    const QPainterPath path = reader.readPathData(text);
    if (path.elementCount() > NImage::MSvgPath::MaximumPoints)
        __builtin_trap();
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (!std::isfinite(element.x) || !std::isfinite(element.y))
            __builtin_trap();
    }
    return 0;
}
