#pragma once

#include <QFileIconProvider>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>

class QFileInfo;

class QSvgRenderer;

namespace ModelUi {

// Thumbnail icons of files and the scaling the file dialog uses for them. SVG files are drawn by Qt's SVG
// renderer; other files are read by the platform's thumbnail source, which here decodes the image at a
// reduced size. The image functions are safe on any thread; the icon functions are for the GUI thread.
class WIconProvider : public QFileIconProvider
{
public:
    // The scaling modes: fit the height or width (keeping the aspect), fill and crop the centre, or stretch.
    enum ScaleMode { FitMode = 0, CropMode = 1 };

    // The largest side of an SVG drawing made on the way to a thumbnail.
    static constexpr int MaxDrawingSide = 8192;
    // The most memory an image read for a thumbnail may take, in megabytes.
    static constexpr int ReadAllocationLimit = 128;

    static WIconProvider& instance();

    QIcon icon(const QFileInfo& info) const override;
    using QFileIconProvider::icon;

    // Always an icon: the thumbnail of a file that has one, the file's normal icon otherwise.
    QIcon thumbnailIcon(const QFileInfo& info, int width, int height, int mode) const;
    // The file's normal icon, never a thumbnail: no picture in the file is decoded.
    QIcon fileIcon(const QFileInfo& info) const { return QFileIconProvider::icon(info); }
    // The thumbnail of an SVG file or of a file the thumbnail source reads; false for any other.
    static bool thumbnailImage(const QFileInfo& info, QImage& image, int width, int height);

    // An icon of the picture that draws it at any size asked fitted within that size (never larger than
    // the picture), a pixel at the least on each side, as thumbnails are fitted: a picture a pixel thin
    // never scales to nothing in a view of smaller icons.
    static QIcon pictureIcon(const QImage& picture);

    static QPixmap scaledPixmap(const QPixmap& picture, int width, int height, int mode);
    static QImage scaledImage(const QImage& picture, int width, int height, int mode);
    // The size a picture of the given size is scaled to in the fit mode: within width × height, keeping
    // the aspect, each side at least a pixel; empty for an empty picture or box.
    static QSize fitSize(const QSize& picture, int width, int height);
    // Whether the picture fitted into the box whole is a pixel across or less while filling the box would
    // enlarge it: the crop mode fits such a sliver rather than blowing it up into a block of one colour.
    static bool isSliver(const QSize& picture, int width, int height);

    // The platform's thumbnail of the file, no larger than width × height; false when there is none.
    static bool getShellThumbnail(const QString& path, QImage& image, int width, int height);

    static bool isSvg(const QFileInfo& info);
    // The largest SVG file drawn for a thumbnail or a preview, as large as the paint plug-in reads.
    static constexpr qint64 MaximumSvgFileSize = 16 * 1024 * 1024;
    // Loads the drawing of a regular SVG file of at most MaximumSvgFileSize into the renderer, which reads
    // pictures the drawing refers to beside the file; false, loading nothing, for another file, a compressed
    // drawing and one whose entities would expand beyond the largest file (a few kilobytes can name a
    // long entity many times, which the renderer's reader makes whole before the drawing is seen).
    static bool loadSvg(const QString& path, QSvgRenderer& renderer);
    // The size an SVG of the view box is drawn at before scaling to width × height; empty for an empty
    // view box.
    static QSize svgDrawingSize(const QSize& viewBox, int width, int height);
};

} // namespace ModelUi
