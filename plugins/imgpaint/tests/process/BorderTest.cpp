// The borders paint a band between two edges fitted to the image and cut the image outside the first
// one's outer edge; several in one sequence nest. They run here as a document's operations on a worker of
// the task engine, on small pictures checked by their pixels.

#include "PaintStandIns.h"
#include "PaintTestSupport.h"

#include "ImagePaint/MImageBorder.h"
#include "ImagePaint/MImageShapeBorder.h"
#include "ImagePaint/MNoBrush.h"
#include "ImagePaint/MSolidBrush.h"
#include "ImagePaint/OImageEllipseBorder.h"
#include "ImagePaint/OImagePolygonBorder.h"
#include "ImagePaint/OImageRectBorder.h"
#include "ImagePaint/OImageShapeFileBorder.h"
#include "ImagePaint/OImageStarBorder.h"
#include "ImagePaint/PaintContextItems.h"
#include "ImagePaint/QImageConversion.h"
#include "Model/MDocumentFrame.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MTaskController.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MField.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MString.h"
#include "Reflection/MTransactionManager.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cmath>

using namespace NImage;
using namespace PaintTest;
using NProcess::MOperation;

namespace {

// A document whose operation sequence holds the borders, and a frame of it.
struct BorderDocument
{
    TestPaintDocument::Shared document = TestPaintDocument::Create();
    NProcess::MOperationSequence::Shared sequence = NProcess::MOperationSequence::Create();
    NModel::MDocumentFrame::Shared frame;

    explicit BorderDocument(const std::vector<MOperation::Shared>& operations)
    {
        document->setOperationSequence(sequence);
        for (const auto& operation : operations)
            EXPECT_TRUE(sequence->addOperation(operation));
        frame = NModel::MDocumentFrame::Create(document);
    }

    NProcess::MOperationTask::Shared task(const MImage::Shared& image, bool preview = false,
                                          uint64_t pass = 0) const
    {
        auto context = NProcess::MOperationContext::Create(nullptr, frame, nullptr, nullptr);
        context->setFrameScaleValue(1.0f);
        context->setIsPreviewValue(preview);
        auto made = NProcess::MOperationTask::Create(sequence, NProcess::MTaskController::Create(), context,
                                                     nullptr, std::string());
        made->setInputObject(image);
        made->setFromToPass(static_cast<int32_t>(pass), static_cast<int32_t>(pass));
        return made;
    }

    // Runs the frame's task on a worker of the task engine; the picture the task leaves.
    MImage::Shared render(const MImage::Shared& image, bool preview = false, uint64_t pass = 0) const
    {
        const auto made = task(image, preview, pass);
        runOnEngine(made);
        EXPECT_TRUE(made->getErrorsValue().empty());
        const auto output = MImage::Cast(made->getOutputObject());
        return output && output->getImage() ? output : image;
    }
};

// A picture of a horizontal grey ramp over a blue tint, opaque.
MImage::Shared picture(int width, int height, int channels = 4)
{
    auto image = makeImage(width, height, channels, 255.0f);
    auto& pixels = pixelsOf(image);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float grey = std::floor(60.0f + 150.0f * static_cast<float>(x) / static_cast<float>(width));
            pixels(x, y, 0, 0) = grey;
            if (channels >= 3) {
                pixels(x, y, 0, 1) = grey;
                pixels(x, y, 0, 2) = std::min(255.0f, grey + 40.0f);
            }
        }
    return image;
}

float alphaAt(const MImage::Shared& image, int x, int y)
{
    return pixelsOf(image)(x, y, 0, 3);
}

bool isBand(const MImage::Shared& image, int x, int y)
{
    return at(image, x, y) == std::vector<float>({0.0f, 0.0f, 0.0f, 255.0f});
}

bool isPicture(const MImage::Shared& image, const MImage::Shared& original, int x, int y)
{
    return at(image, x, y) == at(original, x, y);
}

void fillWith(const std::shared_ptr<MImageShapeBorder>& border, const NCore::RGBColor& colour)
{
    border->getFill()->setCurrentIndex(1);
    std::dynamic_pointer_cast<MSolidBrush>(border->getFill()->getValue(nullptr))
        ->getColor()
        ->setValue(colour);
}

