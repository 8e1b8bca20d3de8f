#pragma once

#include <QIcon>
#include <QString>

#include <functional>

// The program's icon bundle, as the widgets read it and as the build program that makes it lays it out.
// The files of one resource name such as ":/icons/icons/lock.png":
// - The name itself holds a PNG of the picture at its design size, and the name with "@2x" before the
//   suffix the same at double size (Qt's own name for it), for whoever reads a plain picture: the style
//   sheet, a pixmap, a cursor.
// - A vector picture is kept as well under the name with ".svg" in place of ".png": Qt's SVG icon engine
//   draws it sharp at any size and device pixel ratio.
// - A picture painted in pixels (a brush or pen swatch) has no vector form; it is painted at each of the
//   further sizes below, each under the name with "@<size>px" before the suffix.
// Widgets make their icons here rather than from the resource name alone, which would give the plain
// picture at its one size.
class IconBundle
{
public:
    static constexpr int DrawnSizes[] = {22, 32, 44, 64};

    // Adds the picture of a resource path to the icon for a mode and a state: its vector form when the
    // bundle has one, else the picture with every size it was painted at.
    static void addPicture(QIcon& icon, const QString& resource, QIcon::Mode mode = QIcon::Normal,
                           QIcon::State state = QIcon::Off);
    // The icon of one resource path.
    static QIcon icon(const QString& resource);
    // The icon made once for the key while the application runs, for pictures of the program's resources,
    // which do not change once there; made anew off the GUI thread, without an application, or while it
    // shows nothing or mayKeep (asked only when the icon is made) answers false.
    static QIcon cached(const QString& key, const std::function<QIcon()>& make,
                        const std::function<bool()>& mayKeep = {});

    // The name without its ".png" suffix (a name may have none).
    static QString stem(const QString& name)
    {
        return name.endsWith(QLatin1String(".png")) ? name.chopped(4) : name;
    }
    static QString vectorName(const QString& name) { return stem(name) + QLatin1String(".svg"); }
    static QString doubleSizeName(const QString& name) { return stem(name) + QLatin1String("@2x.png"); }
    static QString sizedName(const QString& name, int size)
    {
        return stem(name) + QStringLiteral("@%1px.png").arg(size);
    }
};
