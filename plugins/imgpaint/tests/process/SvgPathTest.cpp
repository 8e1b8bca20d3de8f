// The SVG path reader on path data and on damaged and hostile files: the path it builds, the warnings it
// writes, where it stops, and that it never hangs or reads from outside the file.

#include "PaintTestSupport.h"

#include "ImagePaint/MSvgPath.h"

#include <gtest/gtest.h>

#include <QSvgRenderer>
#include <QtGlobal>

#include <cmath>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

using namespace NImage;
using namespace PaintTest;

namespace {

// What reaches Qt's own warning stream while it lives: the reader says nothing there, and Qt has nothing to
// say of the paths it builds.
class QtWarnings
{
public:
    QtWarnings() : m_previous(qInstallMessageHandler(&QtWarnings::record)) { s_lines = &m_lines; }
    ~QtWarnings()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;

    std::vector<std::string> take() { return std::exchange(m_lines, {}); }

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg && s_lines)
            s_lines->push_back(text.toStdString());
    }

    static inline std::vector<std::string>* s_lines = nullptr;
    std::vector<std::string> m_lines;
    QtMessageHandler m_previous;
};

std::vector<std::string> warningsOf(const NCore::MessageLog& log)
{
    return log.texts(NCore::MessageLog::Severity::Warning);
}

const std::string kElementFailed = "SVG handling error : \"path data parsing error\"";
const std::string kOutOfRange = "SVG handling error : \"a coordinate is out of the range of numbers\"";
const std::string kNoPath = "SVG handling error : \"the drawing holds no path element to make a shape of\"";
const std::string kTooManyPoints = "SVG handling error : \"the path holds more than " +
                                   std::to_string(MSvgPath::MaximumPoints) + " points, too many to draw\"";

::testing::AssertionResult samePath(const QPainterPath& actual, const QPainterPath& expected)
{
    if (actual.elementCount() != expected.elementCount())
        return ::testing::AssertionFailure()
               << actual.elementCount() << " elements, not " << expected.elementCount();
    for (int i = 0; i < actual.elementCount(); ++i) {
        const QPainterPath::Element a = actual.elementAt(i);
        const QPainterPath::Element e = expected.elementAt(i);
        if (a.type != e.type || std::abs(a.x - e.x) > 1e-4 || std::abs(a.y - e.y) > 1e-4)
            return ::testing::AssertionFailure()
                   << "element " << i << " is " << a.type << " (" << a.x << ", " << a.y << "), not " << e.type
                   << " (" << e.x << ", " << e.y << ")";
    }
    return ::testing::AssertionSuccess();
}

// Subpaths of one line each, from the first point of each pair to the second.
QPainterPath lines(std::initializer_list<std::pair<QPointF, QPointF>> ends)
{
    QPainterPath path;
    for (const auto& [from, to] : ends) {
        path.moveTo(from);
        path.lineTo(to);
    }
    return path;
}

std::string scratchFile(const std::string& name, const std::string& text)
{
    const std::string path = scratchPath(name);
    EXPECT_TRUE(writeText(path, text));
    return path;
}

struct FileRead
{
    QPainterPath path;
    // Without the name of the file, which every one of them starts with.
    std::vector<std::string> warnings;
};

FileRead readFile(const std::string& name, const std::string& text)
{
    const std::string file = scratchFile(name, text);
    MSvgPath reader;
    FileRead read{reader.readPathFile(QString::fromStdString(file)), {}};
    const std::string prefix = "\"" + file + "\": ";
    for (const std::string& warning : warningsOf(reader.messages())) {
        EXPECT_EQ(warning.compare(0, prefix.size(), prefix), 0) << warning;
        read.warnings.push_back(warning.substr(std::min(prefix.size(), warning.size())));
    }
    return read;
}

} // namespace

