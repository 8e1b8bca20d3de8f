#include "Reflection/ClassDefinition.h"
#include "Reflection/MEntity.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MObjectFactory.h"
#include "Runtime/MComponent.h"
#include "Runtime/MPackage.h"
#include "Runtime/MPackageDecorator.h"
#include "Runtime/MPackageManager.h"
#include "Runtime/MProductManager.h"
#include "Runtime/MRuntime.h"

#include <gtest/gtest.h>

using namespace NReflection;

namespace PackageTestTypes {

#define TPackThing_FIELDS(F, C) F(C, SCALAR, Label, MString)

class TPackThing : public MEntity
{
    ZAVREK_CLASS(TPackThing, MEntity, TPackThing_FIELDS)
};
class TPackOther : public TPackThing
{
    ZAVREK_CLASS(TPackOther, TPackThing, ZAVREK_NO_FIELDS)
};
class TPackLast : public MEntity
{
    ZAVREK_CLASS(TPackLast, MEntity, ZAVREK_NO_FIELDS)
};
class TPackGone : public MEntity
{
    ZAVREK_CLASS(TPackGone, MEntity, ZAVREK_NO_FIELDS)
};

ZAVREK_DEFINE_CLASS(TPackThing, "MEntity", TPackThing_FIELDS)
ZAVREK_DEFINE_CLASS(TPackOther, "TPackThing", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(TPackLast, "MEntity", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(TPackGone, "MEntity", ZAVREK_NO_FIELDS)

// Files a type at the root, two in a group, and one at the root again.
class PPackageTest : public MPackage
{
    ZAVREK_PACKAGE_CLASS(PPackageTest)

public:
    static int defineCount;
    static MRuntime* lastRuntime;
};
int PPackageTest::defineCount = 0;
MRuntime* PPackageTest::lastRuntime = nullptr;

ZAVREK_DEFINE_PACKAGE_CLASS(PPackageTest, "ZavrekPackageTest")

bool PPackageTest::defineTypes(const std::shared_ptr<MRuntime>& runtime)
{
    ++defineCount;
    lastRuntime = runtime.get();
    TypeFiler filer(packageObject());
    filer.file(TPackThing::Class());
    filer.openGroup("Things");
    filer.file(TPackOther::Class());
    filer.file(MEntity::Class(), "Entity");
    filer.closeGroup();
    filer.file(TPackLast::Class());
    return true;
}

// A package whose types are taken out of the registry again.
class PPackageGone : public MPackage
{
    ZAVREK_PACKAGE_CLASS(PPackageGone)
};
ZAVREK_DEFINE_PACKAGE_CLASS(PPackageGone, "ZavrekPackageTest")

bool PPackageGone::defineTypes(const std::shared_ptr<MRuntime>&)
{
    TypeFiler filer(packageObject());
    filer.file(TPackGone::Class());
    return true;
}

// Lists a type of the package above under two keys of its own without taking it.
class PPackageLister : public MPackage
{
    ZAVREK_PACKAGE_CLASS(PPackageLister)
};
ZAVREK_DEFINE_PACKAGE_CLASS(PPackageLister, "ZavrekPackageTest")

bool PPackageLister::defineTypes(const std::shared_ptr<MRuntime>&)
{
    TypeFiler filer(packageObject());
    filer.list(TPackLast::Class(), "LastAsFirst");
    filer.openGroup("Again");
    filer.list(TPackLast::Class(), "LastAsSecond");
    return true;
}

// Named before any product lists its component.
class PPackageEarly : public MPackage
{
    ZAVREK_PACKAGE_CLASS(PPackageEarly)
};
ZAVREK_DEFINE_PACKAGE_CLASS(PPackageEarly, "ZavrekPackageLate")

bool PPackageEarly::defineTypes(const std::shared_ptr<MRuntime>&)
{
    return true;
}

std::shared_ptr<MProduct> testProduct()
{
    return MProductManager::Singleton()->createProduct("PACKAGETEST", "Package test", NCore::Version(),
                                                       "ZavrekPackageTest,ZavrekPackageOther");
}

} // namespace PackageTestTypes

using namespace PackageTestTypes;

TEST(PackageTest, DefinedNamedLinkedAndLoaded)
{
    auto product = testProduct();
    auto component = product->getComponent("ZavrekPackageTest");
    ASSERT_TRUE(component);

    auto package = PPackageTest::definePackage(MRuntime::Singleton(), false);
    ASSERT_TRUE(package);
    EXPECT_EQ(package, PPackageTest::Class()->getDefault());
    EXPECT_EQ(package->getNameValue(), "PPackageTest");
    EXPECT_EQ(package->getComponent(), component);
    EXPECT_TRUE(component->getPackages()->containsItem(package));
    EXPECT_EQ(package->getOwner(), component->getPackages());
    EXPECT_EQ(MPackageManager::Singleton()->getPackage("PPackageTest"), package);
    EXPECT_EQ(package->getTypeItemCount(), 0u);
    EXPECT_EQ(package->getTypeGroup()->getItemCount(), 0u);
    EXPECT_TRUE(package->getIsActiveValue());
    EXPECT_EQ(PPackageTest::defineCount, 0);
    EXPECT_FALSE(TPackThing::Class()->getPackage());
    // The reference fields are weak: the package owns neither its component nor its plug-in.
    EXPECT_TRUE(package->isWeakItem(std::string("Component")));
    EXPECT_TRUE(package->isWeakItem(std::string("Plugin")));
    EXPECT_FALSE(package->isWeakItem(std::string("Types")));
    EXPECT_FALSE(package->isWeakItem(std::string("TypeGroup")));

    // With an empty runtime the process's runtime is given to defineTypes.
    EXPECT_TRUE(package->load(nullptr));
    EXPECT_EQ(PPackageTest::defineCount, 1);
    EXPECT_EQ(PPackageTest::lastRuntime, MRuntime::Singleton().get());

    auto keys = package->getTypeItemKeys();
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0]->getValue(), "TPackThing");
    EXPECT_EQ(keys[1]->getValue(), "TPackOther");
    EXPECT_EQ(keys[2]->getValue(), "MEntity");
    EXPECT_EQ(keys[3]->getValue(), "TPackLast");
    EXPECT_EQ(TPackThing::Class()->getPackage(), package);
    EXPECT_EQ(TPackThing::Class()->getTypeGroupValue(), "PPackageTest");
    // A type filed in a group carries the group's name; the one after the group the package's again.
    EXPECT_EQ(TPackOther::Class()->getTypeGroupValue(), "Things");
    EXPECT_EQ(TPackLast::Class()->getTypeGroupValue(), "PPackageTest");

