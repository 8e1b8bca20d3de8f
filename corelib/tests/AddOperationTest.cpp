#include "ProjectProbes.h"

#include "Command/CAddSubOperation.h"
#include "Command/CModelItemAddOperation.h"
#include "Command/MCommandVector.h"
#include "Model/MOperationPreset.h"
#include "Model/MOperationPresetDirectory.h"
#include "Process/MOperationDescriptor.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MTransactionManager.h"

#include <gtest/gtest.h>

using namespace ProjectProbes;
using namespace NReflection;
using CommandProbes::playAction;
using NProcess::MOperationPreset;

namespace {

std::string text(const MObject::Shared& object, const char* key)
{
    auto value = object->getDecoration(key);
    return value ? value->toString() : "<none>";
}

class AddOperationTest : public ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        model = openProject("Ops");
        document = model->assembly(0)->getDocument(0);
        presets = std::static_pointer_cast<ProjectLibraries>(model->getLibraries())->getPresets();
    }
    // The variants the object factory offers for the target, of the command type.
    std::vector<NCommand::MCommand::Shared> variantsOf(const MObject::Shared& target,
                                                       const std::shared_ptr<MType>& type)
    {
        std::vector<NCommand::MCommand::Shared> found;
        auto commands = MObjectFactory::Singleton()->createCommands(target, model);
        for (const auto& command : commands->getItems())
            if (command && command->getType() == type)
                found.push_back(command);
        return found;
    }
    std::shared_ptr<MOperationPreset>
    preset(const std::string& name, const std::vector<MOperation::Shared>& operations,
           const std::shared_ptr<NProcess::MOperationPresetDirectory>& directory = nullptr)
    {
        auto sequence = NProcess::MOperationSequence::Create();
        for (const auto& operation : operations)
            sequence->addOperation(operation);
        return presets->createPreset(name, sequence, directory, true);
    }
    std::vector<std::string> operationNames(const std::shared_ptr<NProcess::MOperationSequence>& sequence)
    {
        std::vector<std::string> names;
        for (uint64_t i = 0; i < sequence->getOperationCount(); ++i)
            names.push_back(sequence->getOperation(i)->getNameValue());
        return names;
    }

    std::shared_ptr<ProjectModel> model;
    MDocument::Shared document;
    std::shared_ptr<MOperationPresetLibrary> presets;
};

} // namespace

TEST_F(AddOperationTest, EveryAcceptedOperationTypeOfTheLibraryIsOfferedAsAVariant)
{
    EXPECT_TRUE(variantsOf(document, NProcess::CModelItemAddOperation::Class()).empty());
    auto variants = variantsOf(document, ProjectAddFilter::Class());
    std::string names;
    for (const auto& variant : variants)
        names += variant->getNameValue() + " ";
    ASSERT_EQ(variants.size(), 3u) << names;
    struct Expected
    {
        const char *name, *group, *label;
    };
    const Expected expected[] = {{"ProjectAddFilter.ProjectBlur", "Operations.Blur", "Blur"},
                                 {"ProjectAddFilter.ProjectSharpen", "Operations.Sharpen", "Sharpen"},
                                 {"ProjectAddFilter.ProjectTint", "Operations", "Tint"}};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& variant = variants[i];
        EXPECT_EQ(variant->getNameValue(), expected[i].name);
        EXPECT_EQ(text(variant, Attribute::InfoGroup), expected[i].group);
        EXPECT_EQ(text(variant, Attribute::InfoLabel), expected[i].label);
        EXPECT_EQ(text(variant, Attribute::InfoDescription), std::string(expected[i].label) + " the picture");
        EXPECT_EQ(text(variant, Attribute::UICaption), "");
        EXPECT_EQ(text(variant, Attribute::UIIcon), std::string("/icons/") + expected[i].label + ".png");
        EXPECT_EQ(variant->getOwner(), model);
        EXPECT_EQ(variant->getTarget(), document);
    }
}

