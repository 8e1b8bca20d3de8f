// The commands that put an object layer back on the canvas and move it within its document's layers.

#include "ImageProcessTestTypes.h"

#include "Command/MModelCommand.h"
#include "ImageModel/MImageDocument.h"
#include "ImageProcess/CFitToCanvas.h"
#include "ImageProcess/CMoveDownOperation.h"
#include "ImageProcess/CMoveUpOperation.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTransactionManager.h"

#include <gtest/gtest.h>

using namespace ImageProcessTest;
using namespace NImage;
using namespace NReflection;
using NProcess::CFitToCanvas;
using NProcess::CMoveDownOperation;
using NProcess::CMoveUpOperation;

namespace {

// Each test gets a fresh project with one 200 x 100 document and the layers L0 to L3, added in
// that order. The moves change the document's sequence but not the layers vector, so layers[3]
// stays L3 wherever it ends up.
class LayerCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        project = ImageProject::Create();
        document = MImageDocument::Create();
        ASSERT_TRUE(document->initializeCanvas(200, 100));
        project.assembly->addDocument(document);
        for (int i = 0; i < 4; ++i) {
            auto layer = ImageLayerTest::OImageFileObject::Create();
            layer->setNameValue("L" + std::to_string(i));
            ASSERT_TRUE(document->getOperationSequence()->addOperation(layer));
            layers.push_back(layer);
        }
    }

    NCommand::MCommand::Shared command(const std::shared_ptr<MType>& type, const MObject::Shared& target)
    {
        return MObjectFactory::Singleton()->createCommand(target, type, project.model);
    }
    // Takes one task through the three steps and stops at the first refusal. True means that all
    // three agreed, not that anything changed: a move at the end of the sequence also returns
    // true.
    bool run(const NCommand::MCommand::Shared& command)
    {
        const auto task = taskFor(command);
        return command->isActive(task) && command->validate(task) && command->execute(task);
    }
    // Lists the names from index 0 upwards with a space after each one, so the expected strings
    // end in a space too.
    std::string order() const
    {
        std::string names;
        const auto sequence = document->getOperationSequence();
        for (uint64_t i = 0; i < sequence->getOperationCount(); ++i)
            names += sequence->getOperation(i)->getNameValue() + " ";
        return names;
    }
    // Takes back one transaction per call, the latest one first.
    bool undo() { return MTransactionManager::Singleton()->rollbackTransaction(project.model); }

    ImageProject project;
    MImageDocument::Shared document;
    std::vector<ImageLayerTest::OImageFileObject::Shared> layers;
};

} // namespace

TEST_F(LayerCommands, AreOfferedForEveryObjectLayer)
{
    struct Case
    {
        std::shared_ptr<MType> type;
        const char* label;
        // Null means that the command must have no shortcut.
        const char* shortcut;
    };
    // Moving "up" goes one place towards index 0, which the label calls the back; moving "down"
    // goes towards the end of the sequence, the front.
    const Case cases[] = {{CFitToCanvas::Class(), "Fit To Canvas", nullptr},
                          {CMoveUpOperation::Class(), "Send To Back", "PgDown"},
                          {CMoveDownOperation::Class(), "Bring to Front", "PgUp"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.type->getDecoration(Attribute::InfoLabel)->toString(), c.label);
        EXPECT_EQ(c.type->getDecoration(Attribute::UIAction)->toString(), "WAction");
        const auto shortcut = c.type->getDecoration(Attribute::UIShortcut);
        // Both sides turn a missing shortcut into an empty string, which also keeps a null pointer
        // out of the comparison.
        EXPECT_EQ(shortcut ? shortcut->toString() : "", c.shortcut ? c.shortcut : "") << c.label;
        EXPECT_TRUE(MImageObject::Class()->hasAssociate(c.type->getNameValue())) << c.label;
        const auto made = command(c.type, layers[1]);
        ASSERT_TRUE(made) << c.label;
        EXPECT_EQ(made->getTarget(), layers[1]);
    }
}

TEST_F(LayerCommands, MoveOnePlaceInOneUndoStep)
{
    // L3 at index 3 changes places with L2 at index 2. The second move then swaps L0 and L1, and
    // each undo must take back just one of these swaps.
    EXPECT_TRUE(run(command(CMoveUpOperation::Class(), layers[3])));
    EXPECT_EQ(order(), "L0 L1 L3 L2 ");
    EXPECT_TRUE(run(command(CMoveDownOperation::Class(), layers[0])));
    EXPECT_EQ(order(), "L1 L0 L3 L2 ");
    ASSERT_TRUE(undo());
    EXPECT_EQ(order(), "L0 L1 L3 L2 ");
    ASSERT_TRUE(undo());
    EXPECT_EQ(order(), "L0 L1 L2 L3 ");

    // At the ends they stay active and change nothing.
    EXPECT_TRUE(run(command(CMoveUpOperation::Class(), layers[0])));
    EXPECT_TRUE(run(command(CMoveDownOperation::Class(), layers[3])));
    EXPECT_EQ(order(), "L0 L1 L2 L3 ");
}

