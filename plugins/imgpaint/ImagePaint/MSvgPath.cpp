#include "ImagePaint/MSvgPath.h"

#include <QFile>
#include <QXmlStreamReader>

#include <cmath>
#include <vector>

namespace NImage {

namespace {

constexpr double kSvgPi = 3.14159265358979323846;

// Reads the numbers and flags of path data one at a time.
class PathDataScanner
{
public:
    explicit PathDataScanner(const QString& text) : m_text(text) {}

    void skipSeparators()
    {
        while (m_at < m_text.size() && (m_text[m_at].isSpace() || m_text[m_at] == QLatin1Char(',')))
            ++m_at;
    }
    bool atEnd()
    {
        skipSeparators();
        return m_at >= m_text.size();
    }
    bool atCommand()
    {
        skipSeparators();
        return m_at < m_text.size() && m_text[m_at].isLetter() && m_text[m_at] != QLatin1Char('e') &&
               m_text[m_at] != QLatin1Char('E');
    }
    QChar takeCommand() { return m_text[m_at++]; }
    bool number(double& value)
    {
        skipSeparators();
        const int start = m_at;
        if (m_at < m_text.size() && (m_text[m_at] == QLatin1Char('+') || m_text[m_at] == QLatin1Char('-')))
            ++m_at;
        bool digits = false;
        while (m_at < m_text.size() && m_text[m_at].isDigit()) {
            ++m_at;
            digits = true;
        }
        if (m_at < m_text.size() && m_text[m_at] == QLatin1Char('.')) {
            ++m_at;
            while (m_at < m_text.size() && m_text[m_at].isDigit()) {
                ++m_at;
                digits = true;
            }
        }
        if (digits && m_at < m_text.size() &&
            (m_text[m_at] == QLatin1Char('e') || m_text[m_at] == QLatin1Char('E'))) {
            int exponent = m_at + 1;
            if (exponent < m_text.size() &&
                (m_text[exponent] == QLatin1Char('+') || m_text[exponent] == QLatin1Char('-')))
                ++exponent;
            if (exponent < m_text.size() && m_text[exponent].isDigit()) {
                m_at = exponent;
                while (m_at < m_text.size() && m_text[m_at].isDigit())
                    ++m_at;
            }
        }
        if (!digits) {
            m_at = start;
            return false;
        }
        bool ok = false;
        value = m_text.mid(start, m_at - start).toDouble(&ok);
        return ok && std::isfinite(value);
    }
    // Arc flags may stand without separators ("a1 1 0 01 5 5").
    bool flag(bool& value)
    {
        skipSeparators();
        if (m_at < m_text.size() && (m_text[m_at] == QLatin1Char('0') || m_text[m_at] == QLatin1Char('1'))) {
            value = m_text[m_at++] == QLatin1Char('1');
            return true;
        }
        return false;
    }

private:
    const QString& m_text;
    int m_at = 0;
};

// The elliptical arc from the current point to end, as cubic curves (the centre parameterisation of the
// SVG arc).
void arcTo(QPainterPath& path, double rx, double ry, double rotation, bool large, bool sweep,
           const QPointF& end)
{
    const QPointF start = path.currentPosition();
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0.0 || ry == 0.0 || start == end) {
        path.lineTo(end);
        return;
    }
    const double phi = rotation * kSvgPi / 180.0;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    const double dx = (start.x() - end.x()) / 2.0;
    const double dy = (start.y() - end.y()) / 2.0;
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1.0) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    double factor = denominator > 0.0 ? std::sqrt(std::max(0.0, numerator / denominator)) : 0.0;
    if (large == sweep)
        factor = -factor;
    const double cx1 = factor * rx * y1 / ry;
    const double cy1 = -factor * ry * x1 / rx;
    const double cx = cosPhi * cx1 - sinPhi * cy1 + (start.x() + end.x()) / 2.0;
    const double cy = sinPhi * cx1 + cosPhi * cy1 + (start.y() + end.y()) / 2.0;
    auto angleOf = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double theta = angleOf(1.0, 0.0, (x1 - cx1) / rx, (y1 - cy1) / ry);
    double delta = angleOf((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
    if (!sweep && delta > 0.0)
        delta -= 2.0 * kSvgPi;
    else if (sweep && delta < 0.0)
        delta += 2.0 * kSvgPi;
    const int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / (kSvgPi / 2.0))));
    const double step = delta / segments;
    const double handle = 4.0 / 3.0 * std::tan(step / 4.0);
    auto pointAt = [&](double angle, double along) {
        const double ex = rx * (std::cos(angle) - along * std::sin(angle));
        const double ey = ry * (std::sin(angle) + along * std::cos(angle));
        return QPointF(cosPhi * ex - sinPhi * ey + cx, sinPhi * ex + cosPhi * ey + cy);
    };
    for (int i = 0; i < segments; ++i) {
        const double a0 = theta + i * step;
        const double a1 = a0 + step;
        path.cubicTo(pointAt(a0, handle), pointAt(a1, -handle), i + 1 == segments ? end : pointAt(a1, 0.0));
    }
}

} // namespace

