/*
 * Checks the command that makes a new image document, from its parameters to the canvas it leaves
 * in the project. A test sets a parameter's value, reports it through parameterChanged so that the
 * command adjusts its size, limits and enabled states, and then validates and executes the command
 * on a task. The outcome is read from the created document, the task's warnings and the project's
 * undo history. The value has to be in place before it is reported, which the fixture's helpers
 * see to.
 */
#include "ImageModelTestTypes.h"

#include "ImageModel/CNewImageDocument.h"
#include "ImageModel/MImageCanvas.h"
#include "ImageModel/MPageFormat.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTransactionManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ImageModelTest;
using namespace NImage;
using namespace NReflection;

namespace {

class NewImageTest : public ::testing::Test
{
protected:
    // Some tests call this again in their body for a fresh project and command, so it must not
    // rely on being run once.
    void SetUp() override
    {
        project = ImageProject::Create();
        command = CNewImageDocument::Cast(MObjectFactory::Singleton()->createCommand(
            project.composition, CNewImageDocument::Class(), project.model));
        ASSERT_TRUE(command);
    }
    // Finds the page by its name, so the tests hold whatever its place in the table. FAIL and
    // ASSERT_TRUE leave only this helper: after an unknown name the calling test goes on with the
    // old page.
    void choosePage(const std::string& name)
    {
        const auto names = MPageFormat::getPageFormatNames();
        for (uint64_t i = 0; i < names->getItemCount(); ++i)
            if (names->getItem(i)->getValue() == name) {
                command->getPredefinedSize()->setCurrentIndex(i);
                // The result counts: parameterChanged answers true for a parameter the command
                // knows and false for a null or foreign one.
                ASSERT_TRUE(command->parameterChanged(command->getPredefinedSize(), nullptr));
                return;
            }
        FAIL() << name;
    }
    void setPPI(float value)
    {
        command->getPPI()->setValue(value);
        ASSERT_TRUE(command->parameterChanged(command->getPPI(), nullptr));
    }
    void orient(uint64_t index)
    {
        command->getPageOrientation()->setCurrentIndex(index);
        ASSERT_TRUE(command->parameterChanged(command->getPageOrientation(), nullptr));
    }
    // Null stands for a refusal by either step, and execute is not reached when validate refuses.
    // The task is kept in the fixture so that a test can read its warnings afterwards.
    MImageDocument::Shared run()
    {
        task = taskFor(command);
        if (!command->validate(task) || !command->execute(task))
            return nullptr;
        return command->getCreatedDocument();
    }
    std::shared_ptr<OImageCanvasResize> resizeOf(const MImageDocument::Shared& document)
    {
        return OImageCanvasResize::Cast(CNewImageDocument::findTransform(document, "OImageCanvasResize"));
    }
    std::shared_ptr<OImageCanvasFill> fillOf(const MImageDocument::Shared& document)
    {
        return OImageCanvasFill::Cast(CNewImageDocument::findTransform(document, "OImageCanvasFill"));
    }
    bool enabled(const std::shared_ptr<NProcess::MParameter>& parameter)
    {
        return parameter->getIsEnabledValue();
    }

    ImageProject project;
    CNewImageDocument::Shared command;
    // Null until the first run. SetUp leaves it alone, so after a second SetUp it still belongs to
    // the previous command.
    NProcess::MTask::Shared task;
};

} // namespace

