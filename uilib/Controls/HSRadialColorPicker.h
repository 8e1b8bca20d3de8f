#pragma once

#include "Controls/UiClass.h"

#include <QColor>
#include <QPoint>
#include <QWidget>

// A square colour wheel: the angle around the centre chooses the hue (0 to the right, growing
// counter-clockwise on screen), the distance from the centre the saturation; the value (brightness) is set
// apart and applies to the whole wheel. A small circle, the cursor, marks the current colour. A left press
// starts an edit and picks, a drag picks, the release ends the edit; a pick outside the wheel keeps the
// cursor and its hue and gives full saturation.
class HSRadialColorPicker : public QWidget, public UiClass
{
    Q_OBJECT
    Q_PROPERTY(int value READ getValue WRITE setValue)
    Q_PROPERTY(QColor color READ getColor WRITE setColor)

public:
    explicit HSRadialColorPicker(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

    QColor getColor() const;
    int getValue() const;
    // Where the cursor is drawn; (0, 0) draws none.
    QPoint cursorPosition() const;

    // The geometry of a wheel of the widget's size: the centre, the radius inside which a pick moves the
    // cursor, and the distance and angle (degrees, 0 to 359) of a point from the centre.
    QPoint centre() const;
    int pickRadius() const;
    int distanceOf(const QPoint& point) const;
    int angleOf(const QPoint& point) const;
    // Where the cursor of the colour lies on this wheel.
    QPoint cursorOf(const QColor& color) const;

public slots:
    // Values outside 0 to 255, and the current one, are ignored.
    void setValue(int v);
    // Moves the cursor to the colour; emits nothing.
    void setColor(const QColor& c);

signals:
    void valueChanged(int value);
    void colorChanged(const QColor& color);
    void sizeChanged(const QSize& size);
    void editingStarted();
    void editingFinished();

protected:
    virtual void drawCursor(QPainter& painter, const QPoint& position);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fillHueRing();
    void renderWheel();
    void pickAt(const QPoint& point);
};