TEST_F(AddOperationTest, RunningAVariantAddsAFreshCopyInOneUndoStep)
{
    auto variants = variantsOf(document, ProjectAddFilter::Class());
    ASSERT_FALSE(variants.empty());
    auto blur = variants[0];
    auto sequence = document->getOperationSequence();
    EXPECT_TRUE(playAction(blur, nullptr).result);
    EXPECT_TRUE(playAction(blur, nullptr).result);
    ASSERT_EQ(sequence->getOperationCount(), 2u);
    EXPECT_EQ(operationNames(sequence), (std::vector<std::string>{"Blur", "Blur"}));
    EXPECT_NE(sequence->getOperation(0), sequence->getOperation(1));
    EXPECT_EQ(sequence->getOperation(1)->getOperationSequence(), sequence);
    EXPECT_TRUE(std::dynamic_pointer_cast<ProjectBlur>(sequence->getOperation(1)));
    (void)MTransactionManager::Singleton()->rollbackTransaction(model);
    EXPECT_EQ(sequence->getOperationCount(), 1u);

    // Without a target or an operation, nothing is added and the user is told why.
    auto empty = ProjectAddFilter::Create();
    auto task = NProcess::MTask::Create(empty);
    EXPECT_FALSE(empty->execute(task));
    EXPECT_EQ(task->getWarningsValue(), std::vector<std::string>{"No model item selected"});
    empty->setTarget(document);
    task = NProcess::MTask::Create(empty);
    EXPECT_FALSE(empty->execute(task));
    EXPECT_EQ(task->getWarningsValue(), std::vector<std::string>{"No operation selected"});
    // A target of another class is no model item.
    empty->setTarget(model);
    task = NProcess::MTask::Create(empty);
    EXPECT_FALSE(empty->execute(task));
    EXPECT_EQ(task->getWarningsValue(), std::vector<std::string>{"No model item selected"});
}

TEST_F(AddOperationTest, PresetsOfTheRootDirectoryAreOfferedAndAddTheirOperations)
{
    auto root = presets->getOperationPresets();
    root->setNameValue("Mine");
    auto first = ProjectBlur::Create();
    first->setNameValue("soft");
    auto second = ProjectTint::Create();
    second->setNameValue("warm");
    auto look = preset("Look", {first, second});
    auto folder = NProcess::MOperationPresetDirectory::Create();
    folder->setNameValue("Deeper");
    root->addChild(folder);
    preset("Hidden", {ProjectSharpen::Create()}, folder);

    auto variants = variantsOf(document, ProjectAddPreset::Class());
    ASSERT_EQ(variants.size(), 1u);
    auto variant = variants[0];
    EXPECT_EQ(text(variant, Attribute::InfoGroup), "Presets.Mine");
    EXPECT_EQ(text(variant, Attribute::InfoLabel), "Look");
    EXPECT_EQ(text(variant, Attribute::InfoDescription), look->getDescriptionValue());
    EXPECT_EQ(variant->getNameValue(), "ProjectAddPreset");

    EXPECT_TRUE(playAction(variant, nullptr).result);
    EXPECT_TRUE(playAction(variant, nullptr).result);
    auto sequence = document->getOperationSequence();
    EXPECT_EQ(operationNames(sequence), (std::vector<std::string>{"soft", "warm", "soft", "warm"}));
    EXPECT_EQ(look->getOperationSequence()->getOperationCount(), 2u);
    EXPECT_NE(sequence->getOperation(0), look->getOperationSequence()->getOperation(0));
    (void)MTransactionManager::Singleton()->rollbackTransaction(model);
    EXPECT_EQ(sequence->getOperationCount(), 2u);

    auto loose = ProjectAddPreset::Create();
    loose->setTarget(document);
    auto task = NProcess::MTask::Create(loose);
    EXPECT_FALSE(loose->execute(task));
    EXPECT_EQ(task->getWarningsValue(), std::vector<std::string>{"No preset selected"});
    auto outside = ProjectAddPreset::Create();
    auto homeless = ProjectDocument::Create();
    outside->setTarget(homeless);
    outside->setOperationPreset(look);
    task = NProcess::MTask::Create(outside);
    EXPECT_FALSE(outside->execute(task));
    EXPECT_EQ(task->getWarningsValue(), std::vector<std::string>{"NULL Model"});
}