std::string svgSquare(const std::string& name)
{
    const std::string path = scratchPath(name);
    EXPECT_TRUE(writeText(path, "<svg xmlns='http://www.w3.org/2000/svg'>"
                                "<path d='M 10 10 L 30 10 L 30 30 L 10 30 Z'/></svg>"));
    return path;
}

} // namespace

TEST(Border, TypesFieldsAndDefaults)
{
    EXPECT_TRUE(MImageBorder::Class()->isAbstract());
    EXPECT_TRUE(MImageShapeBorder::Class()->isAbstract());
    struct Case
    {
        std::shared_ptr<MImageShapeBorder> border;
        const char* label;
        std::vector<std::string> shapeFields;
    };
    const Case cases[] = {
        {OImageEllipseBorder::Create(), "Circular Border", {"BorderSize", "Overlay"}},
        {OImageRectBorder::Create(),
         "Rectangle Border",
         {"BorderSize", "OuterRoundness", "InnerRoundness", "Overlay"}},
        {OImageShapeFileBorder::Create(), "Shape Border", {"VectorFile", "BorderSize", "Overlay"}},
        {OImagePolygonBorder::Create(), "Polygon Border", {"PointCnt", "BorderSize"}},
        {OImageStarBorder::Create(), "Star Border", {"PointCnt", "Radius", "BorderSize", "Overlay"}},
    };
    for (const auto& c : cases) {
        const auto type = c.border->getType();
        SCOPED_TRACE(type->getNameValue());
        EXPECT_FALSE(type->isAbstract());
        const auto label = NReflection::MString::Cast(type->getDecoration(NReflection::Attribute::InfoLabel));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getValue(), c.label);
        // Its own fields come last, in order, each shown in the shape group its base declares.
        const uint64_t count = type->getFieldDefCount();
        ASSERT_GE(count, c.shapeFields.size());
        std::vector<std::string> names;
        for (uint64_t i = count - c.shapeFields.size(); i < count; ++i) {
            const auto field = type->getFieldDef(i);
            names.push_back(field->getNameValue());
            ASSERT_TRUE(field->getGroup());
            EXPECT_EQ(field->getGroup()->getNameValue(), "ShapeGroup");
        }
        EXPECT_EQ(names, c.shapeFields);
        // The default fill is the solid black brush.
        const auto brush = MSolidBrush::Cast(c.border->getFill()->getValue(nullptr));
        ASSERT_TRUE(brush);
        EXPECT_EQ(brush->getColor()->getValue(), (NCore::RGBColor{0, 0, 0, 255}));
        EXPECT_FALSE(c.border->getOverlay()->getValue());
    }
    // The polygon shows the inherited switch; the others declare it again and keep it hidden.
    const auto shown = NReflection::MBoolean::Cast(
        OImagePolygonBorder::Class()->getFieldProperty("Overlay", NReflection::Attribute::UIHidden));
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->getValue());
    const auto shapeFile = OImageShapeFileBorder::Create();
    EXPECT_FALSE(shapeFile->getVectorFile()->getRequestFileOpenValue());
    EXPECT_DOUBLE_EQ(shapeFile->getBorderSize()->getMinimumValue(), 0.0);
}

TEST(Border, AFirstBorderPaintsItsBandAndCutsTheImageOutsideItsOuterEdge)
{
    // 100 x 50, BorderSize 5: 5 pixels on every side, top and bottom included (percent of the width).
    const auto original = picture(100, 50);
    const auto rectangle = BorderDocument({OImageRectBorder::Create()}).render(picture(100, 50));
    EXPECT_TRUE(isBand(rectangle, 0, 0));
    EXPECT_TRUE(isBand(rectangle, 4, 25));
    EXPECT_TRUE(isBand(rectangle, 50, 47));
    EXPECT_TRUE(isPicture(rectangle, original, 5, 5));
    EXPECT_TRUE(isPicture(rectangle, original, 94, 44));
    EXPECT_TRUE(isBand(rectangle, 95, 25));

    const auto ellipse = BorderDocument({OImageEllipseBorder::Create()}).render(picture(100, 50));
    EXPECT_EQ(alphaAt(ellipse, 0, 0), 0.0f) << "outside the outer edge";
    EXPECT_EQ(alphaAt(ellipse, 99, 49), 0.0f);
    EXPECT_TRUE(isBand(ellipse, 50, 2));
    EXPECT_TRUE(isBand(ellipse, 2, 25));
    EXPECT_TRUE(isPicture(ellipse, original, 50, 25));
    EXPECT_TRUE(isPicture(ellipse, original, 50, 7)) << "the band is 5 pixels thick at the top";

    // With the transparent brush the image is only cut.
    const auto cutOnly = OImageEllipseBorder::Create();
    cutOnly->getFill()->setCurrentIndex(0);
    const auto cut = BorderDocument({cutOnly}).render(picture(100, 50));
    EXPECT_EQ(alphaAt(cut, 0, 0), 0.0f);
    EXPECT_TRUE(isPicture(cut, original, 50, 2));
    EXPECT_TRUE(isPicture(cut, original, 50, 25));
}

