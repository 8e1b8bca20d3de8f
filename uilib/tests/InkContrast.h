#pragma once

// Readability measured on pictures of widgets as they are drawn.

#include <QImage>
#include <QRect>

#include <vector>

class QTextEdit;

namespace ZavrekTest {

// How well the text or line drawn in the area of the picture reads, by the WCAG contrast ratio: the
// area's most common colour is taken for the background, and the pixel that differs most from it for the
// ink, the colour where a stroke covers a whole pixel. 1 when the area is empty or of one colour.
double inkContrast(const QImage& picture, const QRect& area);

// Where the view shows links, in its viewport: one rectangle for each link's run of text on a line.
std::vector<QRect> linkAreas(const QTextEdit& view);

} // namespace ZavrekTest