TEST_F(NewImageTest, RunUnchangedItMakesAnImageOfEightHundredBySixHundred)
{
    EXPECT_TRUE(enabled(command->getSize()));
    EXPECT_FALSE(enabled(command->getPPI()));
    // This differs from the state after "Custom Page Size" is chosen explicitly, which switches
    // the orientation off.
    EXPECT_TRUE(enabled(command->getPageOrientation())) << "as made, before any page choice";
    const auto background = command->getBackground();
    ASSERT_TRUE(background) << "the canvas fill's own choice";
    EXPECT_EQ(background->getItemCount(), 3u);
    EXPECT_TRUE(command->getType()->getFieldDef("BackgroundGroup"));

    const auto document = run();
    ASSERT_TRUE(document);
    EXPECT_FALSE(task->hasMessages());
    EXPECT_EQ(document->getNameValue(), "Image");
    const auto canvas = document->getCanvas();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->getWidthValue(), 800u);
    EXPECT_EQ(canvas->getHeightValue(), 600u);
    EXPECT_EQ(canvas->getDepthValue(), 1u);
    EXPECT_EQ(canvas->getSpectrumValue(), 4u);
    EXPECT_EQ(canvas->getCanvasFrameCountValue(), 1u);
    ASSERT_EQ(project.assembly->getDocumentCount(), 1u);
    EXPECT_EQ(project.assembly->getDocument(0), document);

    const auto size = resizeOf(document)->getSize();
    ASSERT_TRUE(size);
    // The document's resize step holds a size parameter of its own, not the command's. That is why
    // the ratio flags can be on there and stay off in the command.
    EXPECT_NE(size, command->getSize());
    EXPECT_EQ(size->getValue(), (NCore::Point2D{800, 600}));
    EXPECT_TRUE(size->getUseRatioValue());
    EXPECT_TRUE(size->getIsRatioValue());
    EXPECT_TRUE(size->getIsEnabledValue());
    EXPECT_FALSE(command->getSize()->getUseRatioValue()) << "the command's own is left as it was";
    const auto fill = fillOf(document)->getBackground();
    ASSERT_TRUE(fill);
    // The background is likewise a separate object with the same three choices.
    EXPECT_NE(fill, background);
    EXPECT_EQ(fill->getItemCount(), 3u);
    EXPECT_EQ(fill->getCurrentIndex(), 0u);

    // One undo step takes the document out of the project, and redo puts the same one back.
    ASSERT_TRUE(MTransactionManager::Singleton()->rollbackTransaction(project.model));
    EXPECT_EQ(project.assembly->getDocumentCount(), 0u);
    ASSERT_TRUE(MTransactionManager::Singleton()->commitTransaction(project.model));
    EXPECT_EQ(project.assembly->getDocument(0), document);
    // The command still names its document after the undo and redo, so the pointer stays usable as
    // the identity of what it made.
    EXPECT_EQ(command->getCreatedDocument(), document);
}

TEST_F(NewImageTest, PageFormatsGiveTheirSizeAtTheResolutionAndOrientation)
{
    // The doubles are the exact page size in pixels, the integers the canvas made of it by
    // truncation: 210 mm / 25.4 * 72 = 595.28 gives 595, and 841.89 gives 841, not 842.
    struct Case
    {
        const char* page;
        float ppi;
        uint64_t orientation;
        double width, height;
        uint32_t canvasWidth, canvasHeight;
    };
    // Orientation 1 swaps the sides of the format rather than forcing a landscape. Ledger is wider
    // than high to begin with, so index 0 gives 1224 x 792 and index 1 gives 792 x 1224.
    const Case cases[] = {
        {"A4 (210 x 297 mm)", 72, 0, 595.2755905511812, 841.8897637795277, 595, 841},
        {"A4 (210 x 297 mm)", 72, 1, 841.8897637795277, 595.2755905511812, 841, 595},
        {"Letter (215.9 x 279.4 mm)", 72, 0, 612.0000000000001, 792, 612, 792},
        {"Ledger (431.8 x 279.4 mm)", 72, 0, 1224.0000000000002, 792, 1224, 792},
        {"Ledger (431.8 x 279.4 mm)", 72, 1, 792, 1224.0000000000002, 792, 1224},
    };
    for (const auto& c : cases) {
        // A new command for each case, as the resolution and orientation of the case before would
        // otherwise carry over.
        SetUp();
        setPPI(c.ppi);
        orient(c.orientation);
        choosePage(c.page);
        EXPECT_FALSE(enabled(command->getSize())) << c.page;
        EXPECT_TRUE(enabled(command->getPPI())) << c.page;
        EXPECT_TRUE(enabled(command->getPageOrientation())) << c.page;
        const auto value = command->getSize()->getValue();
        EXPECT_NEAR(value.x, c.width, 1e-9) << c.page;
        EXPECT_NEAR(value.y, c.height, 1e-9) << c.page;
        // The page's size becomes the parameter's default as well as its value.
        EXPECT_EQ(command->getSize()->getAbsoluteDefaultValue(), value) << c.page;
        EXPECT_FLOAT_EQ(command->getSize()->getRatioValue(), static_cast<float>(c.width / c.height))
            << c.page;
        const auto document = run();
        ASSERT_TRUE(document) << c.page;
        EXPECT_EQ(document->getCanvas()->getWidthValue(), c.canvasWidth) << c.page;
        EXPECT_EQ(document->getCanvas()->getHeightValue(), c.canvasHeight) << c.page;
    }
    // No resolution or orientation is set here: the ratio comes from the page alone, 210 / 297 =
    // 0.70707.
    SetUp();
    choosePage("A4 (210 x 297 mm)");
    EXPECT_FLOAT_EQ(command->getSize()->getRatioValue(), 0.7070707f);
}

