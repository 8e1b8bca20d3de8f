// The drawing passes of painted objects: where and how an object draws into the frame image, its layer
// and sub-operations, and the items of the paint context that own the painter and the Qt images.

#include "PaintStandIns.h"
#include "PaintTestSupport.h"

#include "ImageModel/MImageDocument.h"
#include "ImageOperation/MImageObjectProperties.h"
#include "ImagePaint/MPaintContextItem.h"
#include "ImagePaint/OImageObject.h"
#include "ImagePaint/PaintContextItems.h"
#include "Model/MDocumentFrame.h"
#include "Process/MOperationContext.h"
#include "Process/MTaskController.h"
#include "Reflection/MObjectVector.h"

#include <gtest/gtest.h>

using namespace NImage;
using namespace PaintTest;
using Items = NImage::PaintContextItems;

namespace {

const std::vector<float> kWhite4{255, 255, 255, 255};
const std::vector<float> kRed4{255, 0, 0, 255};

// As the task engine runs it: the context's pass set first.
bool run(const OTestPaintBox::Shared&, const NProcess::MOperationTask::Shared& task)
{
    return task->execute();
}

std::weak_ptr<void> ownedBy(const NProcess::MTask::Shared& task, uint64_t index)
{
    const auto item = std::dynamic_pointer_cast<MPaintContextItem>(task->getContext()->getContextItem(index));
    return item ? item->owned() : nullptr;
}

} // namespace

TEST(PaintObject, DrawsItsBoxAtItsPlaceWithItsClampedOpacityIntoAnyChannelCount)
{
    struct Case
    {
        int channels;
        double opacity;
        std::vector<float> inside;
    };
    const Case cases[] = {
        {4, 1.0, {255, 0, 0, 255}},
        {3, 1.0, {255, 0, 0}},
        {4, 0.5, {255, 128, 128, 255}},
        // An opacity past the editor's range counts as full, one below it as none.
        {4, 2.0, {255, 0, 0, 255}},
        {4, -1.0, {255, 255, 255, 255}},
        {1, 1.0, {85}},
        {2, 1.0, {85, 255}},
    };
    for (const auto& c : cases) {
        const auto box = OTestPaintBox::Create();
        box->place(20, 15, 10, 10);
        box->getOpacity()->setValue(c.opacity);
        const auto frame = makeImage(40, 30, c.channels, 255.0f);
        const auto task = paintTask(box, frame);
        ASSERT_TRUE(run(box, task));
        const auto inside = at(frame, 20, 15);
        ASSERT_EQ(inside.size(), c.inside.size());
        for (size_t i = 0; i < inside.size(); ++i)
            EXPECT_NEAR(inside[i], c.inside[i], 1.0f) << c.channels << " channels, opacity " << c.opacity;
        EXPECT_EQ(at(frame, 14, 15), std::vector<float>(static_cast<size_t>(c.channels), 255.0f))
            << "left of the box";
        EXPECT_EQ(at(frame, 25, 15), std::vector<float>(static_cast<size_t>(c.channels), 255.0f))
            << "right of it";
        EXPECT_EQ(at(frame, 15, 10), at(frame, 24, 19)) << "both corners inside";
        // The pass wrote its drawing back and let go of the painter and the images.
        for (uint64_t item = Items::DrawingImage; item <= Items::LayerQtImage; ++item)
            EXPECT_FALSE(task->getContext()->getContextItem(item)) << item;
    }
}