TEST(SvgPathReader, ReadsThePathDataOfAnElementCommandByCommand)
{
    using Build = std::function<void(QPainterPath&)>;
    struct Case
    {
        const char* data;
        Build expected;
        QPointF current;
    };
    const Case cases[] = {
        {"M 10,20 L 30 40 z",
         [](QPainterPath& p) {
             p.moveTo(10, 20);
             p.lineTo(30, 40);
             p.closeSubpath();
         },
         {10, 20}},
        // Numbers after a move go on as lines, relative after a relative move.
        {"M10 20 30 40 50 60",
         [](QPainterPath& p) {
             p.moveTo(10, 20);
             p.lineTo(30, 40);
             p.lineTo(50, 60);
         },
         {50, 60}},
        {"m 5 5 5 5",
         [](QPainterPath& p) {
             p.moveTo(5, 5);
             p.lineTo(10, 10);
         },
         {10, 10}},
        {"M 1 2 h 3 v 4 H 0 V 0",
         [](QPainterPath& p) {
             p.moveTo(1, 2);
             p.lineTo(4, 2);
             p.lineTo(4, 6);
             p.lineTo(0, 6);
             p.lineTo(0, 0);
         },
         {0, 0}},
        // A smooth cubic reflects the second control point of the cubic before it about the current point...
        {"M 0 0 C 10 0 20 10 20 20 S 30 40 40 40",
         [](QPainterPath& p) {
             p.moveTo(0, 0);
             p.cubicTo(10, 0, 20, 10, 20, 20);
             p.cubicTo(20, 30, 30, 40, 40, 40);
         },
         {40, 40}},
        // ...and starts at the current point after anything else.
        {"M 0 0 L 10 0 S 20 10 30 10",
         [](QPainterPath& p) {
             p.moveTo(0, 0);
             p.lineTo(10, 0);
             p.cubicTo(10, 0, 20, 10, 30, 10);
         },
         {30, 10}},
        {"m 1 1 c 1 0 2 1 2 2 s 1 2 2 2",
         [](QPainterPath& p) {
             p.moveTo(1, 1);
             p.cubicTo(2, 1, 3, 2, 3, 3);
             p.cubicTo(3, 4, 4, 5, 5, 5);
         },
         {5, 5}},
        {"M 0 0 Q 10 10 20 0 T 40 0",
         [](QPainterPath& p) {
             p.moveTo(0, 0);
             p.quadTo(10, 10, 20, 0);
             p.quadTo(30, -10, 40, 0);
         },
         {40, 0}},
        {"m 0 0 q 10 10 20 0 t 20 0 M 0 0 T 5 5",
         [](QPainterPath& p) {
             p.moveTo(0, 0);
             p.quadTo(10, 10, 20, 0);
             p.quadTo(30, -10, 40, 0);
             p.moveTo(0, 0);
             p.quadTo(0, 0, 5, 5);
         },
         {5, 5}},
        // After a close the next command goes on from where the closed outline began.
        {"M 0 0 L 10 0 L 10 10 z l 5 5",
         [](QPainterPath& p) {
             p.moveTo(0, 0);
             p.lineTo(10, 0);
             p.lineTo(10, 10);
             p.closeSubpath();
             p.lineTo(5, 5);
         },
         {5, 5}},
        // Numbers: signs as separators, exponents, leading points, a second point starting a new number.
        {"M10-20", nullptr, {10, -20}},
        {"M1e2 0", nullptr, {100, 0}},
        {"M 2e-1,0", nullptr, {0.2, 0}},
        {"M-.5 .5", nullptr, {-0.5, 0.5}},
        {"M1.5.5", nullptr, {1.5, 0.5}},
        // A number too small to tell from 0 is 0; the largest numbers are numbers.
        {"M 1e-50 3e38", nullptr, {0, 3e38f}},
        // Missing numbers read as 0.
        {"M 5", nullptr, {5, 0}},
        {"M 0 0 L 7",
         [](QPainterPath& p) {
             p.moveTo(0, 0);
             p.lineTo(7, 0);
         },
         {7, 0}},
        {"M 1 1 L 2 2 L",
         [](QPainterPath& p) {
             p.moveTo(1, 1);
             p.lineTo(2, 2);
             p.lineTo(0, 0);
         },
         {0, 0}},
        {"", nullptr, {0, 0}},
    };
    for (const auto& c : cases) {
        QtWarnings qt;
        MSvgPath::MSvgPathCallback reader;
        EXPECT_TRUE(reader.parsePathData(QString::fromLatin1(c.data))) << c.data;
        QPainterPath expected;
        if (c.expected)
            c.expected(expected);
        EXPECT_TRUE(samePath(reader.getPath(), expected)) << c.data;
        EXPECT_NEAR(reader.getCurrentPoint().x(), c.current.x(), 1e-5) << c.data;
        EXPECT_NEAR(reader.getCurrentPoint().y(), c.current.y(), 1e-5) << c.data;
        EXPECT_TRUE(reader.messages().empty()) << c.data;
        EXPECT_TRUE(qt.take().empty()) << c.data;
    }
}