    auto group = package->getTypeGroup();
    ASSERT_EQ(group->getItemCount(), 3u);
    EXPECT_EQ(group->getLeafItem("TPackThing"), TPackThing::Class());
    auto things = group->getTreeItem("Things");
    ASSERT_TRUE(things);
    EXPECT_EQ(things->getLeafItem("TPackOther"), TPackOther::Class());
    EXPECT_EQ(things->getLeafItem("Entity"), MEntity::Class());
    EXPECT_EQ(group->getLeafItem("TPackLast"), TPackLast::Class());

    // Loading again repeats the registration without adding entries.
    EXPECT_TRUE(MPackageManager::Singleton()->loadPackage("PPackageTest"));
    EXPECT_EQ(PPackageTest::defineCount, 2);
    EXPECT_EQ(package->getTypeItemCount(), 4u);
    EXPECT_EQ(package->getTypeGroup()->getItemCount(), 3u);

    // A second definition keeps name and component and does not join the component again.
    const auto joined = component->getPackages()->getItemCount();
    EXPECT_EQ(PPackageTest::definePackage(nullptr, false), package);
    EXPECT_EQ(component->getPackages()->getItemCount(), joined);

    // Objects of the package's types find their component and product.
    auto thing = TPackThing::Create();
    EXPECT_EQ(thing->getPackage(), package);
    EXPECT_EQ(thing->getComponent(), component);
    EXPECT_EQ(thing->getProduct(), product);
}