TEST(PaintObject, AnOverlayObjectDrawsOnlyInTheOverlayPassAndWithThePlainMode)
{
    struct Case
    {
        bool overlay;
        uint64_t pass;
        bool drawn;
    };
    const Case cases[] = {{false, 0, true}, {false, 1, false}, {true, 0, false}, {true, 1, true}};
    for (const auto& c : cases) {
        const auto box = OTestPaintBox::Create();
        box->place(10, 10, 20, 20);
        box->colour = QColor(128, 128, 128);
        box->overlayColour = QColor(128, 128, 128);
        box->getOverlay()->setValue(c.overlay);
        box->getBlend()->setValue("Multiply");
        const auto frame = makeImage(20, 20, 3, 200.0f);
        const auto task = paintTask(box, frame, 1.0f, c.pass);
        // A layer left from an earlier pass goes whatever the object draws.
        ASSERT_TRUE(Items::setContextLayerImage(task, makeImage(2, 2, 4, 0.0f),
                                                std::make_unique<QImage>(2, 2, QImage::Format_ARGB32)));
        ASSERT_TRUE(run(box, task));
        EXPECT_FALSE(Items::getContextLayerImage(task));
        EXPECT_FALSE(Items::getContextLayerQtImage(task));
        const float expected = !c.drawn ? 200.0f : (c.overlay ? 128.0f : 200.0f * 128.0f / 255.0f);
        EXPECT_NEAR(at(frame, 10, 10)[0], expected, 1.0f) << c.overlay << " pass " << c.pass;
    }

    // The editor offers "Blend" only while "Overlay" is off.
    const auto box = OTestPaintBox::Create();
    box->getOverlay()->setValue(true);
    EXPECT_TRUE(box->parameterChanged(box->getOverlay(), nullptr));
    EXPECT_FALSE(box->getBlend()->getIsEnabledValue());
    box->getOverlay()->setValue(false);
    EXPECT_TRUE(box->parameterChanged(box->getOverlay(), nullptr));
    EXPECT_TRUE(box->getBlend()->getIsEnabledValue());
    EXPECT_FALSE(box->parameterChanged(nullptr, nullptr));
}

TEST(PaintObject, BlendModesFollowTheirChoiceAndOddIndexesDrawPlainly)
{
    const auto box = OTestPaintBox::Create();
    const auto task = paintTask(box, makeImage(2, 2, 3, 0.0f));
    const std::pair<const char*, QPainter::CompositionMode> modes[] = {
        {"Normal", QPainter::CompositionMode_SourceOver},
        {"Add", QPainter::CompositionMode_Plus},
        {"Screen", QPainter::CompositionMode_Screen},
        {"Color Dodge", QPainter::CompositionMode_ColorDodge},
    };
    for (const auto& mode : modes) {
        box->getBlend()->setValue(mode.first);
        EXPECT_EQ(box->getCompositionMode(task), mode.second) << mode.first;
    }
    box->setBlend(nullptr);
    EXPECT_EQ(box->getCompositionMode(task), QPainter::CompositionMode_SourceOver);
}

TEST(PaintObject, TheFrameScaleScalesThePlacementAndTheLayer)
{
    const auto box = OTestPaintBox::Create();
    box->place(400, 300, 200, 100);
    const auto invert = OTestInvert::Create();
    placeIn(box, invert);
    const auto frame = makeImage(200, 150, 4, 255.0f);
    const auto task = paintTask(box, frame, 0.25f);
    const auto placement = box->getPlacement(task);
    EXPECT_EQ(placement.topLeft(), QPointF(75, 62.5));
    ASSERT_TRUE(run(box, task));
    ASSERT_EQ(invert->sizes.size(), 1u) << "the image filter ran once on the layer";
    EXPECT_EQ(invert->sizes[0], std::make_pair(uint64_t{50}, uint64_t{25}));
    // The red content, inverted on its layer, drawn in cyan at the object's place.
    EXPECT_EQ(at(frame, 76, 64), (std::vector<float>{0, 255, 255, 255}));
    EXPECT_EQ(at(frame, 124, 86), (std::vector<float>{0, 255, 255, 255}));
    EXPECT_EQ(at(frame, 73, 64), kWhite4);
    EXPECT_EQ(at(frame, 126, 86), kWhite4);

    // A size below a pixel gives an empty layer; nothing is drawn through it.
    box->place(400, 300, 2, 2);
    const auto small = makeImage(200, 150, 4, 255.0f);
    ASSERT_TRUE(run(box, paintTask(box, small, 0.25f)));
    EXPECT_EQ(at(small, 100, 75), kWhite4);
}