TEST(SvgPathReader, ClosedOutlinesWithRelativeHolesAndArcsKeepTheirShape)
{
    // A square with a square hole, written as drawing programs write it: the hole relative to the corner.
    MSvgPath::MSvgPathCallback square;
    ASSERT_TRUE(square.parsePathData("M0 0 h10 v10 h-10 z m2 2 h6 v6 h-6 z"));
    EXPECT_TRUE(square.getPath().contains(QPointF(1, 1)));
    EXPECT_FALSE(square.getPath().contains(QPointF(5, 5))) << "the hole";
    EXPECT_EQ(square.getPath().boundingRect(), QRectF(0, 0, 10, 10));

    struct Case
    {
        const char* data;
        QRectF bounds;
    };
    const Case arcs[] = {
        {"M 0 0 A 5 5 0 0 1 10 0", {0, -5, 10, 5}},
        {"M 0 0 A 5 5 0 0 0 10 0", {0, 0, 10, 5}},
        // The flags may stand without separators, and numbers after an arc repeat it.
        {"M0 0a5 5 0 0110 0 5 5 0 0110 0", {0, -5, 20, 5}},
        // Radii too small for the two points are enlarged; no radius draws a line.
        {"M 0 0 A 1 1 0 0 1 10 0", {0, -5, 10, 5}},
        {"M 0 0 A 0 5 0 0 1 10 0", {0, 0, 10, 0}},
    };
    for (const auto& c : arcs) {
        MSvgPath::MSvgPathCallback reader;
        ASSERT_TRUE(reader.parsePathData(QString::fromLatin1(c.data))) << c.data;
        const QRectF bounds = reader.getPath().boundingRect();
        EXPECT_NEAR(bounds.left(), c.bounds.left(), 0.05) << c.data;
        EXPECT_NEAR(bounds.top(), c.bounds.top(), 0.05) << c.data;
        EXPECT_NEAR(bounds.width(), c.bounds.width(), 0.05) << c.data;
        EXPECT_NEAR(bounds.height(), c.bounds.height(), 0.05) << c.data;
    }
}