TEST_F(AddOperationTest, SubOperationsAreOfferedByGroupAndOnlyWhatTheSequenceTakes)
{
    auto shape = ProjectShape::Create();
    ASSERT_TRUE(document->addOperation(shape));
    ASSERT_EQ(shape->getSubOperations()->getAcceptedOperationType(), ProjectFilter::Class());
    auto variants = variantsOf(shape, ProjectAddSubFilter::Class());
    std::string names;
    for (const auto& variant : variants)
        names += variant->getNameValue() + " ";
    ASSERT_EQ(variants.size(), 3u) << names;
    EXPECT_EQ(text(variants[0], Attribute::InfoGroup), "Suboperations.Blur");
    EXPECT_EQ(text(variants[2], Attribute::InfoGroup), "Suboperations");
    EXPECT_TRUE(playAction(variants[1], nullptr).result);
    EXPECT_TRUE(playAction(variants[1], nullptr).result);
    EXPECT_EQ(operationNames(shape->getSubOperations()), (std::vector<std::string>{"Sharpen", "Sharpen"}));

    // A shape preset does not fit a filter sequence; a filter preset does.
    preset("Shapes", {ProjectShape::Create()});
    auto soft = ProjectBlur::Create();
    soft->setNameValue("soft");
    preset("Soft", {soft});
    auto presetVariants = variantsOf(shape, ProjectAddSubPreset::Class());
    ASSERT_EQ(presetVariants.size(), 1u);
    EXPECT_EQ(text(presetVariants[0], Attribute::InfoLabel), "Soft");
    EXPECT_TRUE(playAction(presetVariants[0], nullptr).result);
    EXPECT_EQ(operationNames(shape->getSubOperations()),
              (std::vector<std::string>{"Sharpen", "Sharpen", "soft"}));

    // A target without sub-operations has the template offered itself, which carries nothing.
    auto plain = ProjectBlur::Create();
    ASSERT_TRUE(document->addOperation(plain));
    auto lone = ProjectAddSubFilter::Create();
    lone->setTarget(plain);
    lone->setOwner(model);
    lone->initialize();
    EXPECT_FALSE(lone->getCommandVariants());
    auto task = NProcess::MTask::Create(lone);
    EXPECT_FALSE(lone->execute(task));
    EXPECT_EQ(task->getWarningsValue(), std::vector<std::string>{"No operation selected"});
    auto none = ProjectAddSubFilter::Create();
    task = NProcess::MTask::Create(none);
    EXPECT_FALSE(none->execute(task));
    EXPECT_EQ(task->getWarningsValue(), std::vector<std::string>{"No target Object selected"});
}

TEST_F(AddOperationTest, OneGroupIsNamedForSubOperationsOnly)
{
    // Descriptors of one group (and one without): a document's menu shows them under the plain label, a
    // sub-operation menu names the group; several groups are named in both.
    auto all = std::static_pointer_cast<ProjectLibraries>(model->getLibraries())->getFilters();
    auto oneGroup = MOperationLibrary::Create("ProjectFilter");
    auto descriptors = NProcess::MOperationDescriptorVector::Create();
    for (const auto& descriptor : all->getOperationDescriptors()->getItems()) {
        auto group = descriptor ? descriptor->getOperationGroup() : nullptr;
        if (!group || group->getNameValue() == "Blur")
            descriptors->addItem(descriptor);
    }
    oneGroup->setOperationDescriptors(descriptors);
    struct Case
    {
        std::shared_ptr<MOperationLibrary> library;
        bool nameEveryGroup;
        std::vector<std::string> groups;
    };
    const Case cases[] = {
        {oneGroup, false, {"Operations", "Operations"}},
        {oneGroup, true, {"Operations.Blur", "Operations"}},
        {all, false, {"Operations.Blur", "Operations.Sharpen", "Operations"}},
        {all, true, {"Operations.Blur", "Operations.Sharpen", "Operations"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> groups;
        for (const auto& choice : NProcess::OperationAdding::operationChoices(
                 c.library, FilterSequence::Create(), "Operations", c.nameEveryGroup))
            groups.push_back(choice.group);
        EXPECT_EQ(groups, c.groups) << c.nameEveryGroup;
    }
}

TEST_F(AddOperationTest, DirectoryNamesAreAppendedInnermostFirst)
{
    auto root = presets->getOperationPresets();
    root->setNameValue("Top");
    auto middle = NProcess::MOperationPresetDirectory::Create();
    middle->setNameValue("Middle");
    root->addChild(middle);
    auto inner = NProcess::MOperationPresetDirectory::Create();
    inner->setNameValue("Inner");
    middle->addChild(inner);
    std::string group = "Presets";
    EXPECT_TRUE(NProcess::appendDirectoryNames(inner, group));
    EXPECT_EQ(group, "Presets.Inner.Middle.Top");
    std::string empty;
    EXPECT_TRUE(NProcess::appendDirectoryNames(root, empty));
    EXPECT_EQ(empty, "Top");
    EXPECT_FALSE(NProcess::appendDirectoryNames(nullptr, empty));
}
