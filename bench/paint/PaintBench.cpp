// Times the painted objects of the paint plug-in on a 24-megapixel frame (6000 x 4000, three channels):
// twenty objects (rectangles, ellipses, stars and polygons, texts, an image object and a halftone) drawn
// as the task engine runs them, every object in pass 0 and then in pass 1, one frame on one worker and
// then one frame per worker on as many workers as there are cores (fewer when the memory would not hold
// their frames); each object's share on one worker; and beside them the same shapes, texts and picture
// drawn with QPainter alone on one QImage of the frame's size (the halftone has no counterpart there).
//
//   zavrek-paint-bench [width height] [workers]
//   zavrek-paint-bench --pictures folder     (a PNG of each object alone and of the whole frame, 1200 x 800)
//
// Not a test: it takes a minute and gigabytes.

#include "ImageModel/MImageFileMedia.h"
#include "ImagePaint/MGradientBrush.h"
#include "ImagePaint/MSolidBrush.h"
#include "ImagePaint/MSolidPen.h"
#include "ImagePaint/OImageEllipse.h"
#include "ImagePaint/OImageFileObject.h"
#include "ImagePaint/OImageHalftone.h"
#include "ImagePaint/OImagePolygon.h"
#include "ImagePaint/OImageRectangle.h"
#include "ImagePaint/OImageStar.h"
#include "ImagePaint/OImageText.h"
#include "ImagePaint/QImageConversion.h"
#include "ImagePaint/ShapePaths.h"
#include "Media/MImage.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Process/MTaskController.h"
#include "tools/WallClock.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using NMedia::MImage;
using NMedia::ToolkitImage;
using NProcess::MOperation;

namespace {

using ZavrekBench::Clock;
using ZavrekBench::secondsSince;

// What one object is, in the frame's pixels, so that QPainter alone can draw the same.
struct Piece
{
    // nameOf uses these values as indexes, so its list of names must keep the same order.
    enum Kind { Rectangle, Ellipse, Star, Polygon, Text, Picture, Halftone };

    // The scene lists each piece by its leading properties; the rest keep these.
    Piece(Kind kind, double x, double y, double w, double h, double rotate = 0.0, double opacity = 1.0,
          QColor fill = QColor(), bool gradient = false, double penPercent = 0.0, QColor pen = Qt::black,
          int points = 5)
        : kind(kind), x(x), y(y), w(w), h(h), rotate(rotate), opacity(opacity), fill(fill),
          gradient(gradient), penPercent(penPercent), pen(pen), points(points)
    {
    }

