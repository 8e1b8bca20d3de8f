/*
 * Picks a colour from a picture of the whole desktop. The press takes the picture, notes the
 * colour beneath the pointer and changes the cursor; moves sample that picture, not the live
 * screen, and report each colour. The release drops the picture, restores the cursor and then
 * reports the last colour. While m_isGrabbing is set, this button owes the application one cursor
 * restore.
 */
#include "ProcessUi/EyeDropperButton.h"

#include "CoreUi/ResourceCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace ProcessUi {

EyeDropperButton::EyeDropperButton(QWidget* parent) : QPushButton(parent) {}

EyeDropperButton::~EyeDropperButton()
{
    // Override cursors form a stack shared by the application, so a button destroyed during a grab
    // has to take its own off.
    if (m_isGrabbing)
        QGuiApplication::restoreOverrideCursor();
}

QImage EyeDropperButton::grabScreen(QPoint& origin)
{
    // A Wayland compositor hands no screen contents to a client.
    if (QGuiApplication::platformName().startsWith("wayland"))
        return {};
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return {};
    QRect desktop;
    for (QScreen* screen : screens)
        desktop = desktop.united(screen->geometry());
    if (desktop.isEmpty())
        return {};
    QImage image(desktop.size(), QImage::Format_RGB32);
    // Screens of different sizes leave gaps in their common rectangle, and these stay black.
    image.fill(Qt::black);
    bool grabbed = false;
    {
        // The inner scope ends the painting before the image is returned.
        QPainter painter(&image);
        for (QScreen* screen : screens) {
            const QPixmap shot = screen->grabWindow(0);
            if (shot.isNull())
                continue;
            // Global positions become image positions: with the desktop starting at x = -1920, the
            // screen at x = 0 lands at 1920. Drawing into the rectangle also scales a
            // high-resolution shot to the logical size that pointer positions use.
            const QRect place = screen->geometry().translated(-desktop.topLeft());
            painter.drawPixmap(place, shot);
            grabbed = true;
        }
    }
    if (!grabbed)
        return {};
    origin = desktop.topLeft();
    return image;
}

QRgb EyeDropperButton::sample(const QPoint& global) const
{
    const QPoint point = global - m_screenOrigin;
    return m_screenImage.valid(point) ? m_screenImage.pixel(point) : qRgb(0, 0, 0);
}

void EyeDropperButton::mousePressEvent(QMouseEvent* event)
{
    // A further button pressed during a grab must not take a new picture or push a second cursor.
    if (!m_isGrabbing && (event->buttons() & Qt::LeftButton)) {
        QPoint origin;
        QImage screen = grabScreen(origin);
        if (!screen.isNull()) {
            m_screenImage = std::move(screen);
            m_screenOrigin = origin;
            m_isGrabbing = true;
            // A release without a move reports the colour under the press.
            m_lastColor = sample(event->globalPosition().toPoint());
            QGuiApplication::setOverrideCursor(CoreUi::ResourceCursor::eyeDropper());
        }
    }
    QPushButton::mousePressEvent(event);
}

void EyeDropperButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_isGrabbing) {
        QPushButton::mouseMoveEvent(event);
        return;
    }
    m_lastColor = sample(event->globalPosition().toPoint());
    emit grabbedColorChanging(m_lastColor);
}

void EyeDropperButton::endGrab()
{
    m_isGrabbing = false;
    m_screenImage = QImage();
    QGuiApplication::restoreOverrideCursor();
}

void EyeDropperButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_isGrabbing) {
        // The grab ends before the signal, so a slot finds isGrabbing() false and the usual cursor
        // back; m_lastColor outlives endGrab.
        endGrab();
        emit grabbedColorChanged(m_lastColor);
    }
    QPushButton::mouseReleaseEvent(event);
}

} // namespace ProcessUi
