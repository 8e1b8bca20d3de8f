#include "ImageModelTestTypes.h"

#include "Command/MCommandVector.h"
#include "ImageModel/CImageModelItemAddFilter.h"
#include "ImageModel/CImageModelItemAddObject.h"
#include "ImageModel/CImageModelItemAddPreset.h"
#include "ImageModel/MImageDocument.h"
#include "Model/MOperationPreset.h"
#include "Model/MOperationPresetDirectory.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTransactionManager.h"

#include <gtest/gtest.h>

using namespace ImageModelTest;
using namespace NImage;
using namespace NReflection;
using NProcess::CImageModelItemAddFilter;
using NProcess::CImageModelItemAddObject;
using NProcess::CImageModelItemAddPreset;

namespace {

std::string text(const MObject::Shared& object, const char* key)
{
    const auto value = object->getDecoration(key);
    return value ? value->toString() : "<none>";
}

class AddCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        project = ImageProject::Create();
        document = MImageDocument::Create();
        ASSERT_TRUE(project.assembly->addDocument(document));
    }
    // The variants the object factory offers for the target, of the command type, initialised for it.
    std::vector<NCommand::MCommand::Shared> variantsOf(const MObject::Shared& target,
                                                       const std::shared_ptr<MType>& type)
    {
        std::vector<NCommand::MCommand::Shared> found;
        for (const auto& command :
             MObjectFactory::Singleton()->createCommands(target, project.model)->getItems())
            if (command && command->getType() == type)
                found.push_back(command);
        return found;
    }
    static std::vector<std::string> names(const std::vector<NCommand::MCommand::Shared>& commands)
    {
        std::vector<std::string> listed;
        for (const auto& command : commands)
            listed.push_back(command->getNameValue());
        return listed;
    }
    static std::vector<std::string>
    operationNames(const std::shared_ptr<NProcess::MOperationSequence>& sequence)
    {
        std::vector<std::string> listed;
        for (uint64_t i = 0; i < sequence->getOperationCount(); ++i)
            listed.push_back(sequence->getOperation(i)->getNameValue());
        return listed;
    }
    std::shared_ptr<NProcess::MOperationPreset>
    preset(const std::string& name, const std::vector<NProcess::MOperation::Shared>& operations,
           const std::shared_ptr<NProcess::MOperationPresetDirectory>& directory = nullptr)
    {
        auto sequence = NProcess::MOperationSequence::Create();
        for (const auto& operation : operations)
            sequence->addOperation(operation);
        return project.model->libraries()->getPresetsLibrary()->createPreset(name, sequence, directory, true);
    }
    bool run(const NCommand::MCommand::Shared& command)
    {
        return command->validate(taskFor(command)) && command->execute(taskFor(command));
    }

    ImageProject project;
    MImageDocument::Shared document;
};

} // namespace

TEST_F(AddCommandsTest, EffectsAndObjectsOfferTheOperationsOfTheirLibraries)
{
    const auto effects = variantsOf(document, CImageModelItemAddFilter::Class());
    EXPECT_EQ(names(effects), (std::vector<std::string>{"CImageModelItemAddFilter.OTestBlur",
                                                        "CImageModelItemAddFilter.OTestSharpen"}));
    for (const auto& variant : effects) {
        EXPECT_EQ(text(variant, Attribute::InfoGroup), "Effects");
        EXPECT_EQ(variant->getOwner(), project.model);
    }
    EXPECT_EQ(text(effects.at(0), Attribute::InfoLabel), "Blur");
    const auto objects = variantsOf(document, CImageModelItemAddObject::Class());
    EXPECT_EQ(names(objects), (std::vector<std::string>{"CImageModelItemAddObject.OImageObject",
                                                        "CImageModelItemAddObject.OImageFileObject",
                                                        "CImageModelItemAddObject.OImageDirObject"}));
    for (const auto& variant : objects)
        EXPECT_EQ(text(variant, Attribute::InfoGroup), "Objects");

    // The same effect twice: two copies of their own, named after the variant's label, in that order.
    ASSERT_TRUE(run(effects.at(0)));
    ASSERT_TRUE(run(effects.at(1)));
    ASSERT_TRUE(run(effects.at(0)));
    const auto sequence = document->getOperationSequence();
    EXPECT_EQ(operationNames(sequence), (std::vector<std::string>{"Blur", "Sharpen", "Blur"}));
    EXPECT_NE(sequence->getOperation(0), sequence->getOperation(2));
    const auto third = sequence->getOperation(2);
    ASSERT_TRUE(MTransactionManager::Singleton()->rollbackTransaction(project.model));
    EXPECT_EQ(sequence->getOperationCount(), 2u);
    ASSERT_TRUE(MTransactionManager::Singleton()->commitTransaction(project.model));
    ASSERT_EQ(sequence->getOperationCount(), 3u);
    EXPECT_EQ(sequence->getOperation(2), third);
}

TEST_F(AddCommandsTest, OnAnAssemblyTheyAddToItsOwnSequence)
{
    const auto effects = variantsOf(project.assembly, CImageModelItemAddFilter::Class());
    const auto objects = variantsOf(project.assembly, CImageModelItemAddObject::Class());
    ASSERT_FALSE(effects.empty());
    ASSERT_FALSE(objects.empty());
    ASSERT_TRUE(run(effects[0]));
    ASSERT_TRUE(run(objects[0]));
    EXPECT_EQ(project.assembly->getOperationSequence()->getOperationCount(), 2u);
    EXPECT_EQ(document->getOperationSequence()->getOperationCount(), 0u);
}

