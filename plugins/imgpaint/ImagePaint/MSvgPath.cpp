#include "ImagePaint/MSvgPath.h"

#include "Core/XmlEntities.h"

#include <QFile>
#include <QFileInfo>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace NImage {

namespace {

constexpr double kSvgPi = 3.14159265358979323846;

bool isSvgDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

using Reading = MSvgPath::MSvgPathCallback::Reading;

bool isSvgSign(QChar c, Reading reading)
{
    return c == QLatin1Char('-') || (reading == Reading::Drawing && c == QLatin1Char('+'));
}

bool isSvgExponent(QChar c, Reading reading)
{
    return c == QLatin1Char('e') || (reading == Reading::Drawing && c == QLatin1Char('E'));
}

bool startsSvgNumber(QChar c, Reading reading)
{
    return isSvgDigit(c) || isSvgSign(c, reading) || c == QLatin1Char('.');
}

// A run of the characters a number is made of: digits and the exponent's letter, with its sign.
void takeSvgNumberRun(const QString& text, qsizetype& position, Reading reading)
{
    while (position < text.size()) {
        const QChar c = text[position];
        if (isSvgDigit(c) || isSvgExponent(c, reading) ||
            (isSvgSign(c, reading) && position > 0 && isSvgExponent(text[position - 1], reading)))
            ++position;
        else
            break;
    }
}

QString svgQuoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString handlingError(const QString& why)
{
    return QStringLiteral("SVG handling error : ") + svgQuoted(why);
}

QString outOfRangeWarning()
{
    return handlingError(QStringLiteral("a coordinate is out of the range of numbers"));
}

// The warning for a text that is not read because its entities would grow it beyond what the largest file
// read holds: the XML reader bounds each reference, not their sum, and would make the whole of it before
// the drawing is seen. None for a text within the bound.
QString entitiesWarning(const QByteArray& data)
{
    const uint64_t bound = NCore::xmlEntityExpansionBound(data.constData(), static_cast<size_t>(data.size()));
    if (bound <= static_cast<uint64_t>(MSvgPath::MaximumFileSize))
        return QString();
    return handlingError(
        QStringLiteral("its entities expand to more than %1 characters").arg(MSvgPath::MaximumFileSize));
}

// The elliptical arc from start to end, as cubic curves (the centre parameterisation of the SVG arc).
void svgArcTo(QPainterPath& path, const QPointF& start, double rx, double ry, double rotation, bool large,
              bool sweep, const QPointF& end)
{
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
    // Finite ends and radii give a finite angle; should they not, the arc is drawn as its chord.
    if (!std::isfinite(delta) || !std::isfinite(cx) || !std::isfinite(cy)) {
        path.lineTo(end);
        return;
    }
    // At most a full turn: four quarters.
    const int segments = std::clamp(static_cast<int>(std::ceil(std::fabs(delta) / (kSvgPi / 2.0))), 1, 4);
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

bool MSvgPath::MSvgPathCallback::startElement(QStringView, QStringView, QStringView qualifiedName,
                                              const QXmlStreamAttributes& attributes)
{
    if (m_refused)
        return false;
    if (qualifiedName != QLatin1String("path"))
        return true;
    m_metPath = true;
    m_failureTold = false;
    // A coordinate out of range is the whole reason, in the words the vector object refuses a drawing with.
    if (!parsePathData(attributes.value(QLatin1String("d")).toString()) && !m_refused && !m_failureTold)
        warn(handlingError(QStringLiteral("path data parsing error")));
    return !m_refused;
}

bool MSvgPath::MSvgPathCallback::warning(const ParseProblem& problem)
{
    writeProblem("SVG handling warning on line", problem);
    return true;
}

bool MSvgPath::MSvgPathCallback::error(const ParseProblem& problem)
{
    writeProblem("SVG handling error on line", problem);
    return false;
}

bool MSvgPath::MSvgPathCallback::fatalError(const ParseProblem& problem)
{
    writeProblem("SVG handling fatal error on line", problem);
    return false;
}

void MSvgPath::MSvgPathCallback::warn(const QString& text)
{
    if (m_warnings >= MaximumWarnings)
        return;
    ++m_warnings;
    m_log.addWarning(text.toStdString());
}

void MSvgPath::MSvgPathCallback::writeProblem(const char* heading, const ParseProblem& problem)
{
    m_log.addWarning(std::string(heading) + " " + std::to_string(problem.line) + " , column " +
                     std::to_string(problem.column) + " : " + problem.message.toStdString());
}

bool MSvgPath::MSvgPathCallback::inRange(std::initializer_list<float> values)
{
    // A number of the command that was refused as it was read moves no point either.
    if (m_outOfRange)
        return false;
    for (const float value : values)
        if (!std::isfinite(value)) {
            m_outOfRange = true;
            return false;
        }
    return true;
}

bool MSvgPath::MSvgPathCallback::parsePathData(const QString& data)
{
    if (m_refused)
        return false;
    QPainterPath path;
    QString text = data;
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    QChar last;
    qsizetype position = 0;
    // What the commands drew is checked after each: a number out of range fails the element, and points
    // past the bound refuse the file.
    auto drawn = [&]() {
        if (m_outOfRange) {
            m_outOfRange = false;
            m_wentOutOfRange = true;
            m_failureTold = true;
            warn(outOfRangeWarning());
            return false;
        }
        if (m_reading == Reading::Outline && m_path.elementCount() + path.elementCount() > MaximumPoints) {
            m_refused = true;
            m_path = QPainterPath();
            m_log.addWarning("SVG handling error : \"the path holds more than " +
                             std::to_string(MaximumPoints) + " points, too many to draw\"");
            return false;
        }
        return true;
    };
    while (position < text.size()) {
        const QChar c = text[position++];
        if (c.isSpace())
            continue;
        // The first move of an element starts its path: a relative one counts from the origin.
        const QChar command = last.isNull() && c == QLatin1Char('m') ? QChar(QLatin1Char('M')) : c;
        if (parsePathCommand(text, position, command, last, path)) {
            last = c;
            if (!drawn())
                return false;
            continue;
        }
        if (!startsSvgNumber(c, m_reading)) {
            warn(QStringLiteral("SVG error : ") +
                 svgQuoted(QStringLiteral("unknown `") + c + QStringLiteral("' path command")));
            return false;
        }
        // Numbers without a letter repeat the last command; a move goes on as lines.
        --position;
        QChar repeated = last;
        if (last == QLatin1Char('M'))
            repeated = QLatin1Char('L');
        else if (last == QLatin1Char('m'))
            repeated = QLatin1Char('l');
        if (last == QLatin1Char('Z') || last == QLatin1Char('z')) {
            warn(QStringLiteral("SVG handling error : ") +
                 svgQuoted(QStringLiteral("extra parameters after close path command")));
            return false;
        }
        if (last.isNull()) {
            warn(QStringLiteral("SVG error : ") +
                 svgQuoted(QStringLiteral("invalid last command before character") + c));
            return false;
        }
        parsePathCommand(text, position, repeated, repeated, path);
        if (!drawn())
            return false;
    }
    m_path.addPath(path);
    return true;
}

float MSvgPath::MSvgPathCallback::readNumber(const QString& text, qsizetype& position)
{
    while (position < text.size() && text[position].isSpace())
        ++position;
    const qsizetype start = position;
    if (position < text.size() && isSvgSign(text[position], m_reading))
        ++position;
    takeSvgNumberRun(text, position, m_reading);
    if (position < text.size() && text[position] == QLatin1Char('.')) {
        ++position;
        takeSvgNumberRun(text, position, m_reading);
    }
    bool ok = false;
    const float value = QStringView(text).mid(start, position - start).toFloat(&ok);
    // A number too large for the coordinates (Qt answers an infinity for it) fails its element rather
    // than reading as 0; one too small to tell from 0 is 0.
    if (!ok && std::isinf(value))
        m_outOfRange = true;
    return ok && std::isfinite(value) ? value : 0.0f;
}

bool MSvgPath::MSvgPathCallback::numbersInRange(const QString& text)
{
    qsizetype position = 0;
    while (position < text.size()) {
        if (!startsSvgNumber(text[position], m_reading)) {
            ++position;
            continue;
        }
        const qsizetype start = position;
        (void)readNumber(text, position);
        if (m_outOfRange) {
            m_outOfRange = false;
            m_wentOutOfRange = true;
            return false;
        }
        // A lone sign or point is no number: it is passed over.
        if (position == start)
            ++position;
    }
    return true;
}

bool MSvgPath::MSvgPathCallback::readFlag(const QString& text, qsizetype& position)
{
    while (position < text.size() && text[position].isSpace())
        ++position;
    if (position < text.size() && (text[position] == QLatin1Char('0') || text[position] == QLatin1Char('1')))
        return text[position++] == QLatin1Char('1');
    return readNumber(text, position) != 0.0f;
}

void MSvgPath::MSvgPathCallback::lineTo(QPainterPath& path, float x, float y)
{
    if (!inRange({x, y}))
        return;
    path.lineTo(x, y);
    m_x = x;
    m_y = y;
}

void MSvgPath::MSvgPathCallback::cubicTo(QPainterPath& path, float x1, float y1, float x2, float y2, float x,
                                         float y)
{
    if (!inRange({x1, y1, x2, y2, x, y}))
        return;
    path.cubicTo(x1, y1, x2, y2, x, y);
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    m_x = x;
    m_y = y;
}

void MSvgPath::MSvgPathCallback::quadTo(QPainterPath& path, float x1, float y1, float x, float y)
{
    if (!inRange({x1, y1, x, y}))
        return;
    path.quadTo(x1, y1, x, y);
    m_x1 = x1;
    m_y1 = y1;
    m_x = x;
    m_y = y;
}

bool MSvgPath::MSvgPathCallback::parsePathCommand(const QString& text, qsizetype& position, QChar command,
                                                  QChar previous, QPainterPath& path)
{
    const bool relative = command.isLower();
    // Relative coordinates count from the current point as it stood when the command began.
    const float ox = relative ? m_x : 0.0f;
    const float oy = relative ? m_y : 0.0f;
    // Read one after the other: the order of a call's arguments is not the order of the text.
    auto point = [&](float& x, float& y) {
        x = ox + readNumber(text, position);
        y = oy + readNumber(text, position);
    };
    auto previousIs = [&](char a, char b) {
        return previous.toUpper() == QLatin1Char(a) || previous.toUpper() == QLatin1Char(b);
    };
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f, x = 0.0f, y = 0.0f;
    switch (command.toLatin1()) {
    case 'M':
    case 'm':
        point(x, y);
        if (!inRange({x, y}))
            return true;
        path.moveTo(x, y);
        m_x = x;
        m_y = y;
        return true;
    case 'L':
    case 'l':
        point(x, y);
        lineTo(path, x, y);
        return true;
    case 'H':
    case 'h':
        lineTo(path, ox + readNumber(text, position), m_y);
        return true;
    case 'V':
    case 'v':
        lineTo(path, m_x, oy + readNumber(text, position));
        return true;
    case 'C':
    case 'c':
        point(x1, y1);
        point(x2, y2);
        point(x, y);
        cubicTo(path, x1, y1, x2, y2, x, y);
        return true;
    case 'S':
    case 's': {
        const bool smooth = previousIs('C', 'S');
        point(x2, y2);
        point(x, y);
        cubicTo(path, smooth ? 2.0f * m_x - m_x2 : m_x, smooth ? 2.0f * m_y - m_y2 : m_y, x2, y2, x, y);
        return true;
    }
    case 'Q':
    case 'q':
        point(x1, y1);
        point(x, y);
        quadTo(path, x1, y1, x, y);
        return true;
    case 'T':
    case 't': {
        const bool smooth = previousIs('Q', 'T');
        point(x, y);
        quadTo(path, smooth ? 2.0f * m_x - m_x1 : m_x, smooth ? 2.0f * m_y - m_y1 : m_y, x, y);
        return true;
    }
    case 'A':
    case 'a': {
        const float rx = readNumber(text, position);
        const float ry = readNumber(text, position);
        const float rotation = readNumber(text, position);
        const bool large = readFlag(text, position);
        const bool sweep = readFlag(text, position);
        point(x, y);
        if (!inRange({x, y}))
            return true;
        svgArcTo(path, QPointF(m_x, m_y), rx, ry, rotation, large, sweep, QPointF(x, y));
        m_x = x;
        m_y = y;
        return true;
    }
    case 'Z':
    case 'z':
        // The next command goes on from where the closed outline began, as every drawing program writes
        // its relative data; counting on from the last point would shift every later subpath, the holes of
        // a shape among them.
        if (!path.isEmpty()) {
            path.closeSubpath();
            m_x = static_cast<float>(path.currentPosition().x());
            m_y = static_cast<float>(path.currentPosition().y());
        }
        return true;
    default:
        return false;
    }
}

namespace {

void tellReaderProblem(const QXmlStreamReader& reader, MSvgPath::MSvgPathCallback& handler)
{
    const MSvgPath::ParseProblem problem{reader.lineNumber(), reader.columnNumber(), reader.errorString()};
    // Faults of well-formedness are fatal in XML: nothing after them can be read.
    if (reader.error() == QXmlStreamReader::NotWellFormedError ||
        reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        handler.fatalError(problem);
    else
        handler.error(problem);
}

// The attributes whose numbers place or size what a drawing draws, beside the path data.
bool holdsGeometry(QStringView name)
{
    static const char* const names[] = {"points",
                                        "transform",
                                        "gradientTransform",
                                        "patternTransform",
                                        "viewBox",
                                        "x",
                                        "y",
                                        "x1",
                                        "y1",
                                        "x2",
                                        "y2",
                                        "cx",
                                        "cy",
                                        "r",
                                        "rx",
                                        "ry",
                                        "fx",
                                        "fy",
                                        "width",
                                        "height",
                                        "stroke-width"};
    for (const char* known : names)
        if (name == QLatin1String(known))
            return true;
    return false;
}

} // namespace

QPainterPath MSvgPath::readPathData(const QByteArray& data)
{
    m_log.clear();
    MSvgPathCallback handler;
    if (data.size() > MaximumFileSize)
        return QPainterPath();
    if (const QString refused = entitiesWarning(data); !refused.isEmpty()) {
        m_log.addWarning(refused.toStdString());
        return QPainterPath();
    }
    QXmlStreamReader reader(data);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            !handler.startElement(reader.namespaceUri(), reader.name(), reader.qualifiedName(),
                                  reader.attributes()))
            break;
    }
    if (reader.hasError() && !handler.isRefused())
        tellReaderProblem(reader, handler);
    m_log.append(handler.messages());
    // Only path elements make a shape: a drawing of circles or groups alone would make none without a word.
    if (!handler.metPathElement() && m_log.empty())
        m_log.addWarning(handlingError(QStringLiteral("the drawing holds no path element to make a shape of"))
                             .toStdString());
    return handler.getPath();
}

bool MSvgPath::checkDrawingNumbers(const QByteArray& data, const QString& fileName)
{
    m_log.clear();
    if (const QString refused = entitiesWarning(data); !refused.isEmpty()) {
        m_log.addWarning(refused.toStdString());
        nameMessages(fileName);
        return false;
    }
    // The path data's own faults are the renderer's to meet: only a number out of range is told.
    MSvgPathCallback numbers(MSvgPathCallback::Reading::Drawing);
    QXmlStreamReader reader(data);
    while (!numbers.wentOutOfRange() && !reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        for (const QXmlStreamAttribute& attribute : reader.attributes()) {
            const QStringView name = attribute.qualifiedName();
            if (name == QLatin1String("d"))
                (void)numbers.parsePathData(attribute.value().toString());
            else if (holdsGeometry(name))
                (void)numbers.numbersInRange(attribute.value().toString());
            if (numbers.wentOutOfRange())
                break;
        }
    }
    const bool inRange = !numbers.wentOutOfRange();
    if (!inRange) {
        m_log.addWarning(outOfRangeWarning().toStdString());
    } else if (reader.hasError()) {
        MSvgPathCallback problems;
        tellReaderProblem(reader, problems);
        m_log.append(problems.messages());
    }
    nameMessages(fileName);
    return inRange;
}

namespace {

// Reads the bytes of a regular file of at most the largest size through the file, which stays open; why it
// cannot, or nothing.
QString readRegularFile(QFile& file, QByteArray& data)
{
    data.clear();
    // Only regular files: a device or a pipe could be read without end.
    if (!QFileInfo(file.fileName()).isFile())
        return QStringLiteral("the file is no regular file");
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the file cannot be opened: ") + file.errorString();
    QByteArray read = file.read(MSvgPath::MaximumFileSize + 1);
    if (read.size() > MSvgPath::MaximumFileSize)
        return QStringLiteral("the file is larger than %1 MiB").arg(MSvgPath::MaximumFileSize >> 20);
    data = std::move(read);
    return QString();
}

// The bytes of a drawing, as readRegularFile reads them; a compressed drawing is not read, as its numbers
// could only be checked once inflated.
QString readDrawingFile(QFile& file, QByteArray& data)
{
    const QString unread = readRegularFile(file, data);
    if (!unread.isEmpty())
        return unread;
    if (!data.startsWith("\x1f\x8b"))
        return QString();
    data.clear();
    return QStringLiteral("the drawing is compressed");
}

} // namespace

bool MSvgPath::readFileData(const QString& fileName, QByteArray& data)
{
    QFile file(fileName);
    return readRegularFile(file, data).isEmpty();
}

bool MSvgPath::loadDrawing(const QString& fileName, QSvgRenderer& renderer)
{
    m_log.clear();
    if (!QFileInfo::exists(fileName))
        return false;
    QFile file(fileName);
    QByteArray data;
    if (const QString unread = readDrawingFile(file, data); !unread.isEmpty()) {
        m_log.addWarning(handlingError(unread).toStdString());
    } else if (checkDrawingNumbers(data)) {
        // The renderer reads the file the check read through its handle, not the bytes: a drawing read from
        // bytes looks for the pictures it refers to in the working folder rather than beside it.
        QXmlStreamReader xml;
        if (file.seek(0)) {
            xml.setDevice(&file);
            if (renderer.load(&xml)) {
                m_log.clear();
                return true;
            }
        }
        if (m_log.empty())
            m_log.addWarning(handlingError(QStringLiteral("the file holds no SVG drawing")).toStdString());
    }
    nameMessages(fileName);
    return false;
}

void MSvgPath::nameMessages(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    NCore::MessageLog named;
    const std::string prefix = "\"" + fileName.toStdString() + "\": ";
    for (const auto& message : m_log.all())
        named.add(message.severity, prefix + message.text);
    m_log = std::move(named);
}

QPainterPath MSvgPath::readPathFile(const QString& fileName, int)
{
    m_log.clear();
    if (!QFileInfo::exists(fileName))
        return QPainterPath();
    QFile file(fileName);
    QByteArray data;
    QPainterPath path;
    if (const QString unread = readDrawingFile(file, data); !unread.isEmpty())
        m_log.addWarning(handlingError(unread).toStdString());
    else
        path = readPathData(data);
    nameMessages(fileName);
    return path;
}

} // namespace NImage
