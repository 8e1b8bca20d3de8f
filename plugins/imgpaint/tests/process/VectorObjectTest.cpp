// The vector object: whole SVG files drawn into the box, stretched or fitted, mirrored, and damaged files.

#include "PaintTestSupport.h"

#include "ImagePaint/MSvgPath.h"
#include "ImagePaint/OImageShapeFile.h"
#include "ImagePaint/OImageVector.h"
#include "Process/MOperationContext.h"

#include <gtest/gtest.h>

#include <thread>

using namespace NImage;
using namespace PaintTest;

namespace {

// A drawing of 100 by 100 units: red on the left half, blue on the right.
const char* kHalves =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100' width='100' height='100'>"
    "<rect x='0' y='0' width='50' height='100' fill='#ff0000'/>"
    "<rect x='50' y='0' width='50' height='100' fill='#0000ff'/></svg>";

OImageVector::Shared vectorOf(const std::string& file, double w, double h)
{
    auto vector = OImageVector::Create();
    vector->getPosition()->setUsePercentileValue(false);
    vector->getPosition()->setAbsoluteValue(NCore::Point2D{w / 2, h / 2});
    vector->getSize()->setUsePercentileValue(false);
    vector->getSize()->setAbsoluteValue(NCore::Point2D{w, h});
    vector->getVectorFile()->setValue(file);
    return vector;
}

std::vector<int> rgb(const MImage::Shared& frame, int x, int y)
{
    const auto& p = pixelsOf(frame);
    return {static_cast<int>(p(x, y, 0, 0)), static_cast<int>(p(x, y, 0, 1)),
            static_cast<int>(p(x, y, 0, 2))};
}

// The text as a gzip member of one stored block: a compressed drawing.
std::string gzipped(const std::string& text)
{
    uint32_t crc = 0xffffffffu;
    for (const unsigned char c : text) {
        crc ^= c;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    std::string packed("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    auto little = [&packed](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            packed += static_cast<char>((value >> (8 * i)) & 0xffu);
    };
    const auto length = static_cast<uint32_t>(text.size());
    packed += '\x01';
    little(length, 2);
    little(~length, 2);
    packed += text;
    little(~crc, 4);
    little(length, 4);
    return packed;
}

MImage::Shared render(const NProcess::MOperation::Shared& object, int w, int h)
{
    const auto frame = makeImage(w, h, 4, 255.0f);
    EXPECT_TRUE(paintTask(object, frame)->execute());
    return frame;
}

const std::vector<int> kRed{255, 0, 0};
const std::vector<int> kBlue{0, 0, 255};
const std::vector<int> kWhite{255, 255, 255};

} // namespace

TEST(VectorObject, StretchesOrFitsTheDrawingAndMirrorsIt)
{
    // The extension in any letter case names an SVG file.
    const std::string file = scratchPath("halves.SVG");
    ASSERT_TRUE(writeText(file, kHalves));
    const auto vector = vectorOf(file, 200, 100);
    auto frame = render(vector, 200, 100);
    EXPECT_EQ(rgb(frame, 5, 50), kRed) << "stretched to the whole box";
    EXPECT_EQ(rgb(frame, 195, 50), kBlue);
    EXPECT_EQ(rgb(frame, 95, 50), kRed);

    vector->getPreserveAspect()->setValue(true);
    frame = render(vector, 200, 100);
    EXPECT_EQ(rgb(frame, 25, 50), kWhite) << "fitted: 50 pixels free on either side";
    EXPECT_EQ(rgb(frame, 55, 50), kRed);
    EXPECT_EQ(rgb(frame, 145, 50), kBlue);
    EXPECT_EQ(rgb(frame, 175, 50), kWhite);

    vector->getFlipX()->setValue(true);
    frame = render(vector, 200, 100);
    EXPECT_EQ(rgb(frame, 55, 50), kBlue);
    EXPECT_EQ(rgb(frame, 145, 50), kRed);
}

TEST(VectorObject, DamagedOrMissingFilesDrawNothing)
{
    for (const char* text : {"<svg><rect width='10'", "not svg at all", ""}) {
        const std::string file = scratchPath("damaged.svg");
        ASSERT_TRUE(writeText(file, text));
        const auto vector = vectorOf(file, 40, 40);
        EXPECT_EQ(rgb(render(vector, 40, 40), 20, 20), kWhite) << text;
    }
    EXPECT_EQ(rgb(render(vectorOf(scratchPath("none.svg"), 40, 40), 40, 40), 20, 20), kWhite);
}

// A drawing whose geometry holds a number beyond the range of numbers is refused whole, as the shape object
// refuses such a path element; so is one the renderer cannot read, and a compressed one, whose numbers could
// not be checked. Every frame's task hears why, naming the file; a missing file, as a missing shape file,
// draws nothing without a word.
TEST(VectorObject, ADrawingWithANumberBeyondTheRangeOrDamagedIsRefusedAndEveryFrameSaysWhy)
{
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 40 40'>";
    const std::string square = "<rect x='10' y='10' width='20' height='20' fill='#ff0000'/>";
    const std::string outOfRange = "SVG handling error : \"a coordinate is out of the range of numbers\"";
    struct Case
    {
        std::string name;
        std::string text;
        std::string warning;
    };
    const Case cases[] = {
        {"arc.svg", svg + square + "<path d='M 1e39 1e39 a 5 5 0 0 1 10 10 z' stroke='#000000'/></svg>",
         outOfRange},
        {"far.svg", svg + "<rect x='1e39' y='10' width='20' height='20' fill='#ff0000'/>" + square + "</svg>",
         outOfRange},
        {"scaled.svg", svg + "<g transform='scale(1E39)'>" + square + "</g>" + square + "</svg>", outOfRange},
        {"cut.svg", svg + "\n" + square + "<rect",
         "SVG handling fatal error on line 2 , column 64 : "
         "Premature end of document."},
        {"html.svg", "<html><body/></html>", "SVG handling error : \"the file holds no SVG drawing\""},
        // Compressed, its numbers could not be checked.
        {"packed.svg",
         gzipped(svg + square + "<path d='M 1e39 1e39 a 5 5 0 0 1 10 10 z' stroke='#000000'/></svg>"),
         "SVG handling error : \"the drawing is compressed\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = scratchPath(c.name);
        ASSERT_TRUE(writeText(file, c.text));
        const auto vector = vectorOf(file, 40, 40);
        for (int frame = 0; frame < 2; ++frame) {
            const auto image = makeImage(40, 40, 4, 255.0f);
            const auto task = paintTask(vector, image);
            EXPECT_TRUE(task->execute());
            EXPECT_EQ(rgb(image, 20, 20), kWhite);
            EXPECT_EQ(task->getWarningsValue(), std::vector<std::string>{"\"" + file + "\": " + c.warning});
        }
    }

    // The same square within the range draws, and says nothing; nor does a missing file.
    const std::string drawn = scratchPath("square.svg");
    ASSERT_TRUE(writeText(drawn, svg + square + "</svg>"));
    for (const std::string& file : {drawn, scratchPath("missing.svg")}) {
        const auto image = makeImage(40, 40, 4, 255.0f);
        const auto task = paintTask(vectorOf(file, 40, 40), image);
        EXPECT_TRUE(task->execute());
        EXPECT_EQ(rgb(image, 20, 20), file == drawn ? kRed : kWhite) << file;
        EXPECT_TRUE(task->getWarningsValue().empty()) << file;
    }
}

// A file that the shape object (which reads the drawing's path elements) and the vector object (which draws
// the whole drawing) both refuse is told by both in the same words, naming the file; a drawing without a path
// element, which the vector object draws, makes the shape object no shape, and it says so.
TEST(VectorObject, TheShapeObjectRefusesADrawingForTheSameReasonAndSaysWhenItHoldsNoPath)
{
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 40 40'>";
    const std::string noPath =
        "SVG handling error : \"the drawing holds no path element to make a shape of\"";
    std::string large = svg + "<path d='M0 0 H4 V4 Z'/></svg>";
    large.resize(static_cast<std::size_t>(MSvgPath::MaximumFileSize) + 1, ' ');
    struct Case
    {
        std::string name;
        std::string text;
        std::string reason;
        // The vector object draws it, without a word.
        bool drawn = false;
    };
    const Case cases[] = {
        {"overflow.svg", svg + "<path d='M 1e39 1e39 L 10 10'/></svg>",
         "SVG handling error : \"a coordinate is out of the range of numbers\""},
        {"packed.svg", gzipped(svg + "<path d='M0 0 H4 V4 Z'/></svg>"),
         "SVG handling error : \"the drawing is compressed\""},
        {"large.svg", large, "SVG handling error : \"the file is larger than 16 MiB\""},
        // A folder where the file should be.
        {"", "", "SVG handling error : \"the file is no regular file\""},
        {"circle.svg", svg + "<circle cx='20' cy='20' r='10' fill='#ff0000'/></svg>", noPath, true},
        {"moved.svg", svg + "<g transform='translate(5 5)'><rect width='9' height='9'/></g></svg>", noPath,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = scratchPath(c.name);
        if (!c.name.empty()) {
            ASSERT_TRUE(writeText(file, c.text));
        }
        const std::vector<std::string> told{"\"" + file + "\": " + c.reason};
        const auto shape = OImageShapeFile::Create();
        place(shape, 20, 20, 40, 40);
        shape->getShapeFile()->setValue(file);
        const auto shapeTask = paintTask(shape, makeImage(40, 40, 4, 255.0f));
        EXPECT_TRUE(shapeTask->execute());
        EXPECT_EQ(shapeTask->getWarningsValue(), told) << "the shape object";
        const auto vectorTask = paintTask(vectorOf(file, 40, 40), makeImage(40, 40, 4, 255.0f));
        EXPECT_TRUE(vectorTask->execute());
        EXPECT_EQ(vectorTask->getWarningsValue(), c.drawn ? std::vector<std::string>{} : told)
            << "the vector object";
    }
}

// A drawing finds the pictures it refers to beside it, wherever the program was started.
TEST(VectorObject, ADrawingFindsThePicturesItRefersToBesideIt)
{
    EXPECT_EQ(rgb(render(vectorOf(drawingOfAPictureBesideIt(), 40, 40), 40, 40), 20, 20), kRed);
}

TEST(VectorObject, ChoosingAFileNamesTheObjectAndGivesADefaultBoxItsAspect)
{
    const std::string file = scratchPath("logo.svg");
    ASSERT_TRUE(writeText(file,
                          "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 400 100'><rect width='400' "
                          "height='100' fill='#00ff00'/></svg>"));
    const auto vector = OImageVector::Create();
    vector->getSize()->setUsePercentileValue(false);
    const auto context = NProcess::MOperationContext::Create(vector, nullptr, nullptr, nullptr);
    const double width = vector->getSize()->getAbsoluteValue(context).x;
    vector->getVectorFile()->setValue(file, context);
    EXPECT_TRUE(vector->parameterChanged(vector->getVectorFile(), context));
    EXPECT_EQ(vector->getNameValue(), "logo");
    EXPECT_NEAR(vector->getSize()->getAbsoluteValue(context).y, width / 4, 1e-3);
    EXPECT_TRUE(vector->getSize()->hasDefaultValue(context));
}

TEST(VectorObject, WorkersDrawOneDrawingAtOnceAlike)
{
    const std::string file = scratchPath("shared.svg");
    ASSERT_TRUE(writeText(file, kHalves));
    const auto vector = vectorOf(file, 60, 60);
    vector->getRotate()->setValue(30.0);
    std::vector<MImage::Shared> frames(4);
    std::vector<std::thread> workers;
    for (auto& frame : frames)
        workers.emplace_back([&vector, &frame] { frame = render(vector, 60, 60); });
    for (auto& worker : workers)
        worker.join();
    for (const auto& frame : frames)
        EXPECT_EQ(pixelsOf(frame), pixelsOf(frames[0]));
}
