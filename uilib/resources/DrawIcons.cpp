// Makes the files of the icon bundle from the table of icon names (resources/icon-names.txt): copies each
// SVG picture the table names (from the breeze-dark icon theme or the program's own pictures), renders it
// to the PNGs that plain readers load, paints the brush and pen swatches with Qt's own brushes and pens,
// and writes the resource list icons.qrc. The layout of the files is IconBundle's.
//
//   zavrek-draw-icons <table> <breeze-dark folder> <own pictures folder> <output folder>
//
// A picture is written only when its content changed. A table line that names a missing or broken picture
// fails the build with the line and the reason.

#include "Controls/IconBundle.h"
#include "PictureFiles.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QMetaEnum>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

// The breeze-dark text colour, which its symbolic pictures are drawn in, and its "negative" red.
const QColor kForeground(0xef, 0xf0, 0xf1);
const QColor kNone(0xda, 0x44, 0x53);
constexpr int kDesignSize = 16;

struct Failure
{
    QString reason;
};

// The files of the bundle and the resource list that names them. Two table names may share a file (a
// name with and without its suffix share their vector picture): it is written and listed once.
class Bundle
{
public:
    explicit Bundle(QString root) : m_root(std::move(root)) {}

    bool add(const QString& name, const QByteArray& data)
    {
        if (m_files.contains(name))
            return true;
        m_files.append(name);
        return PictureFiles::writeIfChanged(m_root + "/" + name, data);
    }

    bool addImage(const QString& name, const QImage& image)
    {
        const QByteArray data = PictureFiles::png(image);
        return !data.isEmpty() && add(name, data);
    }

    bool writeList() const
    {
        QString qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/\">\n";
        for (const QString& file : m_files)
            qrc += "    <file>" + file + "</file>\n";
        qrc += "  </qresource>\n</RCC>\n";
        // Written every time, unlike the pictures: the list is what the packing step depends on, and a
        // changed picture under an unchanged list must be packed again too.
        QFile out(m_root + "/icons.qrc");
        const QByteArray data = qrc.toUtf8();
        return out.open(QIODevice::WriteOnly) && out.write(data) == data.size() && out.flush();
    }

private:
    QString m_root;
    QStringList m_files;
};

QImage blank(int size)
{
    return PictureFiles::blank(size, size);
}

// As Qt's SVG icon engine renders a picture: the whole view box into a transparent square.
QImage render(QSvgRenderer& renderer, int size)
{
    QImage image = blank(size);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

std::optional<Failure> addVector(Bundle& bundle, const QString& name, const QString& file)
{
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return Failure{"no picture " + file +
                       " (the breeze-dark pictures come with the Debian package "
                       "breeze-icon-theme; scripts/setup.sh installs it)"};
    const QByteArray data = source.readAll();
    QSvgRenderer renderer(data);
    const QSize design = renderer.defaultSize();
    if (!renderer.isValid() || design.isEmpty() || design.width() != design.height())
        return Failure{file + " is not a square SVG picture"};
    const bool ok = bundle.add(IconBundle::vectorName(name), data) &&
                    bundle.addImage(name, render(renderer, design.width())) &&
                    bundle.addImage(IconBundle::doubleSizeName(name), render(renderer, 2 * design.width()));
    return ok ? std::nullopt : std::optional<Failure>(Failure{"could not write the files of " + name});
}

// --- Swatches painted with Qt's brushes and pens ----------------------------------------------------------

// The square a swatch fills, in whole pixels at each size so that its edges stay sharp.
struct Swatch
{
    explicit Swatch(int size)
        : unit(std::max(1, static_cast<int>(std::lround(size / double(kDesignSize))))), inset(2 * unit),
          box(inset, inset, size - 2 * inset, size - 2 * inset)
    {
    }

    int unit;
    int inset;
    QRect box;
};

// The swatch's edge: whole pixels, as wide as the unit.
void frame(QPainter& painter, const Swatch& swatch)
{
    const QRect& box = swatch.box;
    const int u = swatch.unit;
    for (const QRect& side : {QRect(box.left(), box.top(), box.width(), u),
                              QRect(box.left(), box.bottom() - u + 1, box.width(), u),
                              QRect(box.left(), box.top(), u, box.height()),
                              QRect(box.right() - u + 1, box.top(), u, box.height())})
        painter.fillRect(side, kForeground);
}

// The red stroke across a swatch that says "none".
void strike(QPainter& painter, const Swatch& swatch)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kNone, 1.5 * swatch.unit, Qt::SolidLine, Qt::RoundCap));
    const QRectF inner =
        QRectF(swatch.box).adjusted(2 * swatch.unit, 2 * swatch.unit, -2 * swatch.unit, -2 * swatch.unit);
    painter.drawLine(inner.bottomLeft(), inner.topRight());
}