TEST_F(NewImageTest, ALargePageLowersTheResolutionLimitAndASmallOneRaisesItAgain)
{
    // At 300 the longer side of A0 would be 1189 / 25.4 * 300 = 14043 pixels. The limit that keeps
    // it within 10000 is 10000 * 25.4 / 1189 = 213.62, and the value set before is pulled down to
    // it.
    setPPI(300);
    choosePage("A0 (841 x 1189 mm)");
    EXPECT_FLOAT_EQ(command->getPPI()->getMaximumValue(), 213.62489f);
    EXPECT_FLOAT_EQ(command->getPPI()->getValue(), 213.62489f);
    const auto value = command->getSize()->getValue();
    EXPECT_NEAR(value.x, 7073.17, 0.01);
    EXPECT_NEAR(value.y, 9999.9999, 0.001);
    const auto document = run();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->getCanvas()->getWidthValue(), 7073u);
    // The limit is a float a hair below the exact quotient, so the side comes to 9999.9999 and
    // truncates to 9999 instead of 10000.
    EXPECT_EQ(document->getCanvas()->getHeightValue(), 9999u);

    // For 52 mm the same formula gives about 4885, so the general ceiling of 1200 applies.
    choosePage("A9 (37 x 52 mm)");
    EXPECT_FLOAT_EQ(command->getPPI()->getMaximumValue(), 1200.0f);
}

TEST_F(NewImageTest, TheCustomSizeIgnoresResolutionAndOrientationAndKeepsTheLastPageSize)
{
    // No page has been chosen yet, so the resolution and orientation reported next must leave this
    // size alone.
    command->getSize()->setValue(NCore::Point2D{300, 200});
    setPPI(150);
    orient(1);
    EXPECT_EQ(command->getSize()->getValue(), (NCore::Point2D{300, 200}));

    choosePage("A4 (210 x 297 mm)");
    // A4 at 150 with its sides swapped: about 1753.9 x 1240.2 pixels, a ratio of 1.414. Going back
    // to the custom size keeps these numbers as a starting point, along with A4's resolution
    // limit.
    const auto page = command->getSize()->getValue();
    const float limit = command->getPPI()->getMaximumValue();
    choosePage("Custom Page Size");
    EXPECT_TRUE(enabled(command->getSize()));
    EXPECT_FALSE(enabled(command->getPPI()));
    EXPECT_FALSE(enabled(command->getPageOrientation()));
    EXPECT_EQ(command->getSize()->getValue(), page);
    EXPECT_EQ(command->getSize()->getAbsoluteDefaultValue(), page);
    EXPECT_FLOAT_EQ(command->getSize()->getRatioValue(), static_cast<float>(page.x / page.y));
    EXPECT_FLOAT_EQ(command->getPPI()->getMaximumValue(), limit);

    // A height of 0 leaves the ratio as it was rather than making it infinite.
    command->getSize()->setValue(NCore::Point2D{300, 0});
    choosePage("Custom Page Size");
    EXPECT_FLOAT_EQ(command->getSize()->getRatioValue(), static_cast<float>(page.x / page.y));

    // Neither a null parameter nor a foreign one is accepted, even if the foreign one is named
    // "PPI".
    EXPECT_FALSE(command->parameterChanged(nullptr, nullptr));
    EXPECT_FALSE(
        command->parameterChanged(NProcess::MFloatParameter::Create("PPI", 1, 0, 2, 1, false), nullptr))
        << "a parameter of no command";
}

