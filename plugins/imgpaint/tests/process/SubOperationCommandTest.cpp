// The commands that give painted objects their own effects and presets, and the pictures they make.

#include "PaintStandIns.h"
#include "PaintTestSupport.h"

#include "ImageModel/MImageFilterOperationSequence.h"
#include "ImagePaint/CImageObjectAddFilter.h"
#include "ImagePaint/CImageObjectAddPreset.h"
#include "ImagePaint/OImageHalftone.h"
#include "ImagePaint/OImageParticleGenerator.h"
#include "ImagePaint/OImageRectangle.h"
#include "Model/MModel.h"
#include "Model/MOperationPreset.h"
#include "Process/MOperationSequence.h"
#include "Process/MTask.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBitField.h"
#include "Reflection/MTransactionManager.h"

#include <gtest/gtest.h>

using namespace NReflection;

// Both commands are looked up through reflection. The ancestor check compares the direct parent,
// so a class inserted between a command and its core base fails here even though the inheritance
// still holds.
TEST(SubOperationCommands, AreConcreteCommandsOfTheCoreBases)
{
    const auto filter = NProcess::CImageObjectAddFilter::Class();
    const auto preset = NProcess::CImageObjectAddPreset::Class();
    EXPECT_EQ(filter->getAncestor(), NProcess::CAddSubOperation::Class());
    EXPECT_EQ(preset->getAncestor(), NProcess::CAddSubOperationPreset::Class());
    EXPECT_FALSE(filter->getBitField()->isBitSet(TYPE_ISABSTRACT));
    EXPECT_FALSE(preset->getBitField()->isBitSet(TYPE_ISABSTRACT));
    EXPECT_EQ(NProcess::CImageObjectAddFilter::Create()->getOperationTypeName(), "MImageFilter");
}

// Neither command gets a target, an owner or a call to initialize, so execute has to fail by
// itself and leave its reason in the task's warnings.
TEST(SubOperationCommands, WithoutATargetNothingIsAdded)
{
    const auto shape = NImage::OImageRectangle::Create();
    // The two elements have different types, so each is converted to the base pointer explicitly
    // to let the list have one element type.
    for (const NCommand::MCommand::Shared& command :
         {NCommand::MCommand::Shared(NProcess::CImageObjectAddFilter::Create()),
          NCommand::MCommand::Shared(NProcess::CImageObjectAddPreset::Create())}) {
        // A fresh task for each command keeps the warnings of the first from satisfying the check
        // on the second.
        const auto task = NProcess::MTask::Create(command);
        EXPECT_FALSE(command->execute(task));
        EXPECT_FALSE(task->getWarningsValue().empty());
    }
}

namespace {

// The class declaration and its definition below both expand this list, so a field added here
// reaches the two together.
#define TestSubOperationProject_FIELDS(F, C) F(C, OBJECT, Document, PaintTest::TestPaintDocument)

// A project of one document, so that commands on its objects find a model to record their changes in.
class TestSubOperationProject : public NModel::MModel
{
    ZAVREK_CLASS(TestSubOperationProject, NModel::MModel, TestSubOperationProject_FIELDS)
};

ZAVREK_DEFINE_CLASS(TestSubOperationProject, "MModel", TestSubOperationProject_FIELDS)

NMedia::MImage::Shared renderedFrame(const NProcess::MOperation::Shared& object)
{
    // The task paints into this frame in place. Starting from new opaque white every time means
    // two renderings differ only through the state of the object.
    const auto frame = PaintTest::makeImage(60, 40, 4, 255.0f);
    EXPECT_TRUE(PaintTest::paintTask(object, frame)->execute());
    return frame;
}

// The comparison is exact, with no tolerance, so it relies on an unchanged object painting the
// same floats every time.
bool samePixels(const NMedia::MImage::Shared& a, const NMedia::MImage::Shared& b)
{
    return PaintTest::pixelsOf(a) == PaintTest::pixelsOf(b);
}

} // namespace