TEST(PackageTest, DefineTypesFilesIntoTheDefaultPackage)
{
    testProduct();
    auto package = PPackageTest::definePackage(nullptr, true);
    auto other = PPackageTest::Create();
    EXPECT_TRUE(other->defineTypes(nullptr));
    EXPECT_EQ(other->getTypeItemCount(), 0u);
    EXPECT_EQ(package->getTypeItemCount(), 4u);
}

TEST(PackageTest, PlainPackageDefinesNothing)
{
    auto package = MPackage::Create();
    MRuntime::Singleton();
    const auto classes = MObjectFactory::getClassCount();
    EXPECT_FALSE(package->load(nullptr));
    EXPECT_EQ(MObjectFactory::getClassCount(), classes);
    EXPECT_EQ(package->getTypeItemCount(), 0u);
    EXPECT_TRUE(package->getIsActiveValue());
    EXPECT_EQ(package->getNameValue(), "");
}

TEST(PackageTest, InitializingTwiceFilesUnderBothNames)
{
    auto product = testProduct();
    auto component = product->getComponent("ZavrekPackageOther");
    auto package = MPackage::Create();
    package->initializePackage("PackageTestFirst", "ZavrekPackageOther", nullptr);
    package->initializePackage("PackageTestSecond", "ZavrekPackageOther", nullptr);
    auto manager = MPackageManager::Singleton();
    EXPECT_EQ(manager->getPackage("PackageTestFirst"), package);
    EXPECT_EQ(manager->getPackage("PackageTestSecond"), package);
    EXPECT_EQ(package->getNameValue(), "PackageTestSecond");
    uint64_t entries = 0;
    for (const auto& item : component->getPackages()->getItems())
        if (item == package)
            ++entries;
    EXPECT_EQ(entries, 2u);
}

TEST(PackageTest, PackageNamedBeforeItsProductHasNoComponent)
{
    auto package = PPackageEarly::definePackage(nullptr, false);
    MProductManager::Singleton()->createProduct("PACKAGELATE", "Late", NCore::Version(), "ZavrekPackageLate");
    EXPECT_FALSE(package->getComponent());
    EXPECT_TRUE(MPackageManager::Singleton()->hasPackage("PPackageEarly"));
    auto component = MProductManager::Singleton()->findComponent("ZavrekPackageLate");
    ASSERT_TRUE(component);
    EXPECT_EQ(component->getPackages()->getItemCount(), 0u);
    // Loading the component therefore does not reach the package.
    EXPECT_TRUE(MPackageManager::Singleton()->loadComponent("ZavrekPackageLate"));
}

TEST(PackageTest, UnloadTakesTheTypesOutOfTheRegistry)
{
    testProduct();
    auto package = PPackageGone::definePackage(nullptr, true);
    ASSERT_TRUE(MObjectFactory::findClass("TPackGone"));
    ASSERT_TRUE(MObjectFactory::findClass("PPackageGone"));
    EXPECT_TRUE(package->unload());
    EXPECT_FALSE(MObjectFactory::findClass("TPackGone"));
    EXPECT_FALSE(MObjectFactory::findClass("PPackageGone"));
    EXPECT_EQ(package->getTypeItemCount(), 0u);
    // The package stays filed and keeps its group and component.
    EXPECT_EQ(MPackageManager::Singleton()->getPackage("PPackageGone"), package);
    EXPECT_TRUE(package->getComponent());
    EXPECT_EQ(package->getTypeGroup()->getItemCount(), 1u);
    EXPECT_TRUE(package->unload());
    EXPECT_TRUE(MPackageManager::Singleton()->unloadPackage("PackageTestNoSuchPackage"));
    EXPECT_TRUE(MPackageManager::Singleton()->loadPackage("PackageTestNoSuchPackage"));
}