    Kind kind;
    double x, y, w, h; // centre and size
    // In degrees, about the centre of the box.
    double rotate;
    // From 0 to 1, over the whole object, fill and outline alike.
    double opacity;
    // Read for the four shapes; texts, the picture and the halftone leave it unset.
    QColor fill;
    // Runs from fill at the left edge to white at the right instead of a plain fill.
    bool gradient;
    // For instance 1.0 on a box 1500 pixels wide is a pen of 15 pixels.
    double penPercent; // of the box width; 0 for no outline
    QColor pen;
    // Used by stars and polygons.
    int points;
    // HTML, for the Text kind. The constructor does not take it, so scene sets it afterwards.
    std::string text;
};

// Positions and sizes are fractions of the frame, so the layout is the same at 6000 x 4000, at
// 1200 x 800 and in the small warm-up frame. The order is the drawing order, later pieces lying
// over earlier ones. The halftone must stay last, because writePictures leaves it out by dropping
// the last object.
std::vector<Piece> scene(double W, double H)
{
    std::vector<Piece> pieces;
    // Taking a Piece by value lets the calls below pass a braced list.
    const auto add = [&](Piece piece) { pieces.push_back(piece); };
    add({Piece::Rectangle, 0.20 * W, 0.25 * H, 0.30 * W, 0.30 * H, 0, 1, QColor(200, 30, 30)});
    add({Piece::Rectangle, 0.55 * W, 0.30 * H, 0.25 * W, 0.20 * H, 30, 0.8, QColor(30, 160, 60), false, 1.0});
    add({Piece::Rectangle, 0.80 * W, 0.70 * H, 0.20 * W, 0.35 * H, 0, 0.6, QColor(40, 40, 200)});
    add({Piece::Rectangle, 0.40 * W, 0.80 * H, 0.45 * W, 0.15 * H, -12, 1, QColor(250, 200, 0), true});
    add({Piece::Ellipse, 0.30 * W, 0.55 * H, 0.25 * W, 0.30 * H, 0, 1, QColor(0, 180, 200), false, 0.5});
    add({Piece::Ellipse, 0.70 * W, 0.20 * H, 0.15 * W, 0.25 * H, 45, 0.7, QColor(220, 0, 180)});
    // Both sizes are taken from W, which makes this one a circle whatever the frame's proportions.
    add({Piece::Ellipse, 0.90 * W, 0.40 * H, 0.12 * W, 0.12 * W, 0, 1, QColor(90, 90, 90), true});
    // The arguments go by position, so the pen values are spelled out, though there is no outline,
    // to reach the number of points at the end.
    add({Piece::Star, 0.15 * W, 0.75 * H, 0.18 * W, 0.25 * H, 0, 1, QColor(255, 140, 0), false, 0.0,
         Qt::black, 5});
    add({Piece::Star, 0.60 * W, 0.60 * H, 0.20 * W, 0.30 * H, 20, 0.9, QColor(120, 0, 200), false, 1.5,
         Qt::white, 12});
    add({Piece::Star, 0.85 * W, 0.15 * H, 0.10 * W, 0.15 * H, 0, 1, QColor(255, 255, 255), false, 0.0,
         Qt::black, 7});
    add({Piece::Polygon, 0.45 * W, 0.45 * H, 0.20 * W, 0.25 * H, 0, 1, QColor(0, 120, 120), false, 0.8,
         Qt::black, 6});
    add({Piece::Polygon, 0.10 * W, 0.40 * H, 0.12 * W, 0.18 * H, 15, 0.75, QColor(160, 80, 0), false, 0.0,
         Qt::black, 3});
    add({Piece::Polygon, 0.75 * W, 0.88 * H, 0.15 * W, 0.18 * H, 0, 1, QColor(60, 200, 120), true, 0.0,
         Qt::black, 8});
    const char* texts[] = {
        "<p style=\"font-size:40pt\">Summer <b>evening</b></p>",
        "<p style=\"font-size:24pt;color:#ffffff\">Aperture, shutter and <i>light</i></p>",
        "<h1>Title</h1><p>A caption of two lines<br/>under a heading</p>",
        "<p style=\"font-size:60pt;color:#204080\">2026</p>",
        "<p style=\"font-size:18pt\">A longer line of small text set across the lower edge</p>",
    };
    // Centre x, centre y, width and height of each text's box, in step with texts above; the
    // loop's 5 must match both lists.
    const double textBoxes[][4] = {{0.30, 0.10, 0.35, 0.12},
                                   {0.65, 0.45, 0.30, 0.10},
                                   {0.20, 0.92, 0.30, 0.12},
                                   {0.90, 0.90, 0.15, 0.15},
                                   {0.55, 0.96, 0.70, 0.06}};
    for (int i = 0; i < 5; ++i) {
        Piece text{Piece::Text, textBoxes[i][0] * W, textBoxes[i][1] * H, textBoxes[i][2] * W,
                   textBoxes[i][3] * H};
        text.text = texts[i];
        text.rotate = i == 1 ? 10 : 0;
        pieces.push_back(text);
    }
    // The 5 here is the rotation, not the number of points.
    add({Piece::Picture, 0.50 * W, 0.50 * H, 0.30 * W, 0.30 * H, 5});
    // The box covers the frame for the record: objectOf creates the halftone without reading it.
    add({Piece::Halftone, 0.5 * W, 0.5 * H, W, H});
    return pieces;
}

NCore::RGBColor rgbOf(const QColor& colour)
{
    // The fourth value is fixed at 255 and any alpha in the QColor is dropped; see-through pieces
    // get their transparency from the opacity.
    return NCore::RGBColor{double(colour.red()), double(colour.green()), double(colour.blue()), 255};
}

// Creates an object of any type with position, size, rotation and opacity and gives it the piece's
// box. Percentages are switched off for position and size, so the values count as pixels and agree
// with what paintAlone draws.
template <class T> std::shared_ptr<T> placed(const Piece& piece)
{
    auto object = T::Create();
    object->getPosition()->setUsePercentileValue(false);
    object->getPosition()->setAbsoluteValue(NCore::Point2D{piece.x, piece.y});
    object->getSize()->setUsePercentileValue(false);
    object->getSize()->setAbsoluteValue(NCore::Point2D{piece.w, piece.h});
    object->getRotate()->setValue(piece.rotate);
    object->getOpacity()->setValue(piece.opacity);
    return object;
}

// Gives a shape its fill and outline by choosing an entry and then setting up the object behind
// it. The index has to be set first: getValue is called after it, and its result is cast to the
// class belonging to that entry and used at once. For the fill, 1 is taken as the solid brush and
// 2 as the gradient; for the outline, 0 is no pen and 1 the solid one.
void styled(const std::shared_ptr<NImage::OImageShape>& shape, const Piece& piece)
{
    if (piece.gradient) {
        shape->getFill()->setCurrentIndex(2);
        const auto brush =
            std::dynamic_pointer_cast<NImage::MGradientBrush>(shape->getFill()->getValue(nullptr));
        brush->getColor1()->setValue(rgbOf(piece.fill));
        // White as the second colour matches the gradient in paintAlone.
        brush->getColor2()->setValue(NCore::RGBColor{255, 255, 255, 255});
    } else {
        shape->getFill()->setCurrentIndex(1);
        std::dynamic_pointer_cast<NImage::MSolidBrush>(shape->getFill()->getValue(nullptr))
            ->getColor()
            ->setValue(rgbOf(piece.fill));
    }
    if (piece.penPercent > 0.0) {
        shape->getOutline()->setCurrentIndex(1);
        const auto pen = std::dynamic_pointer_cast<NImage::MSolidPen>(shape->getOutline()->getValue(nullptr));
        // Handed on as a percentage; paintAlone works out the pixels itself from the same figure.
        pen->getPenSize()->setValue(piece.penPercent);
        pen->getPenColor()->setValue(rgbOf(piece.pen));
    } else {
        // Set explicitly, so that the result does not hang on the outline a new shape starts with.
        shape->getOutline()->setCurrentIndex(0);
    }
}

// Builds the plug-in's object for a piece. The path matters to the Picture kind alone, and the
// file must be there by the time the object is drawn. The result goes into the project at the same
// index as its piece, which the timing table and the picture names rely on.
MOperation::Shared objectOf(const Piece& piece, const std::string& picturePath)
{
    switch (piece.kind) {
    case Piece::Rectangle:
    case Piece::Ellipse:
    case Piece::Star:
    case Piece::Polygon: {
        std::shared_ptr<NImage::OImageShape> shape;
        if (piece.kind == Piece::Rectangle)
            shape = placed<NImage::OImageRectangle>(piece);
        else if (piece.kind == Piece::Ellipse)
            shape = placed<NImage::OImageEllipse>(piece);
        else if (piece.kind == Piece::Star) {
            auto star = placed<NImage::OImageStar>(piece);
            star->getPointCnt()->setValue(piece.points);
            shape = star;
        } else {
            auto polygon = placed<NImage::OImagePolygon>(piece);
            polygon->getPointCnt()->setValue(piece.points);
            shape = polygon;
        }
        styled(shape, piece);
        return shape;
    }
    case Piece::Text: {
        auto text = placed<NImage::OImageText>(piece);
        text->getText()->setValue(piece.text);
        return text;
    }
    case Piece::Picture: {
        auto image = placed<NImage::OImageFileObject>(piece);
        image->getImageFile()->setValue(picturePath);
        // The counterpart in paintAlone is the larger of the two scales, which covers the box.
        image->getResize()->setValue("Fill");
        return image;
    }
    case Piece::Halftone:
        // Runs with its own defaults; nothing of the piece is passed on.
        return NImage::OImageHalftone::Create();
    }
    // Not reached for the kinds listed; it gives the function a result for any other value.
    return nullptr;
}

const char* nameOf(Piece::Kind kind)
{
    static const char* const names[] = {"rectangle", "ellipse", "star",    "polygon",
                                        "text",      "image",   "halftone"};
    return names[kind];
}

// The pattern depends on nothing but position and channel, so each call gives the same frame and
// checksums can be compared between runs. The values lie between -20 and 279.74. For example x =
// 70, y = 50, c = 1 gives 10 + 10 + 60 = 80, less 20, and (70 + 50) % 3 = 0 adds nothing: 60.
MImage::Shared frameOf(int width, int height)
{
    auto image = MImage::Create(width, height, 1, 3);
    auto& pixels = *static_cast<ToolkitImage*>(image->getImage());
    // Fractions and values past 0 and 255 too, as effects leave them.
    cimg_forXYC(pixels, x, y, c) pixels(x, y, 0, c) =
        float((x / 7 + y / 5 + 60 * c) % 300) - 20.0f + 0.37f * float((x + y) % 3);
    return image;
}

// Runs one pass of one object on the frame, which is changed in place. Context, controller and
// task are made anew for each call, so their cost is part of the measured times.
bool runPass(const MOperation::Shared& operation, const MImage::Shared& frame, uint64_t pass)
{
    auto context = NProcess::MOperationContext::Create(operation, nullptr, nullptr, nullptr);
    // The frame is drawn at its full size, not as a reduced preview.
    context->setFrameScaleValue(1.0f);
    auto task = NProcess::MOperationTask::Create(operation, NProcess::MTaskController::Create(), context,
                                                 nullptr, std::string());
    task->setInputObject(frame);
    // First and last pass are the same, so the task covers this pass alone and the caller decides
    // what runs between the passes.
    task->setFromToPass(static_cast<int32_t>(pass), static_cast<int32_t>(pass));
    return task->execute();
}

// The passes form the outer loop: every object has its pass 0 before the first one gets its pass
// 1. Swapping the loops would give a different order of drawing, the one used where a single
// object is timed or pictured.
void renderFrame(const std::vector<MOperation::Shared>& project, const MImage::Shared& frame)
{
    for (uint64_t pass = 0; pass <= 1; ++pass)
        for (const auto& operation : project)
            (void)runPass(operation, frame, pass);
}

// Gives each worker thread operations of its own, so that no two threads run the same object at
// once.
std::vector<MOperation::Shared> copyOf(const std::vector<MOperation::Shared>& project)
{
    std::vector<MOperation::Shared> copy;
    for (const auto& operation : project)
        copy.push_back(std::dynamic_pointer_cast<MOperation>(operation->duplicate(true)));
    return copy;
}

// The same pieces with QPainter alone, on a QImage of the frame (the halftone left out).
void paintAlone(QImage& canvas, const std::vector<Piece>& pieces, const QImage& picture)
{
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const auto& piece : pieces) {
        if (piece.kind == Piece::Halftone)
            continue;
        // Position, rotation and opacity belong to one piece; the restore at the end of the loop
        // takes them back before the next.
        painter.save();
        // Read backwards for a point of the box: it is shifted by half the size, turned about the
        // origin, then moved to the centre. In a 6000 x 4000 frame the second rectangle's corner
        // (0, 0) goes to (-750, -400), is turned by 30 degrees and then moved by (3300, 1200).
        // With the rotation in another place the piece would turn about a corner.
        painter.translate(piece.x, piece.y);
        painter.rotate(piece.rotate);
        painter.translate(-piece.w / 2, -piece.h / 2);
        painter.setOpacity(piece.opacity);
        const QRectF box(0, 0, piece.w, piece.h);
        if (piece.kind == Piece::Text) {
            QTextDocument document;
            document.setHtml(QString::fromStdString(piece.text));
            const QSizeF size = document.size();
            // The smaller scale keeps the whole text within its box and its proportions intact. A
            // document of 200 x 50 in a box of 2100 x 480 could grow 10.5 or 9.6 times, and 9.6 is
            // taken.
            const double k = std::min(piece.w / size.width(), piece.h / size.height());
            // Scales about the centre of the box and then steps back by half the unscaled
            // document, which centres the text in the direction where room is left.
            painter.translate(piece.w / 2, piece.h / 2);
            painter.scale(k, k);
            painter.translate(-size.width() / 2, -size.height() / 2);
            document.drawContents(&painter);
        } else if (piece.kind == Piece::Picture) {
            // The larger scale covers the box. At the default size the picture of 2400 x 1600
            // meets a box of 1800 x 1200, and both sides give 0.75. The scaling is done anew on
            // each call, so it is part of the time measured for QPainter.
            const double k = std::max(piece.w / picture.width(), piece.h / picture.height());
            const QImage scaled = picture.scaled(int(picture.width() * k), int(picture.height() * k),
                                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // Centres the scaled picture; where it is larger than the box the offset is negative
            // and the excess is shared between both sides.
            painter.drawImage(QPointF((piece.w - scaled.width()) / 2, (piece.h - scaled.height()) / 2),
                              scaled);
        } else {
            QBrush brush(piece.fill);
            if (piece.gradient) {
                // Both ends lie at half the height, so the colour changes from left to right only.
                QLinearGradient gradient(0, piece.h / 2, piece.w, piece.h / 2);
                gradient.setColorAt(0, piece.fill);
                gradient.setColorAt(1, Qt::white);
                brush = QBrush(gradient);
            }
            painter.setBrush(brush);
            // The pen's width follows the width of the box: 1.0 on 1500 pixels gives 15. Without
            // an outline the pen must be switched off, as QPainter otherwise keeps a default one.
            painter.setPen(piece.penPercent > 0 ? QPen(piece.pen, piece.penPercent / 100 * piece.w)
                                                : QPen(Qt::NoPen));
            // Stars and polygons take their outlines from the plug-in's own path functions, so
            // both sides of the comparison draw from the same geometry code.
            if (piece.kind == Piece::Rectangle)
                painter.drawRect(box);
            else if (piece.kind == Piece::Ellipse)
                painter.drawEllipse(box);
            else if (piece.kind == Piece::Star)
                painter.drawPath(NImage::makeStarPath(box.size(), piece.points, 80.0));
            else
                painter.drawPath(NImage::makePolygonPath(box.size(), piece.points));
        }
        painter.restore();
    }
}

// Turns a float frame into an image that Qt can save or paint on. The image is created at the
// frame's size beforehand, and the conversion fills it.
QImage qtImageOf(const MImage::Shared& frame)
{
    QImage qimage(static_cast<int>(frame->getWidth()), static_cast<int>(frame->getHeight()),
                  QImage::Format_ARGB32);
    (void)NImage::imageToQImage(frame, qimage);
    return qimage;
}

// A light frame with a soft fall from left to right, on which every object shows.
MImage::Shared lightFrameOf(int width, int height)
{
    // At 1200 pixels wide, red and green fall from 235 to 196 and blue from 245 to 206. The
    // division is in whole numbers, so the fall goes in steps of 1.
    auto image = MImage::Create(width, height, 1, 3);
    auto& pixels = *static_cast<ToolkitImage*>(image->getImage());
    cimg_forXYC(pixels, x, y, c) pixels(x, y, 0, c) = float(235 - (x * 40) / width + (c == 2 ? 10 : 0));
    return image;
}

// A checksum of the frame's values, to tell two builds' pictures apart.
unsigned long long checksumOf(const MImage::Shared& frame)
{
    const auto& pixels = *static_cast<const ToolkitImage*>(frame->getImage());
    // Carried through all the values in turn, with a multiplication after each xor, so the order
    // of the values counts as well as the values themselves.
    unsigned long long hash = 1469598103934665603ull;
    for (const float value : pixels) {
        hash ^= static_cast<unsigned long long>(value * 16.0f);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Writes each object alone, the whole scene, the scene without its halftone, and the same pieces
// by QPainter. project[i] must belong to pieces[i], since the names come from the pieces. Returns
// 0 when every file was written and 1 otherwise.
int writePictures(const std::filesystem::path& folder, const std::vector<Piece>& pieces,
                  const std::vector<MOperation::Shared>& project, const QImage& picture, int width,
                  int height)
{
    std::filesystem::create_directories(folder);
    int failures = 0;
    // Counts a failure and carries on, so one bad file does not cost the others.
    const auto save = [&](const QImage& image, const std::string& name) {
        const std::string path = (folder / name).string();
        if (!image.save(QString::fromStdString(path), "PNG")) {
            std::fprintf(stderr, "%s could not be written.\n", path.c_str());
            ++failures;
        }
    };
    for (std::size_t i = 0; i < project.size(); ++i) {
        // A new frame for each object, so that nothing of the previous one shows.
        const auto frame = lightFrameOf(width, height);
        for (uint64_t pass = 0; pass <= 1; ++pass)
            (void)runPass(project[i], frame, pass);
        char name[64];
        // The number keeps the names apart, as kinds repeat, and sorts them in drawing order:
        // 01-rectangle.png, 02-rectangle.png and so on.
        std::snprintf(name, sizeof name, "%02zu-%s.png", i + 1, nameOf(pieces[i].kind));
        save(qtImageOf(frame), name);
    }
    const auto frame = lightFrameOf(width, height);
    renderFrame(project, frame);
    save(qtImageOf(frame), "scene.png");
    const auto withoutHalftone = lightFrameOf(width, height);
    // Drops the last object, which scene makes the halftone. The project must not be empty here.
    // This picture is the one to set beside QPainter's, which has no halftone either.
    renderFrame(std::vector<MOperation::Shared>(project.begin(), project.end() - 1), withoutHalftone);
    save(qtImageOf(withoutHalftone), "scene-without-halftone.png");
    // Starts from the same light ground as the other pictures, so that differences come from the
    // drawing.
    QImage alone = qtImageOf(lightFrameOf(width, height));
    paintAlone(alone, pieces, picture);
    save(alone, "scene-qpainter-alone.png");
    return failures == 0 ? 0 : 1;
}

// How many frames of this size the memory can hold at once, with room for their Qt images.
unsigned workersFor(unsigned cores, int width, int height)
{
    // Exists on Linux. Elsewhere the stream does not open, kilobytes stays 0 and the number of
    // cores decides alone.
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    unsigned long long kilobytes = 0;
    while (meminfo >> key) {
        if (key == "MemAvailable:") {
            meminfo >> kilobytes;
            break;
        }
        // Skips the rest of a line that is not wanted, so the next word read is a key again.
        meminfo.ignore(256, '\n');
    }
    // The float frame, the Qt image of the canvas while an object draws, and the layers.
    const double perWorker = double(width) * height * (3 * 4 + 4 + 4) * 1.5;
    // Leaves four tenths of the available memory unused. With 16 GiB available that is about 10.3
    // GB; a 6000 x 4000 frame is reckoned at 20 bytes times 1.5 for each pixel, 720 MB in all, so
    // 14 workers fit.
    const double usable = kilobytes * 1024.0 * 0.6;
    // At least 1, so a frame too large for the estimate is still run by one worker.
    const unsigned fits = kilobytes ? unsigned(std::max(1.0, usable / perWorker)) : cores;
    return std::max(1u, std::min(cores, fits));
}

} // namespace

int main(int argc, char** argv)
{
    // The picture mode has a fixed size of 1200 x 800; the number arguments apply to the timing
    // mode.
    const bool pictures = argc > 2 && std::string(argv[1]) == "--pictures";
    const int width = pictures ? 1200 : argc > 2 ? std::atoi(argv[1]) : 6000;
    const int height = pictures ? 800 : argc > 2 ? std::atoi(argv[2]) : 4000;
    // hardware_concurrency may return 0 when the number is not known.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // A number of workers given by hand overrules the memory estimate, and may exceed the cores.
    const unsigned workers =
        argc > 3 ? unsigned(std::max(1, std::atoi(argv[3]))) : workersFor(cores, width, height);
    // Lets the program run without a display, unless the user has chosen a platform. Qt reads the
    // variable when the application object is built, so it must be set before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt gets arguments of its own and does not see the program's. It keeps references to them, so
    // they must live as long as the application object.
    int qtArgc = 1;
    char name[] = "zavrek-paint-bench";
    char* qtArgv[] = {name, nullptr};
    // Has to exist before any text is laid out or painted, since Qt's fonts depend on it.
    QGuiApplication application(qtArgc, qtArgv);
    (void)NImage::MImageFileMedia::Class();

    const auto scratch = std::filesystem::temp_directory_path() / "zavrek-paint-bench";
    std::filesystem::create_directories(scratch);
    const std::string picturePath = (scratch / "picture.png").string();
    // The same test picture is used on both sides: the image object loads it from the file,
    // paintAlone takes it from memory.
    QImage picture(2400, 1600, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x / 8) % 256, (y / 6) % 256, ((x + y) / 10) % 256));
    if (!picture.save(QString::fromStdString(picturePath), "PNG")) {
        std::fprintf(stderr, "The picture could not be written to %s.\n", picturePath.c_str());
        return 1;
    }

