#include "Reflection/MCompound.h"
#include "Reflection/MDirectory.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MString.h"
#include "Reflection/MStringList.h"
#include "Reflection/MTransaction.h"
#include "Reflection/MTypeGroup.h"
#include "ReflectionProbes.h"
#include "Runtime/MComponent.h"
#include "Runtime/MPackageManager.h"
#include "Runtime/MProduct.h"
#include "Runtime/MProductManager.h"
#include "Runtime/MRuntime.h"
#include "Runtime/PContainer.h"
#include "Runtime/PDecorator.h"
#include "Runtime/PReflection.h"
#include "Runtime/PScalar.h"
#include "Runtime/PTransaction.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace NReflection;
using ReflectionProbes::names;

namespace {

// Defines the core packages, with the product that lists their component made first when they were not
// defined before in this process.
struct CoreDefinition
{
    bool first = !MPackageManager::Singleton()->hasPackage("PScalar");
    CoreDefinition()
    {
        MProductManager::Singleton()->createProduct("CORETEST", "Core test", NCore::Version(), "ZavrekCore");
        MObjectFactory::Singleton()->defineTypes();
    }
};

// Every type a package filed names it and its group.
void expectFiled(const std::shared_ptr<MPackage>& package)
{
    for (const auto& type : package->getTypeItemValues()) {
        if (type == MPackage::Class())
            continue;
        EXPECT_EQ(type->getPackage(), package) << type->getNameValue();
        EXPECT_EQ(type->getTypeGroupValue(), package->getNameValue()) << type->getNameValue();
    }
}

} // namespace

TEST(CorePackagesTest, PackagesAreNamedFiledAndLinked)
{
    CoreDefinition definition;
    auto manager = MPackageManager::Singleton();
    for (const char* name : {"PScalar", "PDecorator", "PReflection", "PContainer", "PTransaction"}) {
        auto package = manager->getPackage(name);
        ASSERT_TRUE(package) << name;
        EXPECT_EQ(package->getNameValue(), name);
        EXPECT_EQ(package->getType()->getNameValue(), name);
        EXPECT_EQ(package->getType()->getAncestor(), MPackage::Class());
        EXPECT_EQ(package, package->getType()->getDefault());
        EXPECT_EQ(package->getTypeItemCount(), package->getTypeGroup()->getItemCount()) << name;
        if (definition.first) {
            ASSERT_TRUE(package->getComponent()) << name;
            EXPECT_EQ(package->getComponent()->getNameValue(), "ZavrekCore");
        }
        expectFiled(package);
    }
    // The core packages are filed in the order they are defined.
    auto keys = names(manager->getPackageKeys());
    auto at = [&](const std::string& name) {
        return std::find(keys.begin(), keys.end(), name) - keys.begin();
    };
    EXPECT_LT(at("PScalar"), at("PDecorator"));
    EXPECT_LT(at("PDecorator"), at("PReflection"));
    EXPECT_LT(at("PReflection"), at("PContainer"));
    EXPECT_LT(at("PContainer"), at("PTransaction"));
}

TEST(CorePackagesTest, ScalarAndContainerLists)
{
    CoreDefinition definition;
    auto scalars = PScalar::packageObject();
    auto keys = names(scalars->getTypeItemKeys());
    const std::vector<std::string> first{"MScalar",  "MString", "MIndex",   "MUUID",      "MBoolean",
                                         "MInteger", "MLong",   "MSize",    "MFloat",     "MDouble",
                                         "MPointer", "MColor",  "MPoint2D", "MRectangle", "MVersion"};
    ASSERT_EQ(keys.size(), 28u);
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + first.size()), first);
    EXPECT_EQ(keys[15], "MStringList");
    EXPECT_EQ(keys[27], "MVersionList");
    EXPECT_EQ(names(scalars->getTypeGroup()->getKeys()), keys);
    EXPECT_EQ(MScalar::Class()->getAncestor(), MObject::Class());
    EXPECT_EQ(MString::Class()->getAncestor(), MScalar::Class());
    // The 3-D point has a type of its own but no package; its list belongs to the scalars.
    EXPECT_FALSE(scalars->hasTypeItem("MPoint3D"));
    EXPECT_TRUE(scalars->hasTypeItem("MPoint3DList"));

    auto containers = PContainer::packageObject();
    EXPECT_EQ(containers->getTypeItemCount(), 26u);
    auto stack = containers->getTypeItem("MObjectStack");
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->getAncestor(), containers->getTypeItem("MObjectVector"));
    EXPECT_EQ(containers->getTypeItem("MWeakObjectVector")->getAncestor(), MContainer::Class());
    EXPECT_EQ(containers->getTypeItem("MTypeSet")->getAncestor(), MContainer::Class());
}