// The tile a texture brush of the swatch repeats.
std::optional<QImage> motif(const QString& name, const Swatch& swatch)
{
    const int u = swatch.unit;
    auto tile = [](int side) { return blank(side); };
    if (name == "square-dots") {
        QImage image = tile(4 * u);
        QPainter(&image).fillRect(QRect(u, u, 2 * u, 2 * u), kForeground);
        return image;
    }
    if (name == "round-dots") {
        QImage image = tile(6 * u);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kForeground);
        painter.drawEllipse(QRectF(0.8 * u, 0.8 * u, 4.4 * u, 4.4 * u));
        return image;
    }
    if (name == "star") {
        // A custom shape repeated: a five-pointed star, large enough to be seen as one.
        QImage image = tile(swatch.box.width());
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath star;
        const double half = image.width() / 2.0;
        const QPointF centre(half, half * 1.08);
        for (int i = 0; i < 10; ++i) {
            const double radius = (i % 2 ? 0.4 : 0.95) * half;
            const double angle = -M_PI / 2 + i * M_PI / 5;
            const QPointF point = centre + QPointF(std::cos(angle), std::sin(angle)) * radius;
            i == 0 ? star.moveTo(point) : star.lineTo(point);
        }
        star.closeSubpath();
        painter.fillPath(star, kForeground);
        return image;
    }
    if (name == "photo") {
        // A texture stands for a picture: sky, sun and a hill, once across the swatch.
        QImage image = tile(swatch.box.width());
        const double side = image.width();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, side);
        sky.setColorAt(0, QColor(0x3d, 0xae, 0xe9));
        sky.setColorAt(1, QColor(0x9f, 0xd5, 0xf2));
        painter.fillRect(image.rect(), sky);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xfd, 0xbc, 0x4b));
        painter.drawEllipse(QPointF(side * 0.7, side * 0.3), side * 0.14, side * 0.14);
        painter.setBrush(QColor(0x27, 0xae, 0x60));
        painter.drawEllipse(QPointF(side * 0.3, side * 1.05), side * 0.75, side * 0.5);
        return image;
    }
    return std::nullopt;
}