TEST(PaintObject, TheLayerTurnsByWholeDegreesExceptInPreviews)
{
    struct Case
    {
        double rotate;
        bool preview;
        bool upright;
    };
    const Case cases[] = {
        {90.9, false, true}, {-90.5, false, true}, {90.9, true, false}, {0.0, false, false}};
    for (const auto& c : cases) {
        const auto box = OTestPaintBox::Create();
        box->place(20, 20, 20, 10);
        box->getRotate()->setValue(c.rotate);
        const auto invert = OTestInvert::Create();
        placeIn(box, invert);
        const auto frame = makeImage(40, 40, 4, 255.0f);
        const auto task = paintTask(box, frame);
        task->getOperationContext()->setIsPreviewWidgetValue(c.preview);
        ASSERT_TRUE(run(box, task));
        const std::vector<float> cyan{0, 255, 255, 255};
        // A 20 x 10 box about (20, 20): across from 10 to 30, or upright from 10 to 30 after a quarter turn.
        EXPECT_EQ(at(frame, 20, 12) == cyan, c.upright) << c.rotate << " " << c.preview;
        EXPECT_EQ(at(frame, 12, 20) == cyan, !c.upright) << c.rotate << " " << c.preview;
        EXPECT_EQ(at(frame, 20, 20), cyan);
    }
}

TEST(PaintObject, SubOperationsLeftOutOrLeavingNoImageDrawNothingOfThem)
{
    // A filter the task's type filter leaves out is not run: the content is drawn as it is.
    const auto box = OTestPaintBox::Create();
    box->place(10, 10, 10, 10);
    const auto invert = OTestInvert::Create();
    placeIn(box, invert);
    const auto frame = makeImage(20, 20, 4, 255.0f);
    auto task = paintTask(box, frame);
    auto types = NReflection::MTypeVector::Create();
    types->addItem(OTestPaintBox::Class());
    task->setOperationTypes(types);
    ASSERT_TRUE(run(box, task));
    EXPECT_TRUE(invert->sizes.empty());
    EXPECT_EQ(at(frame, 10, 10), kRed4);

    // A disabled filter neither.
    invert->setEnabledValue(false);
    const auto second = makeImage(20, 20, 4, 255.0f);
    ASSERT_TRUE(run(box, paintTask(box, second)));
    EXPECT_EQ(at(second, 10, 10), kRed4);
    EXPECT_EQ(box->contentCalls, 2);

    // A filter that leaves no picture: nothing of the object is drawn, and the frame is whole.
    invert->setEnabledValue(true);
    invert->dropImage = true;
    const auto third = makeImage(20, 20, 4, 255.0f);
    const auto thirdTask = paintTask(box, third);
    ASSERT_TRUE(run(box, thirdTask));
    EXPECT_EQ(at(third, 10, 10), kWhite4);
    EXPECT_FALSE(thirdTask->hasErrors());
}

TEST(PaintObject, TwoObjectsInOnePassDrawOneAfterTheOther)
{
    const auto first = OTestPaintBox::Create();
    first->place(10, 10, 20, 20);
    first->colour = QColor(128, 128, 128);
    const auto second = OTestPaintBox::Create();
    second->place(15, 10, 10, 20);
    second->colour = QColor(128, 128, 128);
    second->getBlend()->setValue("Multiply");
    const auto frame = makeImage(20, 20, 3, 255.0f);
    const auto firstTask = paintTask(first, frame);
    ASSERT_TRUE(run(first, firstTask));
    // The second runs in the same context on the same picture, with a painter of its own mode.
    const auto secondTask = NProcess::MOperationTask::Create(second, NProcess::MTaskController::Create(),
                                                             firstTask->getOperationContext(), nullptr, "");
    secondTask->setInputObject(frame);
    ASSERT_TRUE(secondTask->execute(0, 0));
    EXPECT_NEAR(at(frame, 5, 10)[0], 128.0f, 1.0f);
    EXPECT_NEAR(at(frame, 15, 10)[0], 128.0f * 128.0f / 255.0f, 1.0f);
}

