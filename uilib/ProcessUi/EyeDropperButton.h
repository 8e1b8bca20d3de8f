#pragma once

#include <QImage>
#include <QPoint>
#include <QPushButton>
#include <QRgb>

namespace ProcessUi {

// A button that samples a colour anywhere on the screen: press it, drag anywhere (it keeps the mouse while
// held) and release over the colour wanted. The screen is grabbed once at the press; the colour follows
// the pointer while dragging and is reported at the release, the colour under the press when the pointer
// never moved. Where the screen cannot be grabbed (a Wayland session) no grab starts.
class EyeDropperButton : public QPushButton
{
    Q_OBJECT

public:
    explicit EyeDropperButton(QWidget* parent = nullptr);
    ~EyeDropperButton() override;

    bool isGrabbing() const { return m_isGrabbing; }

signals:
    void grabbedColorChanging(QRgb color);
    void grabbedColorChanged(QRgb color);

protected:
    // Every screen, placed at its place on the virtual desktop; a null image when the platform cannot
    // grab. The image's origin is the desktop's top-left corner.
    virtual QImage grabScreen(QPoint& origin);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // The colour at a global position; black outside the grabbed picture.
    QRgb sample(const QPoint& global) const;
    void endGrab();

    QImage m_screenImage;
    QPoint m_screenOrigin;
    bool m_isGrabbing = false;
    QRgb m_lastColor = qRgb(0, 0, 0);
};

} // namespace ProcessUi