TEST(SvgPathReader, DamagedPathDataWarnsAndAddsNothing)
{
    struct Case
    {
        const char* data;
        std::string warning;
        QPointF current;
    };
    const Case cases[] = {
        {"M 10 20 z 5", "SVG handling error : \"extra parameters after close path command\"", {10, 20}},
        {"10 20", "SVG error : \"invalid last command before character1\"", {0, 0}},
        {"M+5 5", "SVG error : \"unknown `+' path command\"", {0, 0}},
        {"M1E2 0", "SVG error : \"unknown `E' path command\"", {1, 0}},
        // What the element had drawn before the fault is dropped, but not where it got to.
        {"M 0 0 L 10 10 X 50 50", "SVG error : \"unknown `X' path command\"", {10, 10}},
        // Relative numbers that add up past the range of numbers stop the element where it was in range,
        // before a curve or an arc could start from a point at infinity.
        {"M 3e38 0 l 3e38 0 a 5 5 0 0 1 10 10", kOutOfRange, {3e38f, 0}},
        {"M 0 -3e38 v -3e38", kOutOfRange, {0, -3e38f}},
        {"M 3e38 0 m 3e38 1", kOutOfRange, {3e38f, 0}},
        {"M 3e38 0 h 1 3e38", kOutOfRange, {3e38f, 0}},
        {"M 0 0 C 0 0 -3e38 0 3e38 0 S 0 0 0 0", kOutOfRange, {3e38f, 0}},
        {"M 0 0 Q 3e38 0 -3e38 0 t 1 1", kOutOfRange, {-3e38f, 0}},
        {"M 3e38 0 a 5 5 0 0 1 3e38 0", kOutOfRange, {3e38f, 0}},
        // A number beyond the range of numbers as it is written is refused where it stands, not read as 0:
        // in a move, a line, a curve's control point or an arc's radius.
        {"M 1e39 1e39 a 5 5 0 0 1 10 10 z", kOutOfRange, {0, 0}},
        {"M 10 10 L 1e400 5", kOutOfRange, {10, 10}},
        {"M 10 10 -1e39 5", kOutOfRange, {10, 10}},
        {"M 0 0 C 1e39 0 10 10 20 20", kOutOfRange, {0, 0}},
        {"M 0 0 A 1e39 5 0 0 1 10 10", kOutOfRange, {0, 0}},
    };
    for (const auto& c : cases) {
        QtWarnings qt;
        MSvgPath::MSvgPathCallback reader;
        EXPECT_FALSE(reader.parsePathData(QString::fromLatin1(c.data))) << c.data;
        EXPECT_TRUE(reader.getPath().isEmpty()) << c.data;
        EXPECT_EQ(reader.getCurrentPoint(), c.current) << c.data;
        EXPECT_EQ(warningsOf(reader.messages()), std::vector<std::string>{c.warning}) << c.data;
        EXPECT_TRUE(qt.take().empty()) << c.data;
    }
}

TEST(SvgPathReader, EveryElementStartsAtItsOwnFirstMove)
{
    // Drawing programs write each element's path with relative moves and lines, its first move counting from
    // the origin: the second square stands at (50, 10), not where the first one ended.
    const FileRead read = readFile("squares.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg">
  <path d="m 10,10 h 20 v 20 h -20 z"/>
  <path d="m 50,10 20,0 v 20 h -20 z m 5,5 h 10 v 10 h -10 z"/>
</svg>)svg");
    EXPECT_TRUE(read.warnings.empty());
    EXPECT_EQ(read.path.boundingRect(), QRectF(10, 10, 60, 20));
    for (const QPointF& inside : {QPointF(20, 20), QPointF(52, 20), QPointF(68, 28)})
        EXPECT_TRUE(read.path.contains(inside)) << inside.x() << ", " << inside.y();
    for (const QPointF& outside : {QPointF(40, 20), QPointF(60, 20), QPointF(75, 35)})
        EXPECT_FALSE(read.path.contains(outside)) << outside.x() << ", " << outside.y();

    // Only the first move: numbers after it are relative lines, and a later "m" counts from the point.
    MSvgPath::MSvgPathCallback reader;
    ASSERT_TRUE(reader.parsePathData("M 100 100 L 200 200"));
    ASSERT_TRUE(reader.parsePathData("m 10 10 5 5 m 1 1 l 1 1"));
    EXPECT_TRUE(samePath(reader.getPath(),
                         lines({{{100, 100}, {200, 200}}, {{10, 10}, {15, 15}}, {{16, 16}, {17, 17}}})));
}

