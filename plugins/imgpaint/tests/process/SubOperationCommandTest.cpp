// The commands that give painted objects their own effects and presets.

#include "ImagePaint/CImageObjectAddFilter.h"
#include "ImagePaint/CImageObjectAddPreset.h"
#include "ImagePaint/OImageRectangle.h"
#include "Process/MTask.h"
#include "Reflection/MBitField.h"

#include <gtest/gtest.h>

using namespace NReflection;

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

TEST(SubOperationCommands, WithoutATargetNothingIsAdded)
{
    const auto shape = NImage::OImageRectangle::Create();
    for (const NCommand::MCommand::Shared& command :
         {NCommand::MCommand::Shared(NProcess::CImageObjectAddFilter::Create()),
          NCommand::MCommand::Shared(NProcess::CImageObjectAddPreset::Create())}) {
        const auto task = NProcess::MTask::Create(command);
        EXPECT_FALSE(command->execute(task));
        EXPECT_FALSE(task->getWarningsValue().empty());
    }
}