// A repeating brush set off so that its motif sits evenly within the swatch: of the offsets within one
// period, one that shows the most of the motif, and of those the one that leaves the most even margins
// between the painted pixels and the edges.
QBrush centred(QBrush brush, const QRect& box, int period)
{
    int bestShift = 0;
    std::pair<int, int> best(-1, -1);
    for (int shift = 0; shift < period; ++shift) {
        brush.setTransform(QTransform::fromTranslate(box.left() + shift, box.top() + shift));
        QImage probe = blank(box.right() + 1);
        QPainter(&probe).fillRect(box, brush);
        int top = box.bottom(), bottom = box.top(), left = box.right(), right = box.left(), painted = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (qAlpha(probe.pixel(x, y)) >= 128) {
                    ++painted;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        const int margin = std::min(top - box.top(), box.bottom() - bottom) +
                           std::min(left - box.left(), box.right() - right);
        if (std::make_pair(painted, margin) > best) {
            best = {painted, margin};
            bestShift = shift;
        }
    }
    brush.setTransform(QTransform::fromTranslate(box.left() + bestShift, box.top() + bestShift));
    return brush;
}

std::optional<QBrush> brushFor(const QString& styleName, const QString& motifName, const Swatch& swatch)
{
    bool known = false;
    const auto style = static_cast<Qt::BrushStyle>(
        QMetaEnum::fromType<Qt::BrushStyle>().keyToValue(styleName.toLatin1().constData(), &known));
    if (!known)
        return std::nullopt;
    if (style == Qt::TexturePattern) {
        const auto tile = motif(motifName, swatch);
        if (!tile)
            return std::nullopt;
        return centred(QBrush(*tile), swatch.box, tile->width());
    }
    if (style == Qt::LinearGradientPattern) {
        QLinearGradient gradient(swatch.box.topLeft(), swatch.box.bottomRight());
        gradient.setColorAt(0, kForeground);
        gradient.setColorAt(1, QColor(kForeground.red(), kForeground.green(), kForeground.blue(), 0));
        return QBrush(gradient);
    }
    if (style == Qt::RadialGradientPattern || style == Qt::ConicalGradientPattern || !motifName.isEmpty())
        return std::nullopt;
    // Qt's line and dot patterns repeat every eight device pixels, as they do where the brush paints.
    return centred(QBrush(kForeground, style), swatch.box, 8);
}

std::optional<QImage> paintBrush(const QString& style, const QString& motifName, int size)
{
    const Swatch swatch(size);
    const auto brush = brushFor(style, motifName, swatch);
    if (!brush)
        return std::nullopt;
    QImage image = blank(size);
    QPainter painter(&image);
    painter.fillRect(swatch.box, *brush);
    // What fills nothing shows as an empty frame struck through.
    if (brush->style() == Qt::NoBrush) {
        frame(painter, swatch);
        strike(painter, swatch);
    }
    return image;
}

std::optional<QImage> paintPen(const QString& styleName, const QString& shape, int size)
{
    bool known = false;
    const auto style = static_cast<Qt::PenStyle>(
        QMetaEnum::fromType<Qt::PenStyle>().keyToValue(styleName.toLatin1().constData(), &known));
    if (!known || style == Qt::CustomDashLine || (!shape.isEmpty() && shape != "outline"))
        return std::nullopt;
    const Swatch swatch(size);
    QImage image = blank(size);
    QPainter painter(&image);
    if (shape.isEmpty()) {
        // A line across, dashed as the pen dashes it. The dashes are as long as a few widths of the pen:
        // a thin pen shows the whole pattern within the swatch.
        QPen pen(kForeground, swatch.unit, style, Qt::FlatCap);
        painter.setPen(pen);
        const qreal y = size / 2.0 + swatch.unit / 2.0;
        painter.drawLine(QPointF(swatch.inset / 2.0, y), QPointF(size - swatch.inset / 2.0, y));
        return image;
    }
    // An outline: a shape filled faintly, its edge drawn with the pen (or left out with no pen).
    painter.setBrush(QColor(kForeground.red(), kForeground.green(), kForeground.blue(), 90));
    const int width = 2 * swatch.unit;
    painter.setPen(style == Qt::NoPen ? QPen(Qt::NoPen)
                                      : QPen(kForeground, width, style, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(QRectF(swatch.box).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0));
    if (style == Qt::NoPen)
        strike(painter, swatch);
    return image;
}

std::optional<Failure> addPainted(Bundle& bundle, const QString& name, const QString& kind,
                                  const QString& spec)
{
    const QString style = spec.section('/', 0, 0);
    const QString detail = spec.section('/', 1);
    auto paint = [&](int size) {
        return kind == "brush" ? paintBrush(style, detail, size) : paintPen(style, detail, size);
    };
    const auto design = paint(kDesignSize);
    if (!design)
        return Failure{"no " + kind + " picture \"" + spec + "\""};
    bool ok = bundle.addImage(name, *design) &&
              bundle.addImage(IconBundle::doubleSizeName(name), *paint(2 * kDesignSize));
    for (int size : IconBundle::DrawnSizes)
        ok = ok && bundle.addImage(IconBundle::sizedName(name, size), *paint(size));
    return ok ? std::nullopt : std::optional<Failure>(Failure{"could not write the files of " + name});
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: zavrek-draw-icons <table> <breeze-dark folder> <own pictures folder> "
                             "<output folder>\n");
        return 2;
    }
    const QString tablePath = QString::fromLocal8Bit(argv[1]);
    const QString breeze = QString::fromLocal8Bit(argv[2]);
    const QString own = QString::fromLocal8Bit(argv[3]);
    QFile table(tablePath);
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "zavrek-draw-icons: cannot read %s\n", argv[1]);
        return 1;
    }
    Bundle bundle(QString::fromLocal8Bit(argv[4]));
    QStringList seen;
    int number = 0;
    int failures = 0;
    QTextStream lines(&table);
    while (!lines.atEnd()) {
        ++number;
        const QString line = lines.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList fields = line.split(QRegularExpression("\\s+"));
        const QString name = fields.value(0);
        const QString source = fields.value(1);
        const QString kind = source.section(':', 0, 0);
        const QString spec = source.section(':', 1);
        std::optional<Failure> failure;
        if (fields.size() != 2 || spec.isEmpty())
            failure = Failure{"a line is a resource name and its picture"};
        else if (seen.contains(name))
            failure = Failure{name + " is named twice"};
        else if (kind == "breeze")
            failure = addVector(bundle, name, breeze + "/" + spec + ".svg");
        else if (kind == "own")
            failure = addVector(bundle, name, own + "/" + spec + ".svg");
        else if (kind == "brush" || kind == "pen")
            failure = addPainted(bundle, name, kind, spec);
        else
            failure = Failure{"unknown kind of picture \"" + kind + "\""};
        seen.append(name);
        if (failure) {
            std::fprintf(stderr, "%s:%d: %s\n", argv[1], number, qPrintable(failure->reason));
            ++failures;
        }
    }
    if (failures != 0)
        return 1;
    if (!bundle.writeList()) {
        std::fprintf(stderr, "zavrek-draw-icons: could not write below %s\n", argv[4]);
        return 1;
    }
    return 0;
}