TEST(SvgPathReader, AFileOfMorePointsThanAShapeMayHoldIsRefusedAsSoonAsItIsSeen)
{
    // The 64 KiB zigzag of 12000 lines that Qt takes seconds to fill, and the same lines spread over
    // elements: nothing of the file is kept, one warning says why, and the reading stops there (the damaged
    // element after the lines is never read to warn of).
    std::string spread = "<svg>";
    for (int i = 0; i < 12; ++i)
        spread += "<path d='" + zigzagPathData(1000) + "'/>";
    spread += "<path d='M0 0 X'/></svg>";
    struct Case
    {
        const char* name;
        std::string text;
    };
    const Case refused[] = {{"zigzag.svg", "<svg><path d='" + zigzagPathData(12000) + "'/></svg>"},
                            {"spread.svg", spread}};
    for (const auto& c : refused) {
        const FileRead read = readFile(c.name, c.text);
        EXPECT_TRUE(read.path.isEmpty()) << c.name;
        EXPECT_EQ(read.warnings, std::vector<std::string>{kTooManyPoints}) << c.name;
    }
    // Within an element too: the reading ends at the line whose end passes the bound (the move and as many
    // lines as the bound make one point more), not at the end of the data.
    MSvgPath::MSvgPathCallback zigzag;
    EXPECT_FALSE(zigzag.parsePathData(QString::fromStdString(zigzagPathData(12000))));
    EXPECT_TRUE(zigzag.isRefused());
    EXPECT_EQ(zigzag.getCurrentPoint().x(), MSvgPath::MaximumPoints);

    // As many points as a shape may hold are read whole.
    const FileRead full =
        readFile("full.svg", "<svg><path d='" + zigzagPathData(MSvgPath::MaximumPoints - 1) + "'/></svg>");
    EXPECT_EQ(full.path.elementCount(), MSvgPath::MaximumPoints);
    EXPECT_TRUE(full.warnings.empty());
}

TEST(SvgPathReader, ReadsEveryPathElementOfAFileAndGoesOnPastDamagedOnes)
{
    // Each element's path starts at its first move, which a relative "m" makes from the origin, wherever the
    // element before it ended, a damaged one among them.
    const FileRead read = readFile("elements.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg">
  <path d="M 10 10 L 20 20"/>
  <g transform="scale(9)"><path d="m 5 5 l 1 1"/></g>
  <path d="M 40 40 z 5"/>
  <path d="m 1 1 l 1 1"/>
  <path d="10 20"/>
  <rect width="100" height="100"/>
</svg>)svg");
    EXPECT_TRUE(samePath(read.path, lines({{{10, 10}, {20, 20}}, {{5, 5}, {6, 6}}, {{1, 1}, {2, 2}}})));
    EXPECT_EQ(read.warnings,
              (std::vector<std::string>{
                  "SVG handling error : \"extra parameters after close path command\"", kElementFailed,
                  "SVG error : \"invalid last command before character1\"", kElementFailed}));

    // Path elements that hold no path data add nothing and are no fault; a drawing without any element
    // named "path" (a prefixed or capitalised name is another element) makes no shape, and says so.
    struct Case
    {
        const char* name;
        const char* text;
        bool told;
    };
    const Case empty[] = {
        {"no-d.svg", "<svg><path/><path id='p'></path></svg>", false},
        {"empty-d.svg", "<svg><path d=''/></svg>", false},
        {"prefixed.svg", "<svg xmlns:svg='http://www.w3.org/2000/svg'><svg:path d='M0 0 H5 V5 Z'/></svg>",
         true},
        {"no-path.svg", "<svg><rect width='10' height='10'/><Path d='M0 0 H5 V5 Z'/></svg>", true},
    };
    for (const auto& c : empty) {
        const FileRead nothing = readFile(c.name, c.text);
        EXPECT_TRUE(nothing.path.isEmpty()) << c.name;
        EXPECT_EQ(nothing.warnings, c.told ? std::vector<std::string>{kNoPath} : std::vector<std::string>{})
            << c.name;
    }
}

