#pragma once

#include <QCursor>
#include <QString>

#include <optional>

namespace CoreUi {

// Cursors named by the resource paths of their pictures (":/icons/cursors/arrow-move.png"). Where one of
// Qt's standard shapes means the same (the size arrows, the four-way move, the grabbing hand), the cursor
// is that shape, which the desktop draws in its own cursor theme at the screen's resolution. Otherwise it
// is the picture, drawn from its vector form at the screen's device pixel ratio with a dark rim, so that it
// shows on light and on dark pictures alike.
class ResourceCursor
{
public:
    // The cursor of a resource picture, its hot spot at the picture's centre. A size arrow turned by an
    // angle (degrees, clockwise on the screen, as QTransform::rotate turns a picture) becomes the standard
    // size shape nearest to the turned arrow; another picture is turned with it. A resource without a
    // picture gives the fallback shape.
    static QCursor make(const QString& resource, double degrees = 0.0,
                        Qt::CursorShape fallback = Qt::ArrowCursor);
    // The eye dropper that samples a colour: the colour picker's picture with its hot spot at the
    // dropper's tip.
    static QCursor eyeDropper();

    // The standard shape a resource stands for once turned by the angle, or none.
    static std::optional<Qt::CursorShape> standardShape(const QString& resource, double degrees);

    static constexpr const char* EyeDropperResource = ":/icons/cursors/pipette.png";
    // Below this angle a picture is not turned.
    static constexpr double AngleTolerance = 0.001;
};

} // namespace CoreUi
