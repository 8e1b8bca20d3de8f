#include "Command/MCommand.h"
#include "Command/MCommandVector.h"
#include "Process/MOperation.h"
#include "Process/MOperationCollections.h"
#include "Reflection/MIndex.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MType.h"
#include "Runtime/MPackage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CoreContainerRow
{
    const char* type;
    const char* element;
    const char* package; // null: known to the factory without a package
    bool vector;
};

// The typed containers of the command and process layers.
const std::vector<CoreContainerRow> coreContainerRows = {
    {"MTypeVector", "MType", "PReflection", true},
    {"MCommandVector", "MCommand", "PCommand", true},
    {"MCommandCollection", "MCommand", "PCommand", false},
    {"MFileFilterVector", "MFileFilter", "PCommand", true},
    {"MOperationDescriptorVector", "MOperationDescriptor", "PModelProcess", true},
    {"MOperationDescriptorCollection", "MOperationDescriptor", "PModelProcess", false},
    {"MOperationPresetVector", "MOperationPreset", "PModelProcess", true},
    {"MOperationPresetCollection", "MOperationPreset", "PModelProcess", false},
    {"MOperationVector", "MOperation", "PModelProcess", true},
    {"MOperationCollection", "MOperation", "PModelProcess", false},
    {"MOperationSequenceVector", "MOperationSequence", "PModelProcess", true},
    {"MOperationSequenceCollection", "MOperationSequence", "PModelProcess", false},
    {"MTaskVector", "MTask", nullptr, true},
    {"MOperationTaskVector", "MOperationTask", nullptr, true},
};

class CoreCollectionTypes : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { NReflection::MObjectFactory::Singleton()->defineTypes(); }

    static NReflection::IContainer* containerOf(const NReflection::MObject::Shared& object)
    {
        return dynamic_cast<NReflection::IContainer*>(object.get());
    }
};

} // namespace

TEST_F(CoreCollectionTypes, EachIsMadeByNameForItsElementAndIndexKeys)
{
    auto factory = NReflection::MObjectFactory::Singleton();
    for (const auto& row : coreContainerRows) {
        SCOPED_TRACE(row.type);
        auto type = factory->findClass(row.type);
        ASSERT_TRUE(type);
        ASSERT_TRUE(type->getAncestor());
        EXPECT_EQ(type->getAncestor()->getNameValue(), "MContainer");
        if (row.package) {
            ASSERT_TRUE(type->getPackage());
            EXPECT_EQ(type->getPackage()->getNameValue(), row.package);
        } else {
            EXPECT_FALSE(type->getPackage());
        }
        auto object = factory->createObject(row.type);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->getType(), type);
        EXPECT_TRUE(object->isShared());
        EXPECT_EQ(object->isVector(), row.vector);
        auto container = containerOf(object);
        ASSERT_TRUE(container);
        EXPECT_EQ(container->count(), 0u);
        EXPECT_EQ(container->getKeyType(), NReflection::MIndex::Class());
        ASSERT_TRUE(container->getValueType());
        EXPECT_EQ(container->getValueType()->getNameValue(), row.element);
    }
}

// Keys name positions; an object of another class than the element is never stored, not even as an
// empty slot, so a vector of commands holds commands only.
TEST_F(CoreCollectionTypes, VectorsAddressPositionsAndRefuseForeignElements)
{
    auto commands = NCommand::MCommandVector::Create();
    NReflection::IContainer& generic = *commands;
    NReflection::IVector& vector = *commands;
    auto first = NCommand::MCommand::Create(nullptr);
    auto second = NCommand::MCommand::Create(nullptr);
    auto third = NCommand::MCommand::Create(nullptr);
    ASSERT_TRUE(vector.add(first));
    ASSERT_TRUE(vector.add(second));
    ASSERT_TRUE(vector.add(third));

    auto operation = NProcess::MOperation::Create();
    EXPECT_FALSE(vector.add(operation));
    EXPECT_FALSE(generic.set(std::string("0"), operation));
    EXPECT_EQ(generic.count(), 3u);
    EXPECT_FALSE(generic.hasValue(operation));
    EXPECT_EQ(commands->getItem(0), first);

    EXPECT_TRUE(generic.hasKey(std::string("2")));
    EXPECT_FALSE(generic.hasKey(std::string("3")));
    EXPECT_FALSE(generic.key(3));
    ASSERT_TRUE(generic.key(2));
    EXPECT_EQ(NReflection::MIndex::Cast(generic.key(2))->getValue(), 2u);
    // A key that names no position addresses none.
    EXPECT_FALSE(generic.hasKey(std::string("x")));
    EXPECT_FALSE(generic.get(std::string("x")));

    // The keyed insert goes by the key, not by the position argument.
    auto inserted = NCommand::MCommand::Create(nullptr);
    ASSERT_TRUE(generic.insert(0, std::string("1"), inserted));
    EXPECT_EQ(commands->getItem(0), first);
    EXPECT_EQ(commands->getItem(1), inserted);
    EXPECT_EQ(commands->getItem(2), second);

    EXPECT_TRUE(generic.remove(std::string("0")));
    EXPECT_EQ(commands->getItem(0), inserted);
    EXPECT_EQ(generic.count(), 3u);
    EXPECT_EQ(inserted->getOwner(), commands);
}

TEST_F(CoreCollectionTypes, CollectionsListTheirItemsInInsertionOrder)
{
    auto operations = NProcess::MOperationCollection::Create();
    NReflection::IContainer& generic = *operations;
    std::vector<NProcess::MOperation::Shared> made;
    for (const char* key : {"9", "4", "1"}) {
        made.push_back(NProcess::MOperation::Create());
        ASSERT_TRUE(generic.set(std::string(key), made.back()));
    }
    EXPECT_EQ(generic.strKeys(), (std::vector<std::string>{"9", "4", "1"}));
    const auto values = generic.values();
    ASSERT_EQ(values.size(), 3u);
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(values[i], made[i]);
    EXPECT_EQ(generic.get(std::string("4")), made[1]);
    EXPECT_TRUE(generic.hasValue(made[2]));
    EXPECT_FALSE(generic.set(std::string("5"), NCommand::MCommand::Create(nullptr)));
    EXPECT_EQ(generic.count(), 3u);
}