TEST_F(AddCommandsTest, ALibraryIsChosenByItsExactOperationType)
{
    project.model->libraries()->getFilterLibrary()->setOperationTypeValue("mimagefilter");
    project.model->libraries()->setObjectLibrary(nullptr);
    EXPECT_TRUE(variantsOf(document, CImageModelItemAddFilter::Class()).empty());
    EXPECT_TRUE(variantsOf(document, CImageModelItemAddObject::Class()).empty());
    // With no variant to offer, the command itself carries no operation and says so when run.
    const auto bare = MObjectFactory::Singleton()->createCommand(document, CImageModelItemAddFilter::Class(),
                                                                 project.model);
    ASSERT_TRUE(bare);
    const auto task = taskFor(bare);
    EXPECT_FALSE(bare->execute(task));
    EXPECT_EQ(task->getWarningsValue(), std::vector<std::string>{"No operation selected"});
}

TEST_F(AddCommandsTest, PresetsOfTheTopDirectoryThatTheItemTakesAreOffered)
{
    const auto library = project.model->libraries()->getPresetsLibrary();
    const auto root = library->getOperationPresets();
    root->setNameValue("Mine");
    auto soft = OTestBlur::Create();
    soft->setNameValue("soft");
    auto crisp = OTestSharpen::Create();
    crisp->setNameValue("crisp");
    const auto look = preset("Look", {soft, crisp});
    preset("Foreign", {OPlainOperation::Create()});
    auto folder = NProcess::MOperationPresetDirectory::Create();
    folder->setNameValue("Deeper");
    root->addChild(folder);
    preset("Hidden", {OTestBlur::Create()}, folder);

    auto variants = variantsOf(document, CImageModelItemAddPreset::Class());
    ASSERT_EQ(variants.size(), 1u);
    EXPECT_EQ(text(variants[0], Attribute::InfoLabel), "Look");
    EXPECT_EQ(text(variants[0], Attribute::InfoGroup), "Presets.Mine");
    ASSERT_TRUE(run(variants[0]));
    ASSERT_TRUE(run(variants[0]));
    const auto sequence = document->getOperationSequence();
    EXPECT_EQ(operationNames(sequence), (std::vector<std::string>{"soft", "crisp", "soft", "crisp"}));
    // One preset, one undo step.
    ASSERT_TRUE(MTransactionManager::Singleton()->rollbackTransaction(project.model));
    EXPECT_EQ(sequence->getOperationCount(), 2u);
    ASSERT_TRUE(MTransactionManager::Singleton()->commitTransaction(project.model));
    EXPECT_EQ(operationNames(sequence), (std::vector<std::string>{"soft", "crisp", "soft", "crisp"}));
    // The preset keeps its own operations.
    soft->setNameValue("changed");
    EXPECT_EQ(sequence->getOperation(0)->getNameValue(), "soft");
    EXPECT_EQ(look->getOperationSequence()->getOperationCount(), 2u);

    // Built anew on every request.
    preset("Later", {OTestSharpen::Create()});
    EXPECT_EQ(variantsOf(document, CImageModelItemAddPreset::Class()).size(), 2u);

    // A preset that reaches the command anyway adds only what the image sequence takes.
    auto mixed = CImageModelItemAddPreset::Create();
    mixed->setTarget(document);
    mixed->setOwner(project.model);
    mixed->initialize();
    auto blur = OTestBlur::Create();
    blur->setNameValue("kept");
    auto plain = OPlainOperation::Create();
    plain->setNameValue("dropped");
    mixed->setOperationPreset(preset("Mixed", {plain, blur}));
    const uint64_t before = sequence->getOperationCount();
    ASSERT_TRUE(run(mixed));
    ASSERT_EQ(sequence->getOperationCount(), before + 1);
    EXPECT_EQ(sequence->getOperation(before)->getNameValue(), "kept");
}

TEST_F(AddCommandsTest, ALibraryWithoutTopDirectoryOffersAnEmptyList)
{
    project.model->libraries()->getPresetsLibrary()->setOperationPresets(nullptr);
    auto command = MObjectFactory::Singleton()->createCommand(document, CImageModelItemAddPreset::Class(),
                                                              project.model);
    ASSERT_TRUE(command);
    const auto variants = command->getCommandVariants();
    ASSERT_TRUE(variants);
    EXPECT_EQ(variants->getItemCount(), 0u);
}

TEST_F(AddCommandsTest, TheCommandTypesAreConcreteAndTiedToBothImageTypes)
{
    for (const auto& type : {CImageModelItemAddFilter::Class(), CImageModelItemAddObject::Class(),
                             CImageModelItemAddPreset::Class()}) {
        EXPECT_FALSE(type->isAbstract()) << type->getNameValue();
        EXPECT_EQ(MImageDocument::Class()->getAssociateOfTypeRec(type), type) << type->getNameValue();
        EXPECT_EQ(MImageDocumentAssembly::Class()->getAssociateOfTypeRec(type), type) << type->getNameValue();
    }
    EXPECT_EQ(text(CImageModelItemAddFilter::Class(), Attribute::InfoLabel), "Effects");
    EXPECT_EQ(text(CImageModelItemAddObject::Class(), Attribute::InfoDescription), "Objects");
    EXPECT_EQ(text(CImageModelItemAddPreset::Class(), Attribute::InfoLabel), "Presets");
    EXPECT_TRUE(MObjectFactory::findClass("CModelItemAddOperation")->isAbstract());
}
