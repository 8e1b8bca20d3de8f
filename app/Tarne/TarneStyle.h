#pragma once

#include <QColor>

class QApplication;

// The program's dark look: its style sheet, the icon theme of Qt's own dialogs, and the colours of links in
// rich text, which a style sheet cannot set. Links take the accent, which reads on the dark background; a
// page that brings its own light background names its own link colour.
class TarneStyle
{
public:
    TarneStyle() = delete;

    // The icon theme of Qt's own dialogs (Debian's breeze-icon-theme).
    static constexpr const char* IconTheme = "breeze-dark";

    // False when the style sheet could not be read: the program then keeps Qt's own look.
    static bool apply(QApplication& application);

    static QColor linkColour() { return QColor(0xa0, 0xcc, 0x2f); }
    static QColor visitedLinkColour() { return QColor(0x8c, 0xb3, 0x29); }
};