TEST(SvgPathReader, BrokenXmlKeepsTheElementsBeforeTheFaultAndSaysWhere)
{
    struct Case
    {
        const char* name;
        const char* text;
        QRectF bounds;
        std::string warning;
    };
    const Case cases[] = {
        {"cut.svg",
         "<svg>\n<path d='M0 0 H5 V5 Z'/>\n<path d='M10 10 H20",
         {0, 0, 5, 5},
         "SVG handling fatal error on line 3 , column 19 : Premature end of document."},
        // The element is read before its wrong end tag is found.
        {"bad-tag.svg",
         "<svg><path d='M0 0 H5 V5 Z'/><path d='M0 0 H50'></svg><path d='M0 0 V90'/>",
         {0, 0, 50, 5},
         "SVG handling fatal error on line 1 , column 54 : Opening and ending tag mismatch."},
        {"not-xml.svg",
         "\x01\x02 binary",
         {},
         "SVG handling fatal error on line 1 , column 1 : Start tag expected."},
        {"empty.svg", "", {}, "SVG handling fatal error on line 1 , column 0 : Premature end of document."},
    };
    for (const auto& c : cases) {
        const FileRead read = readFile(c.name, c.text);
        const QRectF bounds = read.path.boundingRect();
        EXPECT_NEAR(bounds.width(), c.bounds.width(), 0.05) << c.name;
        EXPECT_NEAR(bounds.height(), c.bounds.height(), 0.05) << c.name;
        EXPECT_EQ(read.warnings, std::vector<std::string>{c.warning}) << c.name;
    }
}

TEST(SvgPathReader, HostileFilesEndQuicklyAndReadNothingFromOutside)
{
    // An entity from outside the file is never fetched: the path it would bring is not read.
    const std::string outside = scratchFile("outside.xml", "<path d='M0 0 V70'/>");
    const QPainterPath external =
        readFile("external.svg", "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY e SYSTEM 'file://" + outside +
                                     "'>]><svg><path d='M0 0 H3 V3 Z'/>&e;<path d='M0 0 H9'/></svg>")
            .path;
    EXPECT_EQ(external.boundingRect(), QRectF(0, 0, 9, 3));

    // Entities that expand without end stop at the reader's limit, which it says; the path before them is
    // kept.
    std::string bomb = "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a 'aaaaaaaaaaaaaaaaaaaa'>";
    const char* names[] = {"b", "c", "d", "e", "f", "g", "h"};
    std::string previous = "a";
    for (const char* name : names) {
        bomb += std::string("<!ENTITY ") + name + " '";
        for (int i = 0; i < 10; ++i)
            bomb += "&" + previous + ";";
        bomb += "'>";
        previous = name;
    }
    bomb += "]><svg><path d='M0 0 H2 V2 Z'/><text>&h;</text></svg>";
    const FileRead bombed = readFile("bomb.svg", bomb);
    EXPECT_NEAR(bombed.path.boundingRect().width(), 2.0, 0.05);
    EXPECT_EQ(bombed.warnings, std::vector<std::string>{
                                   "SVG handling fatal error on line 1 , column 418 : Entity expands to more "
                                   "characters than the entity expansion limit."});

    // Countless damaged elements write a bounded number of warnings.
    std::string damaged = "<svg>";
    for (int i = 0; i < 5000; ++i)
        damaged += "<path d='#'/>";
    damaged += "<path d='M0 0 H4 V4 Z'/></svg>";
    const FileRead many = readFile("damaged.svg", damaged);
    EXPECT_NEAR(many.path.boundingRect().width(), 4.0, 0.05);
    EXPECT_EQ(many.warnings.size(), static_cast<size_t>(MSvgPath::MaximumWarnings));

    // Neither a device that reads without end nor a file above the limit nor a folder is read, and each says
    // why; a missing file gives nothing without a word.
    std::string large = "<svg><path d='M0 0 H4 V4 Z'/></svg>";
    large.resize(static_cast<size_t>(MSvgPath::MaximumFileSize) + 1, ' ');
    const FileRead tooLarge = readFile("large.svg", large);
    EXPECT_TRUE(tooLarge.path.isEmpty());
    EXPECT_EQ(tooLarge.warnings,
              std::vector<std::string>{"SVG handling error : \"the file is larger than 16 MiB\""});
    const std::pair<std::string, std::string> unread[] = {
        {"/dev/zero", "SVG handling error : \"the file is no regular file\""},
        {scratchPath(""), "SVG handling error : \"the file is no regular file\""},
        {scratchPath("missing.svg"), ""}};
    for (const auto& [path, why] : unread) {
        MSvgPath reader;
        EXPECT_TRUE(reader.readPathFile(QString::fromStdString(path)).isEmpty()) << path;
        EXPECT_EQ(warningsOf(reader.messages()), why.empty()
                                                     ? std::vector<std::string>{}
                                                     : std::vector<std::string>{"\"" + path + "\": " + why});
    }
}

