#include "Reflection/MEntity.h"
#include "Reflection/MObject.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MType.h"

#include <gtest/gtest.h>

using namespace NReflection;

TEST(ObjectCore, CreatedObjectIsShared)
{
    MObject plain;
    EXPECT_EQ(plain.getBitField().word(), 0xC1Eu);
    auto created = MObject::Create();
    EXPECT_EQ(created->getBitField().word(), 0xC1Fu);
    auto entity = MEntity::Create();
    EXPECT_EQ(entity->getType()->getNameValue(), "MEntity");
}
