#include "UiTestSupport.h"

#include "Controls/IconBundle.h"
#include "CoreUi/ResourceCursor.h"
#include "CoreUi/WIconManager.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextStream>

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

using namespace CoreUi;

namespace {

// The resource names of the table the bundle is made from, in its order.
std::vector<QString> tableNames()
{
    std::vector<QString> names;
    QFile table(QStringLiteral(ZAVREK_ICON_TABLE));
    EXPECT_TRUE(table.open(QIODevice::ReadOnly | QIODevice::Text)) << ZAVREK_ICON_TABLE;
    QTextStream lines(&table);
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith('#'))
            names.push_back(line.section(QRegularExpression("\\s+"), 0, 0));
    }
    return names;
}

QImage pictureOf(const QString& name, int size, qreal ratio = 1.0)
{
    const QIcon icon = WIconManager::Singleton()->createIcon(name.toStdString());
    return icon.pixmap(QSize(size, size), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The share of a picture's pixels that show on the program's dark background: laid over it, they differ
// from it clearly.
double coverage(const QImage& image)
{
    const QColor background(0x32, 0x32, 0x32);
    int shown = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const double a = qAlpha(p) / 255.0;
            auto over = [&](int channel, int back) { return std::abs(a * channel + (1 - a) * back - back); };
            shown += over(qRed(p), background.red()) > 40 || over(qGreen(p), background.green()) > 40 ||
                     over(qBlue(p), background.blue()) > 40;
        }
    return image.isNull() ? 0.0 : double(shown) / (image.width() * image.height());
}

// The pixels in which two pictures of one size differ clearly.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return a.size() == b.size() ? 0 : std::max(a.width() * a.height(), b.width() * b.height());
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            differing += std::abs(qAlpha(p) - qAlpha(q)) > 48 || std::abs(qRed(p) - qRed(q)) > 48 ||
                         std::abs(qGreen(p) - qGreen(q)) > 48 || std::abs(qBlue(p) - qBlue(q)) > 48;
        }
    return differing;
}

// Their share of the picture.
double difference(const QImage& a, const QImage& b)
{
    return a.isNull() ? 0.0 : double(differingPixels(a, b)) / (a.width() * a.height());
}

// The runs of shown pixels along a picture's middle row: the dashes of a drawn line.
int runsAlongTheMiddle(const QImage& image)
{
    int runs = 0;
    bool inside = false;
    const int y = image.height() / 2;
    for (int x = 0; x < image.width(); ++x) {
        const bool shown = qAlpha(image.pixel(x, y)) >= 128;
        runs += shown && !inside;
        inside = shown;
    }
    return runs;
}

// All pictures in a grid for a look by eye: each at 16, 22 and 32 pixels and at 16 on a screen of twice
// the resolution (in its device pixels), its name below.
void writeSheet(const std::vector<QString>& names)
{
    const std::vector<std::pair<int, qreal>> sizes = {{16, 1.0}, {22, 1.0}, {32, 1.0}, {16, 2.0}};
    const int columns = 10;
    const int width = 150;
    const int height = 52;
    const int rows = (static_cast<int>(names.size()) + columns - 1) / columns;
    QImage sheet(columns * width, rows * height, QImage::Format_ARGB32);
    sheet.fill(QColor(0x32, 0x32, 0x32));
    QPainter painter(&sheet);
    QFont font;
    font.setPixelSize(9);
    painter.setFont(font);
    painter.setPen(QColor(0xb1, 0xb1, 0xb1));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int x = width * static_cast<int>(i % columns);
        const int y = height * static_cast<int>(i / columns);
        int left = x + 4;
        for (const auto& [size, ratio] : sizes) {
            QImage picture = pictureOf(names[i], size, ratio);
            picture.setDevicePixelRatio(1.0);
            painter.drawImage(QPoint(left, y + 2), picture);
            left += picture.width() + 4;
        }
        painter.drawText(QRect(x + 2, y + 36, width - 4, 14), Qt::AlignLeft,
                         names[i].section('/', -1).chopped(names[i].endsWith(".png") ? 4 : 0));
    }
    painter.end();
    sheet.save(QStringLiteral(ZAVREK_UI_RENDER_DIR) + "/icon-sheet.png");
}

class IconBundleTest : public ::testing::Test
{
protected:
    void SetUp() override { ZavrekTest::defineUiTypes(); }
};

} // namespace