// A file of a few kilobytes that names a long entity many times would grow into more text than the largest
// file, which the XML reader makes whole before a path is seen (each reference stays within its limit): such
// a file is refused unread, as an outline and as a drawing, in any encoding; entities of a drawing that
// expand within that bound are read as before.
TEST(SvgPathReader, AFileWhoseEntitiesTogetherGrowBeyondTheLargestFileIsRefusedUnread)
{
    const std::string warning = "SVG handling error : \"its entities expand to more than " +
                                std::to_string(MSvgPath::MaximumFileSize) + " characters\"";
    std::string wide = "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a '" + std::string(4000, ' ') +
                       "L1 1'>]><svg><path d='M0 0 H2 V2 Z'/><path d='M0 0";
    for (int i = 0; i < 10000; ++i)
        wide += "&a;";
    wide += "'/></svg>";
    const FileRead refused = readFile("wide.svg", wide);
    EXPECT_TRUE(refused.path.isEmpty());
    EXPECT_EQ(refused.warnings, std::vector<std::string>{warning});

    QByteArray utf16("\xff\xfe", 2);
    for (const char c : wide)
        utf16.append(c).append('\0');
    MSvgPath reader;
    EXPECT_TRUE(reader.readPathData(utf16).isEmpty());
    EXPECT_EQ(warningsOf(reader.messages()), std::vector<std::string>{warning});

    const std::string file = scratchFile("wide-drawing.svg", wide);
    MSvgPath drawing;
    EXPECT_FALSE(drawing.checkDrawingNumbers(QByteArray::fromStdString(wide), QString::fromStdString(file)));
    EXPECT_EQ(warningsOf(drawing.messages()), std::vector<std::string>{"\"" + file + "\": " + warning});
    QSvgRenderer renderer;
    EXPECT_FALSE(drawing.loadDrawing(QString::fromStdString(file), renderer));
    EXPECT_FALSE(renderer.isValid());
    EXPECT_EQ(warningsOf(drawing.messages()), std::vector<std::string>{"\"" + file + "\": " + warning});

    // The name of the drawing's namespace, and a short path written a thousand times.
    std::string named = "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY ns 'http://www.w3.org/2000/svg'>"
                        "<!ENTITY step 'h1 v1 '>]><svg xmlns='&ns;'><path d='M0 0 ";
    for (int i = 0; i < 1000; ++i)
        named += "&step;";
    named += "'/></svg>";
    const FileRead read = readFile("named.svg", named);
    EXPECT_EQ(read.path.boundingRect(), QRectF(0, 0, 1000, 1000));
    EXPECT_TRUE(read.warnings.empty());
    const std::string namedFile = scratchFile("named-drawing.svg", named);
    EXPECT_TRUE(drawing.loadDrawing(QString::fromStdString(namedFile), renderer));
    EXPECT_TRUE(drawing.messages().empty());
}

