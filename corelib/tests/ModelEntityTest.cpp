#include "Model/MDocumentFactory.h"
#include "Model/MModel.h"
#include "Model/MModelEntity.h"
#include "Model/MModelLibraries.h"
#include "Model/MModelLibrary.h"
#include "Model/MModelLibraryItem.h"
#include "Reflection/MBitField.h"
#include "Reflection/MString.h"

#include <gtest/gtest.h>

using namespace NModel;
using namespace NReflection;

TEST(ModelEntityTest, ItemsFindTheirModelThroughTheirOwnLinkOrTheirLibrary)
{
    auto own = MModel::Create();
    auto other = MModel::Create();
    auto library = MModelLibrary::Create();
    auto item = MModelLibraryItem::Create();
    EXPECT_FALSE(item->getModel());
    item->setModelLibrary(library);
    EXPECT_FALSE(item->getModel());
    library->setModel(other);
    EXPECT_EQ(item->getModel(), other);
    // Read by name, the field gives the same answer.
    EXPECT_EQ(item->getField("Model"), other);
    item->setModel(own);
    EXPECT_EQ(item->getModel(), own);
    EXPECT_EQ(item->getField("Model"), own);

    // Copies refer to the same model and library.
    auto libraryCopy = MModelLibrary::Create(*library);
    auto itemCopy = MModelLibraryItem::Create(*item);
    EXPECT_EQ(libraryCopy->getModel(), other);
    EXPECT_EQ(itemCopy->getModelLibrary(), library);
    EXPECT_EQ(itemCopy->getModel(), own);

    // The links are weak: a model that goes away is not kept alive.
    own.reset();
    other.reset();
    EXPECT_FALSE(library->getModel());
    EXPECT_FALSE(item->getModel());
    EXPECT_FALSE(library->getOwner());
}

TEST(ModelEntityTest, TypesLinksAndDefaults)
{
    auto entity = MModelEntity::Create();
    EXPECT_FALSE(entity->getContent());
    EXPECT_FALSE(entity->getCommandTypes());
    EXPECT_FALSE(MModelLibrary::Create()->getContent());
    EXPECT_FALSE(MModelLibrary::Create()->getCommandTypes());

    auto translatable = [](const std::shared_ptr<MType>& type) {
        return type->getBitField()->isBitSet(TYPE_TRANSLATABLE);
    };
    EXPECT_TRUE(translatable(MModelEntity::Class()));
    EXPECT_FALSE(translatable(MModelLibrary::Class()));
    EXPECT_FALSE(translatable(MModelLibraryItem::Class()));
    EXPECT_FALSE(translatable(MModelLibraries::Class()));
    EXPECT_EQ(MModelLibrary::Class()->getAncestor(), MModelEntity::Class());
    EXPECT_EQ(MModelLibraries::Class()->getAncestor(), MCompound::Class());
    EXPECT_TRUE(MModelLibrary::Class()->getFieldDef("Model")->getIsReferenceValue());
    EXPECT_TRUE(MModelLibraryItem::Class()->getFieldDef("ModelLibrary")->getIsReferenceValue());
    EXPECT_TRUE(MModelLibraryItem::Class()->getFieldDef("Model")->getIsReferenceValue());
    // A library of the wrong class is refused when set by name.
    auto item = MModelLibraryItem::Create();
    EXPECT_FALSE(item->setField("ModelLibrary", MString::Create("x")));
    EXPECT_FALSE(item->getModelLibrary());
}

TEST(DocumentFactoryTest, FilesTypesUnderKeys)
{
    auto factory = MDocumentFactory::Create();
    EXPECT_EQ(factory->getDocumentTypeCount(), 0u);
    EXPECT_TRUE(factory->getDocumentTypeKeys().empty());
    EXPECT_FALSE(factory->getDocumentType(MString("Image")));
    EXPECT_FALSE(factory->hasDocumentType(MString("Image")));
    EXPECT_FALSE(factory->removeDocumentType(MString("Image")));

    EXPECT_TRUE(factory->setDocumentType(MString("Image"), MModel::Class()));
    EXPECT_TRUE(factory->setDocumentType(MString("Image"), MModelEntity::Class()));
    EXPECT_TRUE(factory->setDocumentType(MString("Video"), MModel::Class()));
    EXPECT_EQ(factory->getDocumentTypeCount(), 2u);
    EXPECT_EQ(factory->getDocumentType(MString("Image")), MModelEntity::Class());
    ASSERT_EQ(factory->getDocumentTypeKeys().size(), 2u);
    EXPECT_EQ(factory->getDocumentTypeKeys()[0]->getValue(), "Image");
    EXPECT_EQ(factory->getDocumentTypeValues()[1], MModel::Class());
    EXPECT_TRUE(factory->acceptsDocumentType(MModelLibraries::Class()));
    EXPECT_TRUE(factory->removeDocumentType(MString("Image")));
    EXPECT_FALSE(factory->hasDocumentType(MString("Image")));
    EXPECT_EQ(MDocumentFactory::Singleton(), MDocumentFactory::Singleton());
    EXPECT_TRUE(MDocumentFactory::Singleton()->getDocumentTypes());
}
