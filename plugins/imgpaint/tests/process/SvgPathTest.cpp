// The SVG path reader on path data and on damaged and hostile files: what it reads, where it stops, and
// that it never hangs or reads from outside the file.

#include "PaintTestSupport.h"

#include "ImagePaint/MSvgPath.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace NImage;
using namespace PaintTest;

namespace {

QRectF boundsOf(const QString& data)
{
    QPainterPath path;
    MSvgPath::addPathData(path, data);
    return path.boundingRect();
}

QPainterPath readFile(const std::string& name, const std::string& text)
{
    const std::string path = scratchPath(name);
    EXPECT_TRUE(writeText(path, text));
    return MSvgPath().readPathFile(QString::fromStdString(path), 0);
}

} // namespace

TEST(SvgPathReader, ReadsPathDataByCommand)
{
    struct Case
    {
        const char* data;
        QRectF bounds;
    };
    const Case cases[] = {
        {"M0 0 L10 0 L10 5 Z", QRectF(0, 0, 10, 5)},
        {"m1,1 l10,0 l0,10 z", QRectF(1, 1, 10, 10)},
        {"M0 0 H 20 V 4 H 0 Z", QRectF(0, 0, 20, 4)},
        {"M0 0 h 20 v 4 h -20 z", QRectF(0, 0, 20, 4)},
        {"M0,0 10,10", QRectF(0, 0, 10, 10)},
        {"M-5-5L5 5", QRectF(-5, -5, 10, 10)},
        {"M0 0L1e1 0 .5 2", QRectF(0, 0, 10, 2)},
        {"M0 0 Q 10 10 20 0", QRectF(0, 0, 20, 5)},
        {"M0 0 C 0 10 10 10 10 0", QRectF(0, 0, 10, 7.5)},
        {"M0 0 A 5 5 0 0 1 10 0", QRectF(0, -5, 10, 5)},
        // Damaged data keeps what came before the fault.
        {"M0 0 L10 10 L", QRectF(0, 0, 10, 10)},
        {"M0 0 L10 10 X 50 50", QRectF(0, 0, 10, 10)},
        {"L", QRectF()},
        {"", QRectF()},
    };
    for (const auto& c : cases) {
        const QRectF bounds = boundsOf(QString::fromLatin1(c.data));
        EXPECT_NEAR(bounds.left(), c.bounds.left(), 0.05) << c.data;
        EXPECT_NEAR(bounds.top(), c.bounds.top(), 0.05) << c.data;
        EXPECT_NEAR(bounds.width(), c.bounds.width(), 0.05) << c.data;
        EXPECT_NEAR(bounds.height(), c.bounds.height(), 0.05) << c.data;
    }
}

TEST(SvgPathReader, DamagedAndHostileFilesGiveWhatTheyHeldUpToTheFault)
{
    struct Case
    {
        const char* name;
        const char* text;
        QRectF bounds;
    };
    const Case cases[] = {
        {"two.svg", "<svg><path d='M0 0 H5 V5 Z'/><g><path d='M10 10 H20 V20 Z'/></g></svg>",
         QRectF(0, 0, 20, 20)},
        {"cut.svg", "<svg><path d='M0 0 H5 V5 Z'/><path d='M10 10 H20", QRectF(0, 0, 5, 5)},
        // The unclosed element is read before the mismatch is found.
        {"bad-tag.svg", "<svg><path d='M0 0 H5 V5 Z'/><path d='M0 0 H50'></svg><path d='M0 0 V90'/>",
         QRectF(0, 0, 50, 5)},
        {"no-path.svg", "<svg><rect width='10' height='10'/></svg>", QRectF()},
        {"not-xml.svg", "\x01\x02 binary", QRectF()},
        {"empty.svg", "", QRectF()},
        // An entity from outside the file is never fetched.
        {"external.svg",
         "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY e SYSTEM 'file:///etc/passwd'>]>"
         "<svg><path d='M0 0 H3 V3 Z'/><text>&e;</text></svg>",
         QRectF(0, 0, 3, 3)},
    };
    for (const auto& c : cases) {
        const QRectF bounds = readFile(c.name, c.text).boundingRect();
        EXPECT_NEAR(bounds.width(), c.bounds.width(), 0.05) << c.name;
        EXPECT_NEAR(bounds.height(), c.bounds.height(), 0.05) << c.name;
    }
    EXPECT_TRUE(MSvgPath().readPathFile(QString::fromStdString(scratchPath("missing.svg")), 0).isEmpty());
}

TEST(SvgPathReader, EntityExpansionEndsQuickly)
{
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
    const auto start = std::chrono::steady_clock::now();
    const QPainterPath path = readFile("bomb.svg", bomb);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_NEAR(path.boundingRect().width(), 2.0, 0.05) << "the path before the expansion is kept";
}