void MSvgPath::addPathData(QPainterPath& path, const QString& data)
{
    PathDataScanner scan(data);
    QChar command;
    QPointF lastControl;
    QChar lastCommand;
    QPointF subpathStart = path.currentPosition();
    while (!scan.atEnd()) {
        if (scan.atCommand())
            command = scan.takeCommand();
        else if (command.isNull())
            return;
        const bool relative = command.isLower();
        const QChar upper = command.toUpper();
        const QPointF origin = relative ? path.currentPosition() : QPointF(0.0, 0.0);
        double v[7];
        auto take = [&](int count) {
            for (int i = 0; i < count; ++i)
                if (!scan.number(v[i]))
                    return false;
            return true;
        };
        const QPointF current = path.currentPosition();
        if (upper == QLatin1Char('Z')) {
            path.closeSubpath();
            path.moveTo(subpathStart);
            lastCommand = upper;
            command = QChar();
            continue;
        }
        if (upper == QLatin1Char('M')) {
            if (!take(2))
                return;
            subpathStart = origin + QPointF(v[0], v[1]);
            path.moveTo(subpathStart);
            // Further pairs after a move are lines.
            command = relative ? QLatin1Char('l') : QLatin1Char('L');
        } else if (upper == QLatin1Char('L')) {
            if (!take(2))
                return;
            path.lineTo(origin + QPointF(v[0], v[1]));
        } else if (upper == QLatin1Char('H')) {
            if (!take(1))
                return;
            path.lineTo(relative ? current.x() + v[0] : v[0], current.y());
        } else if (upper == QLatin1Char('V')) {
            if (!take(1))
                return;
            path.lineTo(current.x(), relative ? current.y() + v[0] : v[0]);
        } else if (upper == QLatin1Char('C')) {
            if (!take(6))
                return;
            lastControl = origin + QPointF(v[2], v[3]);
            path.cubicTo(origin + QPointF(v[0], v[1]), lastControl, origin + QPointF(v[4], v[5]));
        } else if (upper == QLatin1Char('S')) {
            if (!take(4))
                return;
            const QPointF first = (lastCommand == QLatin1Char('C') || lastCommand == QLatin1Char('S'))
                                      ? 2.0 * current - lastControl
                                      : current;
            lastControl = origin + QPointF(v[0], v[1]);
            path.cubicTo(first, lastControl, origin + QPointF(v[2], v[3]));
        } else if (upper == QLatin1Char('Q')) {
            if (!take(4))
                return;
            lastControl = origin + QPointF(v[0], v[1]);
            path.quadTo(lastControl, origin + QPointF(v[2], v[3]));
        } else if (upper == QLatin1Char('T')) {
            if (!take(2))
                return;
            lastControl = (lastCommand == QLatin1Char('Q') || lastCommand == QLatin1Char('T'))
                              ? 2.0 * current - lastControl
                              : current;
            path.quadTo(lastControl, origin + QPointF(v[0], v[1]));
        } else if (upper == QLatin1Char('A')) {
            bool large = false;
            bool sweep = false;
            if (!take(3) || !scan.flag(large) || !scan.flag(sweep) || !scan.number(v[3]) ||
                !scan.number(v[4]))
                return;
            arcTo(path, v[0], v[1], v[2], large, sweep, origin + QPointF(v[3], v[4]));
        } else {
            return;
        }
        lastCommand = upper;
    }
}

QPainterPath MSvgPath::readPathFile(const QString& fileName, int)
{
    QPainterPath path;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaximumFileSize)
        return path;
    QXmlStreamReader reader(file.readAll());
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("path"))
            addPathData(path, reader.attributes().value(QLatin1String("d")).toString());
    }
    return path;
}

} // namespace NImage