TEST(PackageTest, AListedTypeKeepsItsOwnerAndOutlivesTheListersUnload)
{
    testProduct();
    auto owner = PPackageTest::definePackage(nullptr, true);
    auto lister = PPackageLister::definePackage(nullptr, true);
    ASSERT_TRUE(owner && lister);
    EXPECT_EQ(lister->getTypeItem("TPackLast"), TPackLast::Class());
    EXPECT_EQ(lister->getTypeItemCount(), 1u);
    auto group = lister->getTypeGroup();
    EXPECT_EQ(group->getLeafItem("LastAsFirst"), TPackLast::Class());
    ASSERT_TRUE(group->getTreeItem("Again"));
    EXPECT_EQ(group->getTreeItem("Again")->getLeafItem("LastAsSecond"), TPackLast::Class());
    EXPECT_EQ(TPackLast::Class()->getPackage(), owner);
    EXPECT_EQ(TPackLast::Class()->getTypeGroupValue(), "PPackageTest");

    // The lister's unload drops its entry; the type stays registered with its owner.
    EXPECT_TRUE(lister->unload());
    EXPECT_EQ(lister->getTypeItemCount(), 0u);
    EXPECT_EQ(MObjectFactory::findClass("TPackLast"), TPackLast::Class());
    EXPECT_EQ(owner->getTypeItem("TPackLast"), TPackLast::Class());
}

TEST(PackageTest, DestroyLetsGoOfTypesAndGroupOnly)
{
    auto product = testProduct();
    auto package = MPackage::Create();
    package->setComponent(product->getComponent("ZavrekPackageOther"));
    package->setTypeItem("MEntity", MEntity::Class());
    package->destroy();
    EXPECT_FALSE(package->getTypes());
    EXPECT_FALSE(package->getTypeGroup());
    EXPECT_EQ(package->getComponent(), product->getComponent("ZavrekPackageOther"));
    // Without a collection the item operations answer, they do not fail.
    EXPECT_EQ(package->getTypeItemCount(), 0u);
    EXPECT_FALSE(package->setTypeItem("MEntity", MEntity::Class()));
    EXPECT_FALSE(package->getTypeItem("MEntity"));
    EXPECT_TRUE(package->unload());
}

TEST(PackageTest, EveryPackageCarriesAPackageDecorator)
{
    auto package = MPackage::Create();
    auto decorator = std::dynamic_pointer_cast<MPackageDecorator>(package->getDecorator());
    ASSERT_TRUE(decorator);
    EXPECT_FALSE(decorator->getDependencies());
    EXPECT_FALSE(decorator->getInfo());
    EXPECT_FALSE(decorator->getUI());
    EXPECT_FALSE(decorator->getTypes());
    EXPECT_FALSE(package->getDecoration("Info.Version"));

    // Initializing again gives a new, empty decorator.
    package->initialize();
    EXPECT_NE(package->getDecorator(), decorator);
}

TEST(PackageTest, PackageDecoratorFieldsAndSharedGroups)
{
    auto type = MPackageDecorator::Class();
    auto declared = type->getDeclaredFieldDefs();
    ASSERT_EQ(declared->getItemCount(), 4u);
    EXPECT_EQ(declared->getKey(0)->getValue(), "Dependencies");
    EXPECT_EQ(declared->getKey(1)->getValue(), "Info");
    EXPECT_EQ(declared->getKey(2)->getValue(), "UI");
    EXPECT_EQ(declared->getKey(3)->getValue(), "Types");
    EXPECT_EQ(declared->getItem(0)->getFieldTypeNameValue(), "MPackageNameVector");
    EXPECT_FALSE(MObjectFactory::findClass("MPackageNameVector"));

    // The merged list holds Info and UI once, with the package's own group types.
    int infos = 0, uis = 0;
    for (const auto& field : type->getFieldDefs()->getValues()) {
        if (field->getNameValue() == "Info") {
            ++infos;
            EXPECT_EQ(field->getFieldTypeNameValue(), "MPackageInfo");
        }
        if (field->getNameValue() == "UI") {
            ++uis;
            EXPECT_EQ(field->getFieldTypeNameValue(), "MPackageUIDecorator");
        }
    }
    EXPECT_EQ(infos, 1);
    EXPECT_EQ(uis, 1);
    EXPECT_EQ(MPackageInfo::Class()->getFieldDef("Version")->getFieldTypeNameValue(), "MString");

    auto first = MPackageDecorator::Create();
    first->setInfo(MPackageInfo::Create());
    auto copy = MPackageDecorator::Create(*first);
    ASSERT_TRUE(copy->getInfo());
    copy->getInfo()->setProviderValue("the provider");
    EXPECT_EQ(first->getInfo()->getProviderValue(), "the provider");
}