TEST(CorePackagesTest, ReflectionAndDecoratorLists)
{
    CoreDefinition definition;
    auto reflection = PReflection::packageObject();
    auto decorators = PDecorator::packageObject();

    // A library record answers MCompound's type, filed under its own key.
    EXPECT_TRUE(reflection->hasTypeItem("MCompound"));
    EXPECT_FALSE(reflection->hasTypeItem("MLibrary"));
    EXPECT_EQ(reflection->getTypeGroup()->getLeafItem("MLibrary"), MCompound::Class());
    EXPECT_FALSE(reflection->getTypeGroup()->getItem("MCompound"));
    EXPECT_FALSE(MObjectFactory::findClass("MLibrary"));
    EXPECT_EQ(MCompound::Class()->getPackage(), reflection);

    // Both packages list the package record; the one defined later owns it.
    EXPECT_TRUE(decorators->hasTypeItem("MPackage"));
    EXPECT_TRUE(reflection->hasTypeItem("MPackage"));
    EXPECT_EQ(MPackage::Class()->getPackage(), reflection);
    EXPECT_EQ(MPackage::Class()->getTypeGroupValue(), "PReflection");
    EXPECT_EQ(decorators->getTypeItemCount(), 19u);

    EXPECT_TRUE(MPackage::Class()->getFieldDef("Component")->getIsReferenceValue());
    EXPECT_TRUE(MPackage::Class()->getFieldDef("Plugin")->getIsReferenceValue());
    EXPECT_FALSE(MPackage::Class()->getFieldDef("Types")->getIsReferenceValue());
    EXPECT_TRUE(MComponent::Class()->getFieldDef("Product")->getIsReferenceValue());
    EXPECT_EQ(MType::Class()->getFieldDef("Associations")->getFieldTypeNameValue(), "MTypeCollection");
    EXPECT_EQ(MDirectory::Class()->getPackage(), reflection);
    auto accepts = std::dynamic_pointer_cast<MStringList>(
        MDirectory::Class()->getFieldProperty("Children", "Constraint.Accepts"));
    ASSERT_TRUE(accepts);
    EXPECT_EQ(accepts->getValue(), (std::vector<std::string>{"MObject", "MDirectory"}));

    auto label = std::dynamic_pointer_cast<MString>(MTypeGroup::Class()->getDecoration("Info.Label"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getValue(), "Node");
    auto widget = std::dynamic_pointer_cast<MString>(MTypeGroup::Class()->getDecoration("UI.Widget"));
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->getValue(), "WTreeItemWidget");
}

TEST(CorePackagesTest, TransactionList)
{
    CoreDefinition definition;
    auto transactions = PTransaction::packageObject();
    EXPECT_EQ(names(transactions->getTypeItemKeys()),
              (std::vector<std::string>{"MTransactionAction", "MUpdateItemAction", "MInsertItemAction",
                                        "MRemoveItemAction", "MSetScalarAction", "MTransaction",
                                        "MTransactionVector", "MTransactionStack"}));
    EXPECT_EQ(names(transactions->getTypeGroup()->getKeys()), names(transactions->getTypeItemKeys()));
    auto actions = MTransactionActionVector::Class();
    EXPECT_FALSE(actions->getPackage());
    EXPECT_EQ(actions->getTypeGroupValue(), "");
}

TEST(CorePackagesTest, DefiningAgainChangesNothing)
{
    CoreDefinition definition;
    auto package = PContainer::packageObject();
    auto component = package->getComponent();
    const auto classes = MObjectFactory::getClassCount();
    const auto types = package->getTypeItemCount();
    EXPECT_EQ(PContainer::definePackage(nullptr, true), package);
    EXPECT_EQ(package->getNameValue(), "PContainer");
    EXPECT_EQ(package->getComponent(), component);
    EXPECT_EQ(package->getTypeItemCount(), types);
    EXPECT_EQ(MObjectFactory::getClassCount(), classes);

    // Filing into another object of the class fills the package object.
    auto other = PContainer::Create();
    other->defineTypes(nullptr);
    EXPECT_EQ(other->getTypeItemCount(), 0u);
}

TEST(CorePackagesTest, DefinitionKeepsTheCallersNotificationSwitch)
{
    const bool saved = MRuntime::notificationsEnabled();
    MRuntime::enableNotifications(false);
    MObjectFactory::Singleton()->defineTypes();
    EXPECT_FALSE(MRuntime::notificationsEnabled());
    MRuntime::enableNotifications(true);
    MObjectFactory::Singleton()->defineTypes(MRuntime::Singleton());
    EXPECT_TRUE(MRuntime::notificationsEnabled());
    MRuntime::enableNotifications(saved);
}