    const auto pieces = scene(width, height);
    std::vector<MOperation::Shared> project;
    for (const auto& piece : pieces)
        project.push_back(objectOf(piece, picturePath));
    // Comes after the picture is saved, because the image object needs the file in this mode too.
    if (pictures)
        return writePictures(argv[2], pieces, project, picture, width, height);
    // A first small frame loads the picture and the fonts.
    renderFrame(project, frameOf(64, 48));

    std::printf("Frame %d x %d, %zu objects\n\n", width, height, project.size());
    std::printf("%-12s %10s\n", "object", "seconds");
    // One frame for the whole table: the objects are drawn over one another in turn, so each works
    // on what the earlier ones left, and making the frame is not timed.
    const auto frame = frameOf(width, height);
    double shares = 0.0;
    for (std::size_t i = 0; i < project.size(); ++i) {
        // Covers both passes of the object. Here pass 1 follows pass 0 directly, unlike in
        // renderFrame, so the sum need not equal the time of a whole frame.
        const auto start = Clock::now();
        for (uint64_t pass = 0; pass <= 1; ++pass)
            (void)runPass(project[i], frame, pass);
        const double seconds = secondsSince(start);
        shares += seconds;
        std::printf("%-12s %10.3f\n", nameOf(pieces[i].kind), seconds);
    }
    std::printf("%-12s %10.3f\n\n", "sum", shares);