TEST_F(LayerCommands, NothingMovesOutsideASequence)
{
    // This layer belongs to no sequence. The commands still report success, since having nowhere
    // to move is not an error.
    const auto loose = ImageLayerTest::OImageFileObject::Create();
    for (const auto& type : {CMoveUpOperation::Class(), CMoveDownOperation::Class()}) {
        EXPECT_TRUE(run(command(type, loose))) << type->getNameValue();
        // An operation whose sequence does not list it.
        const auto stray = ImageLayerTest::OImageFileObject::Create();
        // Sets only the layer's link to the sequence and adds no entry to it. A search for the
        // layer therefore finds nothing, and the order checked below proves that no other layer
        // was moved in its place.
        stray->setOperationSequence(document->getOperationSequence());
        EXPECT_TRUE(run(command(type, stray))) << type->getNameValue();
    }
    EXPECT_EQ(order(), "L0 L1 L2 L3 ");

    // A sequence of one.
    const auto single = MImageDocument::Create();
    const auto only = ImageLayerTest::OImageFileObject::Create();
    ASSERT_TRUE(single->getOperationSequence()->addOperation(only));
    // Index 0 is both the first and the last place here, so both moves meet their limit at once.
    EXPECT_TRUE(run(command(CMoveUpOperation::Class(), only)));
    EXPECT_TRUE(run(command(CMoveDownOperation::Class(), only)));
    EXPECT_EQ(single->getOperationSequence()->getOperation(0), only);
}

TEST_F(LayerCommands, WithoutTargetOrModelTheyDoNothing)
{
    for (const auto& type : {CFitToCanvas::Class(), CMoveUpOperation::Class(), CMoveDownOperation::Class()}) {
        // Created from the type and not through the factory, so it has no target. The model is set
        // by hand to leave the target as the only thing missing.
        const auto bare = NCommand::MModelCommand::Cast(type->createObject());
        ASSERT_TRUE(bare);
        bare->setModel(project.model);
        const auto task = taskFor(bare);
        EXPECT_FALSE(bare->isActive(task)) << type->getNameValue();
        EXPECT_FALSE(bare->validate(task)) << type->getNameValue();
        // Called although validate has just refused, so execute must check for the target itself.
        EXPECT_FALSE(bare->execute(task)) << type->getNameValue();
        // The fixture leaves no undo step behind, so one found here would come from a command that
        // opened a transaction before it gave up.
        EXPECT_FALSE(MTransactionManager::Singleton()->canRollbackTransaction(project.model));

        // The reverse case: the layer is a proper target, but a document is passed where the other
        // commands get the project's model.
        const auto orphan = MObjectFactory::Singleton()->createCommand(layers[0], type, document);
        ASSERT_TRUE(orphan);
        EXPECT_FALSE(orphan->isActive(taskFor(orphan))) << type->getNameValue();
        EXPECT_FALSE(orphan->validate(taskFor(orphan))) << type->getNameValue();

        // A target of another kind is treated as none.
        const auto other = command(type, MImageDocument::Create());
        // The factory may decline to make a command for such a target. Both outcomes are accepted,
        // but a command that is made must refuse to run.
        if (other) {
            EXPECT_FALSE(other->execute(taskFor(other))) << type->getNameValue();
        }
    }
}

TEST_F(LayerCommands, FitToCanvasIsOneUndoStep)
{
    const auto& layer = layers[2];
    // Bounds as the document gives a layer of its picture.
    layer->getPosition()->updateBoundaries({-2000, -1000, 2000, 1000}, {-1000, -1000, 1000, 1000});
    layer->getSize()->updateBoundaries({0, 0, 2000, 1000}, {0, 0, 1000, 1000});
    // The starting values get a transaction of their own, so that the single undo below returns to
    // them and not to the values before. Begin and end are given the same number.
    ASSERT_TRUE(MTransactionManager::Singleton()->beginTransaction(project.model, 77));
    layer->getRotate()->setValue(30.0);
    layer->getPosition()->setPercentileValue({10, 80});
    layer->getSize()->setPercentileValue({25, 40});
    ASSERT_TRUE(MTransactionManager::Singleton()->endTransaction(project.model, 77));

    EXPECT_TRUE(run(command(CFitToCanvas::Class(), layer)));
    EXPECT_EQ(layer->getRotate()->getValue(), 0.0);
    // Fitted means no rotation, the position at 50 percent both ways and the full size of 100
    // percent.
    EXPECT_EQ(layer->getPosition()->getPercentileValue(), (NCore::Point2D{50, 50}));
    EXPECT_EQ(layer->getSize()->getPercentileValue(), (NCore::Point2D{100, 100}));
    // Whatever the command does to notifications while it works, the layer must notify its
    // observers again once it is done.
    EXPECT_TRUE(layer->objectBitIsSet(OBJECT_NOTIFY_OBSERVERS));

    // One undo has to bring back rotation, position and size together; with a step for each, two
    // of them would keep their fitted values.
    ASSERT_TRUE(undo());
    EXPECT_EQ(layer->getRotate()->getValue(), 30.0);
    EXPECT_EQ(layer->getPosition()->getPercentileValue(), (NCore::Point2D{10, 80}));
    EXPECT_EQ(layer->getSize()->getPercentileValue(), (NCore::Point2D{25, 40}));
}