// Every name of the table resolves to a picture that shows, drawn at the size asked for: at 16, 22 and 32
// pixels and on a screen of twice the resolution, where an icon of one plain picture would stay small.
TEST_F(IconBundleTest, EveryNameDrawsAVisiblePictureAtEverySize)
{
    const std::vector<QString> names = tableNames();
    ASSERT_GT(names.size(), 90u);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(QFile::exists(":/" + name));
        for (const auto& [size, ratio] :
             std::vector<std::pair<int, qreal>>{{16, 1.0}, {22, 1.0}, {32, 1.0}, {16, 2.0}, {22, 2.0}}) {
            const QImage picture = pictureOf(name, size, ratio);
            ASSERT_FALSE(picture.isNull()) << size << " at " << ratio;
            EXPECT_EQ(picture.size(), QSize(size, size) * ratio) << size << " at " << ratio;
            EXPECT_GE(coverage(picture), 0.01) << size << " at " << ratio;
        }
    }
    writeSheet(names);
}

// A picture with a vector form is drawn from it by Qt's SVG icon engine; the plain picture under the name
// is the same drawing at its design size.
TEST_F(IconBundleTest, VectorPicturesAreDrawnFromTheirVectorForm)
{
    int vectors = 0;
    for (const QString& name : tableNames()) {
        const QString vector = IconBundle::vectorName(":/" + name);
        if (!QFile::exists(vector))
            continue;
        SCOPED_TRACE(name.toStdString());
        ++vectors;
        QSvgRenderer renderer(vector);
        ASSERT_TRUE(renderer.isValid());
        QImage drawn(QSize(44, 44), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        renderer.render(&painter);
        painter.end();
        EXPECT_EQ(difference(pictureOf(name, 22, 2.0), drawn.convertToFormat(QImage::Format_ARGB32)), 0.0);
        const QImage plain(":/" + name);
        EXPECT_EQ(plain.size(), renderer.defaultSize());
        EXPECT_EQ(difference(plain.convertToFormat(QImage::Format_ARGB32),
                             pictureOf(name, renderer.defaultSize().width())),
                  0.0);
    }
    EXPECT_GT(vectors, 60);
}

// Two names of opposite meaning never show one picture.
TEST_F(IconBundleTest, NamesOfOppositeMeaningShowDifferentPictures)
{
    const std::vector<std::pair<const char*, const char*>> opposites = {
        {"icons/icons/arrow-return-180-left.png", "icons/icons/arrow-return.png"}, // undo, redo
        {"icons/icons/chevron-expand.png", "icons/icons/chevron.png"},             // expand, collapse
        {"icons/control/control.png", "icons/control/control-270.png"},            // shut, open
        {"icons/control/control-000-small.png", "icons/control/control-270-small.png"},
        {"icons/icons/lock.png", "icons/icons/lock-unlock.png"},
        {"icons/icons/chain.png", "icons/icons/chain-unchain.png"},
        {"icons/icons/checkbox-16.png", "icons/icons/checkbox-16-no.png"},
        {"icons/icons/magnifier-zoom-in.png", "icons/icons/magnifier-zoom-out.png"},
        {"icons/image/unit-pixels.png", "icons/icons/edit-percent.png"},
        {"icons/image/document.png", "icons/image/folder-open-document.png"}, // new, open
        {"icons/icons/blue-document-copy.png", "icons/icons/clipboard-paste-document-text.png"},
        {"icons/image/image-import.png", "icons/image/images-stack-export.png"},
    };
    for (const auto& [one, other] : opposites) {
        SCOPED_TRACE(std::string(one) + " / " + other);
        for (const auto& [size, ratio] : std::vector<std::pair<int, qreal>>{{16, 1.0}, {16, 2.0}})
            EXPECT_GT(difference(pictureOf(one, size, ratio), pictureOf(other, size, ratio)), 0.03);
    }
}

// Each brush, pattern and pen swatch shows its own style: no two are alike, and a line's dashes are those
// of its pen.
TEST_F(IconBundleTest, BrushAndPenSwatchesShowTheirOwnStyle)
{
    std::vector<QString> swatches;
    for (const QString& name : tableNames())
        if (name.startsWith("icons/image/pattern-") || name.startsWith("icons/image/pen-") ||
            name.startsWith("icons/image/brush-"))
            swatches.push_back(name);
    ASSERT_EQ(swatches.size(), 21u);
    for (std::size_t i = 0; i < swatches.size(); ++i)
        for (std::size_t j = i + 1; j < swatches.size(); ++j)
            EXPECT_GE(differingPixels(pictureOf(swatches[i], 16), pictureOf(swatches[j], 16)), 2)
                << swatches[i].toStdString() << " / " << swatches[j].toStdString();

    // Painted in pixels, each swatch comes at every size it was painted at, drawn for that size.
    for (const QString& name : swatches)
        for (int size : IconBundle::DrawnSizes)
            EXPECT_TRUE(QFile::exists(IconBundle::sizedName(":/" + name, size)))
                << name.toStdString() << size;

    const std::map<const char*, int> dashes = {{"icons/image/pen-solid.png", 1},
                                               {"icons/image/pen-dash.png", 2},
                                               {"icons/image/pen-dash-dot.png", 3},
                                               {"icons/image/pen-dash-dot-dot.png", 4},
                                               {"icons/image/pen-dot.png", 4}};
    for (const auto& [name, least] : dashes)
        for (int size : {16, 32}) {
            const int runs = runsAlongTheMiddle(pictureOf(name, size));
            if (least == 1)
                EXPECT_EQ(runs, 1) << name << " at " << size;
            else
                EXPECT_GE(runs, least) << name << " at " << size;
        }
    EXPECT_GT(runsAlongTheMiddle(pictureOf("icons/image/pen-dot.png", 16)),
              runsAlongTheMiddle(pictureOf("icons/image/pen-dash.png", 16)));
}

// Where a standard shape means the same as a cursor's picture, the cursor is that shape; a size arrow
// turned with its object becomes the size shape nearest to the turned arrow.
TEST_F(IconBundleTest, CursorsUseStandardShapesWhereOneMeansTheSame)
{
    struct Case
    {
        const char* resource;
        double degrees;
        Qt::CursorShape shape;
    };
    const Case cases[] = {
        {":/icons/cursors/arrow-resize.png", 0, Qt::SizeHorCursor},
        {":/icons/cursors/arrow-resize-090.png", 0, Qt::SizeVerCursor},
        {":/icons/cursors/arrow-resize-045.png", 0, Qt::SizeBDiagCursor},
        {":/icons/cursors/arrow-resize-135.png", 0, Qt::SizeFDiagCursor},
        // Turned clockwise on the screen: a horizontal arrow points down to the right, then downwards.
        {":/icons/cursors/arrow-resize.png", 45, Qt::SizeFDiagCursor},
        {":/icons/cursors/arrow-resize.png", 80, Qt::SizeVerCursor},
        {":/icons/cursors/arrow-resize.png", 20, Qt::SizeHorCursor},
        {":/icons/cursors/arrow-resize.png", -45, Qt::SizeBDiagCursor},
        {":/icons/cursors/arrow-resize.png", 180, Qt::SizeHorCursor},
        {":/icons/cursors/arrow-resize-090.png", 30, Qt::SizeBDiagCursor},
        {":/icons/cursors/arrow-resize-135.png", 400, Qt::SizeVerCursor},
        {":/icons/cursors/arrow-move.png", 30, Qt::SizeAllCursor},
        {":/icons/cursors/hand-white.png", 0, Qt::ClosedHandCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.resource) + " turned by " + std::to_string(c.degrees));
        EXPECT_EQ(ResourceCursor::make(QString::fromLatin1(c.resource), c.degrees).shape(), c.shape);
    }
    // No standard shape turns: the rotation handle shows its picture, whose centre is the hot spot.
    const QCursor turn = ResourceCursor::make(QStringLiteral(":/icons/cursors/arrow-circle-315.png"));
    ASSERT_EQ(turn.shape(), Qt::BitmapCursor);
    const QSize logical = turn.pixmap().deviceIndependentSize().toSize();
    EXPECT_EQ(turn.hotSpot(), QPoint(logical.width() / 2, logical.height() / 2));
    EXPECT_EQ(ResourceCursor::make(QStringLiteral(":/icons/cursors/no-such-cursor.png"), 0, Qt::CrossCursor)
                  .shape(),
              Qt::CrossCursor);
}

// The eye dropper is the colour picker's picture, drawn for the screen's resolution with a dark rim, its
// hot spot on the dropper's tip at the lower left.
TEST_F(IconBundleTest, TheEyeDropperPointsWithItsTip)
{
    const QCursor cursor = ResourceCursor::eyeDropper();
    ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
    const QPixmap pixmap = cursor.pixmap();
    EXPECT_EQ(pixmap.devicePixelRatio(), qGuiApp->devicePixelRatio());
    const QImage image = pixmap.toImage();
    const QSize logical = pixmap.deviceIndependentSize().toSize();
    EXPECT_EQ(logical, QSize(24, 24));
    const QPoint hot = cursor.hotSpot();
    EXPECT_LT(hot.x(), logical.width() / 4);
    EXPECT_GT(hot.y(), logical.height() * 3 / 4);
    // The tip's pixel is the picture's own, light on the dark rim.
    const QRgb tip = image.pixel(hot * pixmap.devicePixelRatio());
    EXPECT_GE(qAlpha(tip), 128);
    EXPECT_GT(qGray(tip), 128);
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qAlpha(image.pixel(x, y)) >= 128 && qGray(image.pixel(x, y)) < 64;
    EXPECT_GT(dark, 20);
}