TEST(SubOperationCommands, AddedEffectsAndPresetsAreUndoneAndRedoneWithTheirPictures)
{
    // The objects make their effects' sequence by its type name, as the image model defines it.
    (void)NImage::MImageFilterOperationSequence::Class();
    (void)PaintTest::TestPaintDocument::Class();
    const auto project = TestSubOperationProject::Create();
    const auto document = PaintTest::TestPaintDocument::Create();
    // The link is made in both directions: the document learns its model and the project holds the
    // document.
    document->setModel(project);
    project->setDocument(document);
    const auto shape = NImage::OImageRectangle::Create();
    shape->getPosition()->setUsePercentileValue(false);
    shape->getPosition()->setAbsoluteValue(NCore::Point2D{30, 20});
    shape->getSize()->setUsePercentileValue(false);
    shape->getSize()->setAbsoluteValue(NCore::Point2D{40, 30});
    ASSERT_TRUE(document->addOperation(shape));
    ASSERT_EQ(project->getDocument(), document);
    ASSERT_TRUE(shape->getSubOperations());

    // Target and owner are set before initialize, and initialize runs before execute. The owner is
    // the same project that is later handed to the transaction manager, which is how the undo
    // steps below find these changes.
    const auto run = [&](const NCommand::MCommand::Shared& command) {
        command->setTarget(shape);
        command->setOwner(project);
        (void)command->initialize();
        const auto task = NProcess::MTask::Create(command);
        EXPECT_TRUE(command->execute(task)) << testing::PrintToString(task->getWarningsValue());
    };
    const auto effect = NProcess::CImageObjectAddFilter::Create();
    const auto particles = NImage::OImageParticleGenerator::Create();
    particles->getDensity()->setValue(15);
    // A fixed seed keeps the particles in the same places, which the exact comparisons after undo
    // and redo depend on.
    particles->getSeed()->setValue(77);
    effect->setSubOperation(particles);
    const auto preset = NProcess::CImageObjectAddPreset::Create();
    auto presetOperations = NProcess::MOperationSequence::Create();
    const auto halftone = NImage::OImageHalftone::Create();
    halftone->getDotSize()->setValue(8.0);
    presetOperations->addOperation(halftone);
    const auto stored = NProcess::MOperationPreset::Create();
    stored->setOperationSequence(presetOperations);
    preset->setOperationPreset(stored);

    const auto plain = renderedFrame(shape);
    run(effect);
    const auto withEffect = renderedFrame(shape);
    run(preset);
    const auto withPreset = renderedFrame(shape);
    // One operation comes from the effect and one from the preset, whose sequence holds just the
    // halftone: 1 + 1 = 2.
    ASSERT_EQ(shape->getSubOperations()->getOperationCount(), 2u);
    EXPECT_FALSE(samePixels(plain, withEffect)) << "the particles are drawn over the object";
    EXPECT_FALSE(samePixels(withEffect, withPreset)) << "the halftone redraws the object in dots";
    // Outside the object's box the frame stays as it was.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(PaintTest::pixelsOf(withPreset)(2, 2, 0, c), 255.0f) << c;

    const auto manager = NReflection::MTransactionManager::Singleton();
    // Each command undoes as one step, the latest first, so the count goes 2, 1, 0. The pictures
    // are compared too, since a right count alone would not show that the remaining operation
    // still paints as before.
    ASSERT_TRUE(manager->rollbackTransaction(project));
    EXPECT_EQ(shape->getSubOperations()->getOperationCount(), 1u);
    EXPECT_TRUE(samePixels(renderedFrame(shape), withEffect));
    ASSERT_TRUE(manager->rollbackTransaction(project));
    EXPECT_EQ(shape->getSubOperations()->getOperationCount(), 0u);
    EXPECT_TRUE(samePixels(renderedFrame(shape), plain));
    // Committing after a rollback acts as redo and replays in the original order, the effect first
    // and then the preset.
    ASSERT_TRUE(manager->commitTransaction(project));
    EXPECT_TRUE(samePixels(renderedFrame(shape), withEffect)) << "redo gives the first picture back";
    ASSERT_TRUE(manager->commitTransaction(project));
    EXPECT_TRUE(samePixels(renderedFrame(shape), withPreset));
    // Both steps have been redone, so nothing is left to commit.
    EXPECT_FALSE(manager->canCommitTransaction(project));
    // Each command added its own copy, never the operation it was given.
    EXPECT_NE(shape->getSubOperations()->getOperation(0), particles);
    EXPECT_NE(shape->getSubOperations()->getOperation(1), halftone);
    (void)manager->clearTransactions(project.get());
}