    // The frame is made within this timing, so the first figure includes the time to allocate and
    // fill it; the second run does without.
    auto start = Clock::now();
    renderFrame(project, frameOf(width, height));
    const double one = secondsSince(start);
    // The frame is made before the clock starts.
    const auto fresh = frameOf(width, height);
    start = Clock::now();
    renderFrame(project, fresh);
    const double oneAgain = secondsSince(start);
    // Taken from the frame that has had exactly one full rendering, not from the one used for the
    // table.
    const unsigned long long checksum = checksumOf(fresh);

    // Copies and frames are made before the clock starts, so the parallel figure holds the drawing
    // and the starting and joining of the threads.
    std::vector<std::vector<MOperation::Shared>> copies;
    std::vector<MImage::Shared> frames;
    for (unsigned i = 0; i < workers; ++i) {
        copies.push_back(copyOf(project));
        frames.push_back(frameOf(width, height));
    }
    std::vector<std::thread> threads;
    start = Clock::now();
    // i is captured by value: the loop goes on while the threads start, and by reference they
    // could pick up a later index. The vectors are captured by reference, and are no longer
    // resized by then.
    for (unsigned i = 0; i < workers; ++i)
        threads.emplace_back([&, i] { renderFrame(copies[i], frames[i]); });
    // All threads must be finished before the clock is read and before frames is cleared.
    for (auto& thread : threads)
        thread.join();
    const double all = secondsSince(start);
    // Gives the frames' memory back before the QPainter part allocates its canvas.
    frames.clear();

    // Qt paints straight onto a white image, so no conversion from or to float values is in its
    // time.
    QImage canvas(width, height, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    start = Clock::now();
    paintAlone(canvas, pieces, picture);
    const double alone = secondsSince(start);

    std::printf("one worker:        %.3f s per frame (%.3f s on a second run)\n", one, oneAgain);
    // The last figure is elapsed time divided by frames, to be compared with the single worker's:
    // 12 s for 8 frames would be 1.5 s per frame.
    std::printf("%2u workers at once: %.3f s for %u frames, %.3f s per frame\n", workers, all, workers,
                all / workers);
    std::printf("QPainter alone:    %.3f s (the 19 objects without the halftone)\n", alone);
    std::printf("(%u cores; frame checksum %016llx)\n", cores, checksum);
    return 0;
}