TEST_F(NewImageTest, AnImageWithoutPixelsOrWithoutAnAssemblyForItIsRefusedBeforeAnyChange)
{
    // Taken before the first attempt, so that the later comparisons show whether a refused run
    // added an undo step.
    const bool couldUndo = MTransactionManager::Singleton()->canRollbackTransaction(project.model);
    const std::string tooSmall = "An image needs a width and a height of at least one pixel";
    const std::string tooLarge = "An image may be at most 10000 pixels wide and 10000 pixels high";
    // The bounds have to be tested on the doubles, before any conversion to whole pixels: 0.5
    // would truncate to 0, while NaN, infinity and 5e9, which is beyond 32 bits, have no valid
    // 32-bit pixel count. The warnings are references to the two strings above, which must outlive
    // the table.
    const struct
    {
        NCore::Point2D size;
        const std::string& warning;
    } refused[] = {
        {{0, 600}, tooSmall},
        {{800, 0.5}, tooSmall},
        {{-5, 600}, tooSmall},
        {{std::nan(""), 600}, tooSmall},
        // The size's bound of 10000 pixels holds above as 1 does below.
        {{10001, 600}, tooLarge},
        {{800, 20000}, tooLarge},
        {{5e9, 600}, tooLarge},
        {{1e300, 1e300}, tooLarge},
        {{std::numeric_limits<double>::infinity(), 600}, tooLarge},
    };
    for (const auto& c : refused) {
        command->getSize()->setValue(c.size);
        EXPECT_FALSE(run()) << c.size.x << " x " << c.size.y;
        // The whole list is compared, so a size wrong on both sides, such as 1e300 x 1e300, still
        // gives a single warning.
        EXPECT_EQ(task->getWarningsValue(), std::vector<std::string>{c.warning})
            << c.size.x << " x " << c.size.y;
    }
    EXPECT_FALSE(command->getCreatedDocument());
    EXPECT_EQ(MTransactionManager::Singleton()->canRollbackTransaction(project.model), couldUndo);

    // A valid size first, so that the missing assembly is the one reason left to refuse.
    command->getSize()->setValue(NCore::Point2D{64, 64});
    ASSERT_TRUE(project.composition->removeAssembly(uint64_t(0)));
    EXPECT_FALSE(run()) << "a document no assembly takes would be lost";
    EXPECT_EQ(task->getWarningsValue(),
              std::vector<std::string>{"The composition has no assembly for images"});
    EXPECT_FALSE(command->getCreatedDocument());
    EXPECT_EQ(MTransactionManager::Singleton()->canRollbackTransaction(project.model), couldUndo);

    const auto onAssembly = CNewImageDocument::Create();
    onAssembly->setTarget(project.assembly);
    onAssembly->setModel(project.model);
    // Called without validate: execute itself has to turn down a target that is an assembly
    // instead of a composition.
    EXPECT_FALSE(onAssembly->execute(taskFor(onAssembly)));
    EXPECT_FALSE(CNewImageDocument::Create()->isActive(nullptr)) << "no project";
}

TEST_F(NewImageTest, TheSizesBoundIsASizeAndAFractionAboveItToo)
{
    // The pixels are the truncated value: 10000.9 is 10000 pixels.
    command->getSize()->setValue(NCore::Point2D{10000.9, 1});
    const auto widest = run();
    // The warning is read only if the assertion fails, so a run without warnings does not ask for
    // one.
    ASSERT_TRUE(widest) << task->getWarning(0);
    EXPECT_EQ(widest->getCanvas()->getWidthValue(), 10000u);
    EXPECT_EQ(widest->getCanvas()->getHeightValue(), 1u);
}

TEST_F(NewImageTest, EveryFurtherImageAssemblyGetsAnIndependentCopy)
{
    // Added before the run, since the run hands the document to the assemblies it finds.
    const auto second = project.composition->addAssembly("MImageDocumentAssembly");
    const auto document = run();
    ASSERT_TRUE(document);
    ASSERT_EQ(second->getDocumentCount(), 1u);
    const auto copy = MImageDocument::Cast(second->getDocument(0));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, document);
    EXPECT_NE(copy->getCanvas(), document->getCanvas());
    EXPECT_EQ(copy->getCanvas()->getWidthValue(), 800u);
    ASSERT_TRUE(MTransactionManager::Singleton()->rollbackTransaction(project.model));
    // A single undo step has to empty both assemblies.
    EXPECT_EQ(project.assembly->getDocumentCount() + second->getDocumentCount(), 0u);
}

TEST_F(NewImageTest, WithoutTheCanvasOperationsTheImageIsMadeAllTheSame)
{
    WithoutType fill("OImageCanvasFill");
    WithoutType resize("OImageCanvasResize");
    // The framework's own SetUp made its command while both types were still there, so another is
    // made without them. Its background is then null, and the run has to cope with that.
    SetUp();
    EXPECT_FALSE(command->getBackground());
    const auto document = run();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->getCanvas()->getWidthValue(), 800u);
}