TEST(PaintContext, ItemsOwnWhatTheyHoldAndAPainterKeepsItsImage)
{
    const auto box = OTestPaintBox::Create();
    auto task = paintTask(box, makeImage(4, 4, 4, 0.0f));
    QImage* drawing =
        Items::setContextDrawingImage(task, std::make_unique<QImage>(8, 8, QImage::Format_ARGB32));
    ASSERT_TRUE(drawing);
    EXPECT_EQ(Items::getContextDrawingImage(task), drawing);
    std::weak_ptr<void> firstDrawing = ownedBy(task, Items::DrawingImage);
    auto created = std::make_unique<QPainter>();
    ASSERT_TRUE(created->begin(drawing));
    QPainter* painter = Items::setContextPainter(task, std::move(created));
    std::weak_ptr<void> painterHeld = ownedBy(task, Items::Painter);

    // Replacing the drawing image: the painter still draws on the first, which it keeps.
    Items::setContextDrawingImage(task, std::make_unique<QImage>(8, 8, QImage::Format_ARGB32));
    EXPECT_FALSE(firstDrawing.expired());
    painter->fillRect(0, 0, 8, 8, Qt::red);
    std::weak_ptr<void> secondDrawing = ownedBy(task, Items::DrawingImage);
    // Replacing the painter frees it and, with it, the first image.
    Items::setContextPainter(task, nullptr);
    EXPECT_TRUE(painterHeld.expired());
    EXPECT_TRUE(firstDrawing.expired());
    EXPECT_FALSE(secondDrawing.expired());

    // A painter and its image left in a context without a frame image go with the context and its task.
    ASSERT_TRUE(Items::setContextPainter(task, std::make_unique<QPainter>()));
    std::weak_ptr<void> leftPainter = ownedBy(task, Items::Painter);
    EXPECT_FALSE(box->endPaint(nullptr));
    task.reset();
    EXPECT_TRUE(leftPainter.expired());
    EXPECT_TRUE(secondDrawing.expired());

    // Without a context every getter answers nothing and no setter stores.
    const auto bare = NProcess::MTask::Create(box);
    EXPECT_FALSE(Items::getContextPainter(bare));
    EXPECT_FALSE(Items::setContextDrawingImage(bare, std::make_unique<QImage>(1, 1, QImage::Format_ARGB32)));
    EXPECT_FALSE(Items::storeDrawingImage(bare));
    MImage::Shared layer;
    QImage* layerQt = nullptr;
    EXPECT_FALSE(box->getLayerImage(bare, layer, layerQt, true, false));
}

TEST(PaintObject, APassWithoutAFrameImageDrawsNothingAndSucceeds)
{
    const auto box = OTestPaintBox::Create();
    const auto task = paintTask(box, nullptr);
    EXPECT_TRUE(run(box, task));
    EXPECT_EQ(box->contentCalls, 0);
    EXPECT_FALSE(Items::getContextPainter(task));
    const auto empty = paintTask(box, MImage::Create());
    EXPECT_TRUE(run(box, empty));
    EXPECT_EQ(box->contentCalls, 0);
}

TEST(PaintObject, ThePlacementInPercentFollowsTheCanvasWithoutTouchingTheParameters)
{
    auto canvas = TestCanvas::Create();
    canvas->setWidthValue(800);
    canvas->setHeightValue(600);
    auto document = TestPaintDocument::Create();
    document->setCanvas(canvas);
    const auto frame = NModel::MDocumentFrame::Create(document);
    const auto box = OTestPaintBox::Create();
    box->getPosition()->setPercentileValue(NCore::Point2D{50, 25});
    box->getSize()->setPercentileValue(NCore::Point2D{25, 50});
    const auto boundsBefore = box->getSize()->getBoundariesValue();
    auto context = NProcess::MOperationContext::Create(box, frame, nullptr, nullptr);
    auto task =
        NProcess::MOperationTask::Create(box, NProcess::MTaskController::Create(), context, nullptr, "");
    EXPECT_EQ(MImagePaintObject::getCanvasSize(context), QSizeF(800, 600));
    ASSERT_TRUE(static_cast<NProcess::MRunnable&>(*box).initialize(task));
    const auto placement = box->getPlacement(task);
    EXPECT_EQ(placement.centre, QPointF(400, 150));
    EXPECT_EQ(placement.size, QSizeF(200, 300));
    EXPECT_EQ(box->getSize()->getBoundariesValue(), boundsBefore) << "a task writes no parameter";
    EXPECT_EQ(MImagePaintObject::getCanvasSize(nullptr), QSizeF(0, 0));

    // The editors' ranges, set on the user's thread: ten times the canvas.
    box->updateBoundaries(QSizeF(800, 600));
    EXPECT_EQ(box->getSize()->getBoundariesValue(), (NCore::Rectangle{0, 0, 8000, 6000}));
    EXPECT_EQ(box->getPosition()->getBoundariesValue(), (NCore::Rectangle{-8000, -6000, 8000, 6000}));
    EXPECT_EQ(box->getSize()->getAbsoluteValue(), (NCore::Point2D{200, 300}));
}

