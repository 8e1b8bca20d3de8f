#pragma once

class QWidget;

// Paints a plain widget through its style, as a style sheet would paint it: a plain QWidget subclass
// draws no background or border of its own, so the rules that name it would otherwise not show.
class StyledPainter
{
public:
    StyledPainter() = delete;

    static void paint(QWidget* widget);
};
