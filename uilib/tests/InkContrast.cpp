/*
 * Judges legibility from finished pixels rather than from style settings. One function counts the
 * colours in a rectangle and returns the strongest contrast against the most frequent one; the
 * other finds rectangles of a text view's links that a caller can measure this way.
 */
#include "InkContrast.h"

#include "Controls/ColorContrast.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <map>

namespace ZavrekTest {

double inkContrast(const QImage& picture, const QRect& area)
{
    // Clipping keeps the pixel reads inside the picture; an area wholly outside it leaves no
    // counts and gives 1.
    const QRect inside = area.intersected(picture.rect());
    std::map<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    if (counts.empty())
        return 1;
    // On a tie the first entry wins, which is the lowest colour value because the map is sorted.
    const auto common = std::max_element(counts.begin(), counts.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
    const QColor background = QColor::fromRgb(common->first);
    double best = 1;
    for (const auto& entry : counts)
        best = std::max(best, ColorContrast::ratio(QColor::fromRgb(entry.first), background));
    return best;
}

std::vector<QRect> linkAreas(const QTextEdit& view)
{
    std::vector<QRect> areas;
    QTextDocument* document = view.document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto part = block.begin(); !part.atEnd(); ++part) {
            const QTextFragment fragment = part.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isAnchor())
                continue;
            // Caret rectangles at both ends bound the run: position 10 with length 4 is measured
            // from caret 10 to caret 14.
            QTextCursor cursor(document);
            cursor.setPosition(fragment.position());
            const QRect start = view.cursorRect(cursor);
            cursor.setPosition(fragment.position() + fragment.length());
            const QRect end = view.cursorRect(cursor);
            // A link broken over two lines is left out rather than measured across the gap.
            if (start.top() == end.top() && end.left() > start.left())
                areas.emplace_back(QPoint(start.left(), start.top()), QPoint(end.left(), end.bottom()));
        }
    return areas;
}

} // namespace ZavrekTest