TEST(PaintObject, TheEditorsRangesFollowTheDocumentAnObjectJoinsAndTheObjectsSize)
{
    const auto document = NImage::MImageDocument::Create();
    ASSERT_TRUE(document->initializeCanvas(800, 600));
    const auto object = OImageObject::Create();
    place(object, 400, 300, 200, 100);
    const auto box = OTestPaintBox::Create();
    box->getSize()->setPercentileValue(NCore::Point2D{25, 50});
    const auto sizeBefore = object->getSize()->getBoundariesValue();

    // Added to the document, each object takes its ranges from the canvas: ten times it.
    ASSERT_TRUE(document->addOperation(object));
    ASSERT_TRUE(document->addOperation(box));
    EXPECT_EQ(object->getSize()->getBoundariesValue(), (NCore::Rectangle{0, 0, 8000, 6000}));
    EXPECT_EQ(object->getPosition()->getBoundariesValue(), (NCore::Rectangle{-8000, -6000, 8000, 6000}));
    EXPECT_EQ(object->getSourceOffset()->getBoundariesValue(), (NCore::Rectangle{-2000, -1000, 2000, 1000}));
    EXPECT_EQ(object->getSourceSize()->getBoundariesValue(), (NCore::Rectangle{0, 0, 2000, 1000}));
    EXPECT_NE(sizeBefore, object->getSize()->getBoundariesValue());
    // What an editor reads of a size in percent is now in pixels of the canvas.
    EXPECT_EQ(box->getSize()->getAbsoluteValue(), (NCore::Point2D{200, 300}));

    // An edit in an editor of the document: the source's ranges follow the object's new size.
    object->getSize()->setAbsoluteValue(NCore::Point2D{300, 50});
    const auto editor = NProcess::MOperationContext::Create(object, document->getFrame(0), nullptr, nullptr);
    EXPECT_TRUE(object->parameterChanged(object->getSize(), editor));
    EXPECT_EQ(object->getSourceOffset()->getBoundariesValue(), (NCore::Rectangle{-3000, -500, 3000, 500}));
    // Without a document to go by the ranges stay.
    object->getSize()->setAbsoluteValue(NCore::Point2D{10, 10});
    (void)object->parameterChanged(object->getSize(), nullptr);
    EXPECT_EQ(object->getSourceOffset()->getBoundariesValue(), (NCore::Rectangle{-3000, -500, 3000, 500}));
}

TEST(PaintObject, FitContextPainterScalesAboutTheSourceBoxCentre)
{
    const auto box = OTestPaintBox::Create();
    const auto task = paintTask(box, makeImage(2, 2, 4, 0.0f));
    box->fitContextPainter(task, QSizeF(200, 100), QSizeF(400, 400));
    QImage surface(10, 10, QImage::Format_ARGB32);
    auto made = std::make_unique<QPainter>(&surface);
    QPainter* painter = Items::setContextPainter(task, std::move(made));
    box->fitContextPainter(task, QSizeF(200, 100), QSizeF(400, 400));
    EXPECT_EQ(painter->transform().map(QPointF(0, 0)), QPointF(150, 150));
    EXPECT_EQ(painter->transform().map(QPointF(400, 400)), QPointF(250, 250));
    painter->resetTransform();
    box->fitContextPainter(task, QSizeF(800, 800), QSizeF(400, 200));
    EXPECT_EQ(painter->transform().map(QPointF(200, 100)), QPointF(200, 100));
    EXPECT_EQ(painter->transform().map(QPointF(0, 0)), QPointF(-200, -100));
    painter->resetTransform();
    box->fitContextPainter(task, QSizeF(800, 800), QSizeF(0, 200));
    EXPECT_TRUE(painter->transform().isIdentity());
    painter->end();
}

TEST(PaintObject, ThePropertiesReferenceIsHeldWeaklyAndNeverOwned)
{
    const auto box = OTestPaintBox::Create();
    auto properties = NImage::MImageObjectProperties::Create();
    box->setObjectProperties(properties);
    EXPECT_EQ(box->getObjectProperties(), properties);
    EXPECT_NE(properties->getOwner(), box);
    box->setObjectProperties(nullptr);
    EXPECT_FALSE(box->getObjectProperties());
    box->setObjectProperties(properties);
    properties.reset();
    EXPECT_FALSE(box->getObjectProperties()) << "gone with the object that held it";
}