TEST(Border, BordersNestAndOnlyTheFirstCuts)
{
    const auto original = picture(100, 50);
    // Two rectangles: the second's band lies in the first's hole, from 5 to 10 pixels in.
    const auto outer = OImageRectBorder::Create();
    const auto inner = OImageRectBorder::Create();
    fillWith(inner, NCore::RGBColor{255, 0, 0, 255});
    const auto two = BorderDocument({outer, inner}).render(picture(100, 50));
    EXPECT_TRUE(isBand(two, 2, 25));
    EXPECT_EQ(at(two, 7, 25), (std::vector<float>{255, 0, 0, 255}));
    EXPECT_EQ(at(two, 50, 7), (std::vector<float>{255, 0, 0, 255}));
    EXPECT_TRUE(isPicture(two, original, 10, 10));

    // An ellipse second would cut the image's corners: they keep the first one's band.
    const auto oval = OImageEllipseBorder::Create();
    fillWith(oval, NCore::RGBColor{255, 0, 0, 255});
    const auto framed = BorderDocument({OImageRectBorder::Create(), oval}).render(picture(100, 50));
    EXPECT_TRUE(isBand(framed, 0, 0));
    EXPECT_TRUE(isBand(framed, 99, 49));
    EXPECT_EQ(at(framed, 8, 8), (std::vector<float>{255, 0, 0, 255})) << "the oval's band fills the corner";
    EXPECT_TRUE(isPicture(framed, original, 50, 25));

    // An ellipse first does not shrink the box: a rectangle after it starts from the whole image, its
    // band ending the thickness of both inside, and being second it cuts nothing.
    const auto ellipse = OImageEllipseBorder::Create();
    ellipse->getFill()->setCurrentIndex(0);
    const auto rectangle = OImageRectBorder::Create();
    fillWith(rectangle, NCore::RGBColor{0, 255, 0, 255});
    const BorderDocument mixed({ellipse, rectangle});
    const auto task = mixed.task(picture(100, 50));
    const BorderBox box = rectangle->getInnerBox(task);
    EXPECT_EQ(box.left, 10.0);
    EXPECT_EQ(box.bottom, 40.0);
    const BorderBox outerBox = rectangle->getOuterBox(task);
    EXPECT_EQ(outerBox.right, 100.0);
    EXPECT_EQ(outerBox.top, 0.0);
    const auto nested = mixed.render(picture(100, 50));
    EXPECT_EQ(alphaAt(nested, 0, 0), 0.0f) << "cut by the ellipse";
    EXPECT_EQ(at(nested, 8, 25), (std::vector<float>{0, 255, 0, 255})) << "the ellipse's hole starts at 5";
    EXPECT_TRUE(isPicture(nested, original, 12, 25));

    // A rectangle after an ellipse and a rectangle: its inner box loses all three thicknesses.
    const auto third = OImageRectBorder::Create();
    const BorderDocument three({OImageEllipseBorder::Create(), OImageRectBorder::Create(), third});
    const BorderBox thirdBox = third->getInnerBox(three.task(picture(100, 50)));
    EXPECT_EQ(thirdBox.left, 15.0);
    EXPECT_EQ(thirdBox.right, 85.0);
    EXPECT_EQ(thirdBox.top, 15.0);
    EXPECT_EQ(thirdBox.bottom, 35.0);
}