// The inputs the fuzzer kept, among them every one that once failed: each reads without harm, into a path of
// finite points no more than a shape may hold, and its numbers are checked as a drawing's without harm.
TEST(SvgPathReader, EveryCorpusInputReadsWithoutHarm)
{
    const std::filesystem::path folder = std::filesystem::path(ZAVREK_FUZZ_CORPUS_DIR) / "svg";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        SCOPED_TRACE(entry.path().string());
        QtWarnings qt;
        MSvgPath reader;
        const QPainterPath path = reader.readPathFile(QString::fromStdString(entry.path().string()));
        EXPECT_LE(path.elementCount(), MSvgPath::MaximumPoints);
        for (int i = 0; i < path.elementCount(); ++i)
            ASSERT_TRUE(std::isfinite(path.elementAt(i).x) && std::isfinite(path.elementAt(i).y)) << i;
        QByteArray data;
        if (MSvgPath::readFileData(QString::fromStdString(entry.path().string()), data)) {
            MSvgPath check;
            (void)check.checkDrawingNumbers(data);
        }
        EXPECT_TRUE(qt.take().empty());
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

// A whole drawing is checked for numbers that the renderer of whole drawings would read beyond the range of
// numbers, in every form SVG writes them, in its geometry; its colours and styles hold no numbers.
TEST(SvgPathReader, ADrawingIsCheckedForNumbersBeyondTheRangeWhereverItsGeometryHoldsThem)
{
    struct Case
    {
        const char* body;
        bool inRange;
    };
    const Case cases[] = {
        {"<path d='M 1e39 1e39 a 5 5 0 0 1 10 10 z'/>", false},
        {"<path d='M 1E39 0 L 10 10'/>", false},
        {"<path d='M +1e+39 0 L 10 10'/>", false},
        // Relative coordinates add up past the range as the shape reader adds them.
        {"<path d='M 3e38 0 l 3e38 0'/>", false},
        // A fault of the path data before the number ends what the renderer reads of it, as it does here.
        {"<path d='M 0 0 X 1e39 0'/>", true},
        {"<rect x='1e39' width='5' height='5'/>", false},
        {"<circle r='-1e40'/>", false},
        {"<polygon points='0,0 1e39,0 0,5'/>", false},
        {"<g transform='translate(10) scale(1e39)'><rect width='5' height='5'/></g>", false},
        {"<linearGradient gradientTransform='matrix(1 0 0 1 0 1E+40)'/>", false},
        {"<line x1='0' y1='0' x2='10' y2='10' stroke-width='1e39'/>", false},
        // Colours, styles and names are not geometry, large numbers within the range and tiny ones are
        // numbers.
        {"<rect id='r1e99' width='3e38' height='1e-50' fill='#1e3900' style='stroke:#2E9999'/>", true},
        {"<path d='M 0 0 L 3e38 -3e38 A 1 1 0 0 1 5 5 z'/>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        QtWarnings qt;
        MSvgPath check;
        const std::string text =
            std::string("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>") + c.body + "</svg>";
        EXPECT_EQ(check.checkDrawingNumbers(QByteArray::fromStdString(text)), c.inRange);
        EXPECT_EQ(warningsOf(check.messages()),
                  c.inRange ? std::vector<std::string>{} : std::vector<std::string>{kOutOfRange});
        EXPECT_TRUE(qt.take().empty());
    }

    // The view box, and the first number only: the drawing is refused there. Every message names the file.
    const std::string file = scratchFile("view-box.svg", "<svg viewBox='0 0 1e39 10'><rect x='1e39'/></svg>");
    QByteArray data;
    ASSERT_TRUE(MSvgPath::readFileData(QString::fromStdString(file), data));
    MSvgPath check;
    EXPECT_FALSE(check.checkDrawingNumbers(data, QString::fromStdString(file)));
    EXPECT_EQ(warningsOf(check.messages()), std::vector<std::string>{"\"" + file + "\": " + kOutOfRange});

    // A drawing whose XML breaks off says where, and its numbers before the break are checked.
    EXPECT_TRUE(check.checkDrawingNumbers("<svg>\n<rect width='5'"));
    EXPECT_EQ(warningsOf(check.messages()),
              std::vector<std::string>{
                  "SVG handling fatal error on line 2 , column 15 : Premature end of document."});
    EXPECT_FALSE(check.checkDrawingNumbers("<svg><rect width='5e40'/><rect"));
    EXPECT_EQ(warningsOf(check.messages()), std::vector<std::string>{kOutOfRange});
}