TEST(Border, AShapeFileBorderWithoutAReadableFileLeavesTheImageAsItIs)
{
    const auto original = picture(40, 30);
    for (const std::string& file : {std::string(), scratchPath("no-such-border.svg")}) {
        SCOPED_TRACE(file);
        const auto border = OImageShapeFileBorder::Create();
        border->getVectorFile()->setValue(file);
        const auto image = BorderDocument({border}).render(picture(40, 30));
        EXPECT_EQ(pixelsOf(image), pixelsOf(original));
    }
    // Nested in another border it paints nothing either, rather than filling the hole it was given.
    const auto ellipse = OImageEllipseBorder::Create();
    ellipse->getFill()->setCurrentIndex(0);
    const auto unchosen = OImageShapeFileBorder::Create();
    const auto nested = BorderDocument({ellipse, unchosen}).render(picture(40, 30));
    EXPECT_TRUE(isPicture(nested, original, 20, 15));
    EXPECT_TRUE(isPicture(nested, original, 20, 3));
    EXPECT_EQ(alphaAt(nested, 0, 0), 0.0f) << "cut by the ellipse";

    // Drawn from a file, the square drawing is stretched to the whole image and cuts nothing visible.
    const auto border = OImageShapeFileBorder::Create();
    border->getVectorFile()->setValue(svgSquare("border-square.svg"));
    const auto image = BorderDocument({border}).render(picture(40, 30));
    EXPECT_TRUE(isBand(image, 20, 0));
    EXPECT_TRUE(isBand(image, 0, 15));
    EXPECT_TRUE(isPicture(image, original, 20, 15));
}

TEST(Border, APictureWithoutAlphaIsOpaqueAndGetsAnAlphaChannel)
{
    const auto original = picture(60, 40, 3);
    const auto image = BorderDocument({OImageEllipseBorder::Create()}).render(picture(60, 40, 3));
    ASSERT_EQ(pixelsOf(image).spectrum(), 4);
    EXPECT_EQ(at(image, 30, 20), (std::vector<float>{at(original, 30, 20)[0], at(original, 30, 20)[1],
                                                     at(original, 30, 20)[2], 255.0f}));
    EXPECT_EQ(alphaAt(image, 0, 0), 0.0f);
    EXPECT_TRUE(isBand(image, 30, 1));
    // The image records its fourth channel: what reads its pixels by it sees the cut.
    EXPECT_EQ(image->getSpectrum(), 4u);
    float r = -1, g = -1, b = -1, a = -1;
    image->getPixel(0, 0, r, g, b, a);
    EXPECT_EQ(a, 0.0f);

    // A grey picture keeps its grey and gains alpha as well.
    const auto grey = BorderDocument({OImageRectBorder::Create()}).render(picture(60, 40, 1));
    ASSERT_EQ(pixelsOf(grey).spectrum(), 2);
    EXPECT_EQ(grey->getSpectrum(), 2u);
    EXPECT_EQ(at(grey, 1, 1), (std::vector<float>{0, 255}));
    EXPECT_EQ(pixelsOf(grey)(30, 20, 0, 1), 255.0f);
}

TEST(Border, EdgeShapes)
{
    // Thickness 100 fills the whole ellipse.
    const auto full = OImageEllipseBorder::Create();
    full->getBorderSize()->setValue(100.0);
    const auto filled = BorderDocument({full}).render(picture(40, 20));
    EXPECT_TRUE(isBand(filled, 20, 10));
    EXPECT_EQ(alphaAt(filled, 0, 0), 0.0f);

    // Outer roundness from a thousandth up rounds the corners.
    for (const auto& c :
         {std::make_pair(0.001, false), std::make_pair(0.002, true), std::make_pair(30.0, true)}) {
        SCOPED_TRACE(c.first);
        const auto rounded = OImageRectBorder::Create();
        rounded->getOuterRoundness()->setValue(c.first);
        const auto image = BorderDocument({rounded}).render(picture(100, 50));
        if (c.second && c.first > 1.0)
            EXPECT_EQ(alphaAt(image, 0, 0), 0.0f);
        else if (!c.second) {
            EXPECT_EQ(alphaAt(image, 0, 0), 255.0f);
        }
        const auto path =
            rounded->outerPath(BorderDocument({rounded}).task(picture(100, 50)), QSizeF(100, 50));
        EXPECT_EQ(path.elementCount() > 5, c.second) << "a plain rectangle has five elements";
    }

    // A star whose inner radius is the outer one has all its corners on the outer circle.
    const auto round = OImageStarBorder::Create();
    round->getRadius()->setValue(100.0);
    const QPainterPath star = round->outerPath(BorderDocument({round}).task(picture(40, 40)), QSizeF(40, 40));
    int corners = 0;
    for (int i = 0; i < star.elementCount(); ++i) {
        const QPointF p = star.elementAt(i);
        EXPECT_NEAR(std::hypot(p.x() - 20.0, p.y() - 20.0), 20.0, 0.01);
        ++corners;
    }
    EXPECT_GE(corners, 40);

    // Thicker than the image: the rectangle keeps no hole and fills all.
    const auto thick = OImageRectBorder::Create();
    thick->getBorderSize()->setValue(NCore::Rectangle{60, 60, 60, 60});
    const auto solid = BorderDocument({thick}).render(picture(50, 30));
    EXPECT_TRUE(isBand(solid, 25, 15));
}

TEST(Border, PassesInterruptsAndOverlays)
{
    const auto original = picture(40, 30);
    // The second pass of a frame paints nothing.
    const auto second = BorderDocument({OImageRectBorder::Create()}).render(picture(40, 30), false, 1);
    EXPECT_EQ(pixelsOf(second), pixelsOf(original));

    // A task told to stop leaves its image as it was and reports it.
    const auto border = OImageRectBorder::Create();
    const BorderDocument document({border});
    const auto image = picture(40, 30);
    const auto task = document.task(image);
    task->getController()->abort();
    EXPECT_FALSE(border->execute(task));
    EXPECT_EQ(pixelsOf(image), pixelsOf(original));

    // Inside an overlay object: the layer is cut by the first border, the band drawn with the painter.
    const auto box = OTestPaintBox::Create();
    box->place(20, 15, 40, 30);
    box->getOverlay()->setValue(true);
    const auto overlayBorder = OImageEllipseBorder::Create();
    placeIn(box, overlayBorder);
    EXPECT_TRUE(overlayBorder->isParentOverlay());
    const auto layer = makeImage(40, 30, 4, 200.0f);
    const auto layerTask = paintTask(overlayBorder, layer);
    EXPECT_TRUE(overlayBorder->paintFilter(layerTask));
    EXPECT_EQ(alphaAt(layer, 0, 0), 0.0f);
    EXPECT_EQ(at(layer, 20, 15), (std::vector<float>{200, 200, 200, 200}));
    QImage surface(40, 30, QImage::Format_ARGB32);
    surface.fill(Qt::white);
    PaintContextItems::setContextPainter(layerTask, std::make_unique<QPainter>(&surface));
    EXPECT_TRUE(overlayBorder->paintFilterOverlay(layerTask));
    PaintContextItems::setContextPainter(layerTask, nullptr);
    EXPECT_TRUE(pixelIs(surface, 20, 1, QColor(0, 0, 0)));
    EXPECT_TRUE(pixelIs(surface, 20, 15, QColor(255, 255, 255)));
    EXPECT_TRUE(pixelIs(surface, 0, 0, QColor(255, 255, 255))) << "the overlay pass cuts nothing";

    // Through the object's own overlay pass on a frame: the band is drawn round the object's box.
    const auto frame = makeImage(60, 50, 4, 255.0f);
    ASSERT_TRUE(paintTask(box, frame, 1.0f, 1)->execute());
    EXPECT_EQ(at(frame, 20, 1), (std::vector<float>{0, 0, 0, 255})) << "the band at the box's top";
    EXPECT_EQ(at(frame, 20, 15), (std::vector<float>{0, 0, 255, 255})) << "the object's overlay colour";
    EXPECT_EQ(at(frame, 50, 40), (std::vector<float>{255, 255, 255, 255})) << "outside the object";
}

TEST(Border, PreviewsKeepThePathUntilAParameterOrTheBoxChanges)
{
    const auto border = OImageRectBorder::Create();
    const BorderDocument document({border});
    const auto original = picture(100, 50);
    EXPECT_TRUE(isPicture(document.render(picture(100, 50), true), original, 6, 6));
    // Rounder inner corners keep the boxes: unannounced, the preview draws the path it kept.
    border->getInnerRoundness()->setValue(60.0);
    EXPECT_TRUE(isPicture(document.render(picture(100, 50), true), original, 6, 6));
    // Announced, the next preview builds it anew.
    ASSERT_TRUE(border->parameterChanged(border->getInnerRoundness(), nullptr));
    EXPECT_TRUE(isBand(document.render(picture(100, 50), true), 6, 6));
    // Other boxes (another picture size, a thicker band) rebuild it without a word.
    border->getBorderSize()->setValue(NCore::Rectangle{10, 10, 10, 10});
    const auto wider = document.render(picture(200, 100), true);
    EXPECT_TRUE(isBand(wider, 50, 18));
    EXPECT_TRUE(isPicture(wider, picture(200, 100), 100, 22));
    // A final render builds its own path whatever the preview kept.
    border->getInnerRoundness()->setValue(0.0);
    EXPECT_TRUE(isPicture(document.render(picture(200, 100), false), picture(200, 100), 21, 21));
}

TEST(Border, SettersRecordTheNewValueForRedo)
{
    auto* transactions = NReflection::MTransactionManager::Singleton().get();
    const auto model = NReflection::MObjectVector::Create();
    const auto border = OImageStarBorder::Create();
    model->addItem(border);
    const auto before = border->getRadius();
    const auto after = NProcess::MDoubleParameter::Create("Radius", 40.0, 1.0, 100.0, 0.1, false);
    ASSERT_TRUE(transactions->beginTransaction(model, 31));
    ASSERT_TRUE(border->setRadius(after));
    ASSERT_TRUE(transactions->endTransaction(model, 31));
    EXPECT_EQ(after->getOwner(), border);
    ASSERT_TRUE(transactions->rollbackTransaction(model));
    EXPECT_EQ(border->getRadius(), before);
    ASSERT_TRUE(transactions->commitTransaction(model));
    EXPECT_EQ(border->getRadius(), after) << "redo sets the new parameter again";
    transactions->clearTransactions(model.get());
}

TEST(Border, PicturesOfEachShape)
{
    // Pictures for a person to look at, written only when asked for: each border with a coloured band.
    const QString folder = qEnvironmentVariable("ZAVREK_BORDER_PICTURES");
    if (folder.isEmpty() || !QDir().mkpath(folder))
        GTEST_SKIP() << "ZAVREK_BORDER_PICTURES names no folder";
    const auto shapeFile = OImageShapeFileBorder::Create();
    const std::string heart = scratchPath("border-heart.svg");
    ASSERT_TRUE(writeText(heart,
                          "<svg xmlns='http://www.w3.org/2000/svg'><path d='M 50 90 C 10 60 0 30 "
                          "25 15 C 40 5 50 20 50 30 C 50 20 60 5 75 15 C 100 30 90 60 50 90 Z'/></svg>"));
    shapeFile->getVectorFile()->setValue(heart);
    const auto nestedOuter = OImageRectBorder::Create();
    nestedOuter->getOuterRoundness()->setValue(10.0);
    const auto nestedInner = OImageEllipseBorder::Create();
    fillWith(nestedInner, NCore::RGBColor{230, 180, 40, 255});
    const std::vector<std::pair<std::string, std::vector<MOperation::Shared>>> cases = {
        {"ellipse", {OImageEllipseBorder::Create()}},
        {"rectangle", {OImageRectBorder::Create()}},
        {"shape-file", {shapeFile}},
        {"polygon", {OImagePolygonBorder::Create()}},
        {"star", {OImageStarBorder::Create()}},
        {"nested-rectangle-ellipse", {nestedOuter, nestedInner}},
    };
    for (const auto& c : cases) {
        for (const auto& operation : c.second)
            if (c.first != "nested-rectangle-ellipse")
                fillWith(std::dynamic_pointer_cast<MImageShapeBorder>(operation),
                         NCore::RGBColor{180, 30, 60, 255});
        const auto image = BorderDocument(c.second).render(picture(160, 120));
        QImage out(160, 120, QImage::Format_ARGB32);
        ASSERT_TRUE(imageToQImage(image, out));
        EXPECT_TRUE(out.save(folder + "/" + QString::fromStdString(c.first) + ".png", "PNG")) << c.first;
    }
}
