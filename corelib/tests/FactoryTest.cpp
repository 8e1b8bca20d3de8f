/*
 * Exercises the process-wide class registry behind MObjectFactory: look-up by name and id,
 * registration, removal and creation of objects by class name. A probe class enters the registry
 * on the first call of its Class, so the order in which tests touch classes matters. The registry
 * is shared by the tests of the process, so counts are compared with a value taken at the start of
 * a test, and added types carry names of their own.
 */
#include "ReflectionProbes.h"

#include "Core/Algorithms.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBitField.h"
#include "Reflection/MCompound.h"
#include "Reflection/MContainer.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MReflector.h"
#include "Reflection/MType.h"
#include "Reflection/MTypeCollection.h"

#include <gtest/gtest.h>

#include <thread>

using namespace NReflection;
using ReflectionProbes::NotificationSwitch;
using ReflectionProbes::ProbeEntity;

namespace FactoryTestTypes {

using namespace NReflection;

// Neither class is touched before the test that builds the child first.
class FactoryParentProbe : public MEntity
{
    ZAVREK_CLASS(FactoryParentProbe, MEntity, ZAVREK_NO_FIELDS)
};

// The list goes to both the declaring and the defining macro below, so the class body and its
// reflected definition are made from the same fields.
#define FactoryChildProbe_FIELDS(F, C) F(C, SCALAR, Extra, MIndex)

class FactoryChildProbe : public FactoryParentProbe
{
    ZAVREK_CLASS(FactoryChildProbe, FactoryParentProbe, FactoryChildProbe_FIELDS)
};

// Built for the first time by several threads at once.
class FactoryRaceProbe : public MEntity
{
    ZAVREK_CLASS(FactoryRaceProbe, MEntity, ZAVREK_NO_FIELDS)
};

// The parent is given here as text and in the class body as a type; the two have to name the same
// class.
ZAVREK_DEFINE_CLASS(FactoryParentProbe, "MEntity", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(FactoryChildProbe, "FactoryParentProbe", FactoryChildProbe_FIELDS)
ZAVREK_DEFINE_CLASS(FactoryRaceProbe, "MEntity", ZAVREK_NO_FIELDS)

} // namespace FactoryTestTypes

using namespace FactoryTestTypes;

namespace {

// Serves as the creator in the registration test, which compares its address, so it has to be a
// named function rather than a lambda written in place.
MObject::Shared makeEntity()
{
    return MEntity::Create();
}

} // namespace

TEST(Factory, LookUpsByNameAndId)
{
    auto factory = MObjectFactory::Singleton();
    EXPECT_EQ(MObjectFactory::Singleton(), factory);
    // A miss answers null, whether the key is empty, unknown or written in another case.
    EXPECT_EQ(MObjectFactory::findClass(""), nullptr);
    EXPECT_EQ(MObjectFactory::findClassById(""), nullptr);
    EXPECT_EQ(factory->createObject(""), nullptr);
    EXPECT_EQ(factory->createObject("NoSuchClass"), nullptr);
    EXPECT_EQ(MObjectFactory::findClass("mentity"), nullptr) << "names are case-sensitive";

    auto entity = MEntity::Class();
    EXPECT_EQ(MObjectFactory::findClass("MEntity"), entity);
    EXPECT_EQ(MObjectFactory::getClass(std::string("MEntity")), entity);
    // A class id is the md5 of the class name, so it can be worked out here without asking the
    // type.
    const std::string id = Cryptography::Algorithms::md5("MEntity");
    EXPECT_EQ(MObjectFactory::findClassById(id), entity);
    EXPECT_EQ(MObjectFactory::getClassById(id), entity);
    // Only the letters a to f change, so this is the same digest in upper case. Ids are compared
    // as text, and the look-up misses.
    std::string upper = id;
    for (char& c : upper)
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
    EXPECT_EQ(MObjectFactory::findClassById(upper), nullptr);

    // A class is registered by the first call of its Class.
    ProbeEntity::Class();
    auto made = factory->createObject("ProbeEntity");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getType(), ProbeEntity::Class());
    EXPECT_TRUE(made->isShared());
    // A count of 1 shows that creation by name runs the initialization, and does not run it twice.
    EXPECT_EQ(ProbeEntity::Cast(made)->initializeCalls, 1);
}

TEST(Factory, CreateClassKeepsTheFirstRegistration)
{
    // A parent is found only once registered.
    MEntity::Class();
    auto first = MObjectFactory::createClass("FactoryTestOnce", "MEntity", &makeEntity);
    // Asks for another parent and no creator under a name already taken. The name decides: the
    // first type comes back with its parent and creator unchanged.
    auto second = MObjectFactory::createClass("FactoryTestOnce", "MType", nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->getAncestor(), MEntity::Class());
    EXPECT_EQ(second->getCreator(), &makeEntity);

    // The parent's name is resolved at the moment of registration, so a parent has to be
    // registered before its children.
    auto orphan = MObjectFactory::createClass("FactoryTestOrphan", "FactoryTestLateParent", nullptr);
    EXPECT_EQ(orphan->getAncestor(), nullptr) << "an unregistered parent gives a root type";
    MObjectFactory::createClass("FactoryTestLateParent", "", nullptr);
    EXPECT_EQ(orphan->getAncestor(), nullptr) << "and is never attached later";
    EXPECT_EQ(MObjectFactory::createClass("FactoryTestNoParent", "", nullptr)->getAncestor(), nullptr);
}

TEST(Factory, StaticClassBuildsTheParentFirst)
{
    // The child has to be asked first in this test. Asking for the parent earlier would register
    // it and hide whether the child's own set-up does so.
    auto child = FactoryChildProbe::Class();
    ASSERT_NE(child->getAncestor(), nullptr);
    EXPECT_EQ(child->getAncestor(), FactoryParentProbe::Class());
    EXPECT_EQ(FactoryParentProbe::Class()->getAncestor(), MEntity::Class());
    EXPECT_NE(child->getFieldDef("Extra"), nullptr);
    EXPECT_EQ(FactoryChildProbe::Class(), child);
    // The link runs both ways: building the child also filed it under its name among the parent's
    // descendants.
    EXPECT_TRUE(FactoryParentProbe::Class()->getDescendants()->hasItemKey(std::string("FactoryChildProbe")));
}

TEST(Factory, ClassesBuiltByRacingThreadsAreBuiltOnce)
{
    std::vector<MType::Shared> types(8);
    std::vector<std::thread> workers;
    // Each thread writes its own slot of a vector that is not resized meanwhile, so the results
    // need no lock. t is captured by value because the loop goes on changing it.
    for (std::size_t t = 0; t < types.size(); ++t)
        workers.emplace_back([&, t] { types[t] = FactoryRaceProbe::Class(); });
    for (auto& w : workers)
        w.join();
    for (const auto& type : types)
        EXPECT_EQ(type, types[0]);
    // The probe declares no fields, so the 7 come from its ancestors. A set-up that ran twice
    // could show here as another count.
    EXPECT_EQ(types[0]->getFieldDefs()->getItemCount(), 7u);
}

TEST(Factory, AddAndRemoveClasses)
{
    // Makes sure that at least one class is registered, so that count - 1 below is a valid index
    // and the unsigned value does not wrap round.
    MEntity::Class();
    const uint64_t count = MObjectFactory::getClassCount();
    // Indexes run from 0 to count - 1, and the first one past the end answers null.
    EXPECT_EQ(MObjectFactory::getClass(count), nullptr);
    EXPECT_NE(MObjectFactory::getClass(count - 1), nullptr);

    EXPECT_FALSE(MObjectFactory::addClass(nullptr));
    // Another type object under a taken name is refused, and the name goes on leading to the
    // registered type.
    auto impostor = MType::Create("MEntity", nullptr, nullptr);
    EXPECT_FALSE(MObjectFactory::addClass(impostor));
    EXPECT_EQ(MObjectFactory::getClassCount(), count);
    EXPECT_EQ(MObjectFactory::findClass("MEntity"), MEntity::Class());

    auto first = MType::Create("FactoryTestRemoveFirst", nullptr, nullptr);
    auto second = MType::Create("FactoryTestRemoveSecond", nullptr, nullptr);
    ASSERT_TRUE(MObjectFactory::addClass(first));
    ASSERT_TRUE(MObjectFactory::addClass(second));
    EXPECT_EQ(MObjectFactory::getClassCount(), count + 2);
    EXPECT_EQ(MObjectFactory::getClass(count), first);
    EXPECT_EQ(MObjectFactory::getClass(count + 1), second);

    auto factory = MObjectFactory::Singleton();
    EXPECT_FALSE(factory->removeClass(nullptr));
    EXPECT_TRUE(factory->removeClass(first));
    EXPECT_EQ(MObjectFactory::findClass("FactoryTestRemoveFirst"), nullptr);
    // The local pointer keeps the removed type alive, so its id can still be read to show that the
    // id entry went together with the name entry.
    EXPECT_EQ(MObjectFactory::findClassById(first->getTypeId()), nullptr);
    // second stood at count + 1 and now stands at count, so an index kept across a removal may
    // lead to another type.
    EXPECT_EQ(MObjectFactory::getClass(count), second) << "later types move down";
    EXPECT_EQ(MObjectFactory::getClassCount(), count + 1);

    // True does not prove that something was removed: a type that was never filed gets the same
    // answer, and the unchanged count tells the difference.
    EXPECT_TRUE(factory->removeClass(MType::Create("FactoryTestNeverFiled", nullptr, nullptr)));
    EXPECT_EQ(MObjectFactory::getClassCount(), count + 1);
    // Takes out the last type that this test added, which brings the registry back to its starting
    // count.
    factory->removeClass(second);
}

TEST(Factory, IdsKeepTheirFirstType)
{
    // A type filed under a new name but an id already taken keeps the id's first type.
    auto first = MType::Create("FactoryTestSharedId", nullptr, nullptr);
    ASSERT_TRUE(MObjectFactory::addClass(first));
    auto second = MType::Create("FactoryTestSharedIdToo", nullptr, nullptr);
    // Done before the type is filed, so that addClass meets a free name together with an id
    // already taken.
    second->setTypeId(first->getTypeId());
    ASSERT_TRUE(MObjectFactory::addClass(second));
    EXPECT_EQ(MObjectFactory::findClassById(first->getTypeId()), first);
    // The second type is filed all the same: it can be found by its name, though its id leads to
    // the first.
    EXPECT_EQ(MObjectFactory::findClass("FactoryTestSharedIdToo"), second);
    MObjectFactory::Singleton()->removeClass(second);
    MObjectFactory::Singleton()->removeClass(first);
}

TEST(Factory, DefineTypesRegistersTheBaseTypesAndRestoresTheSwitch)
{
    auto factory = MObjectFactory::Singleton();
    // Both starting states are tried, since code that simply left notifications on, or off, at the
    // end would pass one of them.
    for (bool before : {true, false}) {
        NotificationSwitch keep(before);
        EXPECT_TRUE(factory->defineTypes());
        EXPECT_EQ(MRuntime::notificationsEnabled(), before);
    }
    for (const char* name :
         {"MObject", "MObjectBitField", "MContainer", "MCompound", "MEntity", "MReflector"})
        EXPECT_NE(MObjectFactory::findClass(name), nullptr) << name;
    EXPECT_EQ(MContainer::Class()->getCreator(), nullptr) << "the container base makes no instances";
    EXPECT_EQ(MObjectFactory::findClass("MReflector")->getAncestor(), MEntity::Class());
}

TEST(Factory, TheFactoryItselfIsAQuietPlainObject)
{
    auto factory = MObjectFactory::Singleton();
    EXPECT_TRUE(factory->isShared());
    EXPECT_FALSE(factory->objectBitIsSet(OBJECT_NOTIFY_OWNER));
    EXPECT_FALSE(factory->objectBitIsSet(OBJECT_NOTIFY_OBSERVERS));
    // The factory reports plain MObject as its type, not a class of its own.
    EXPECT_EQ(factory->getType(), MObject::Class());

    // A copy starts with a registry of its own, and letting it go leaves the process registry alone.
    const uint64_t count = MObjectFactory::getClassCount();
    {
        auto copy = MObjectFactory::Create(*factory);
        EXPECT_TRUE(copy->isShared());
        EXPECT_NE(copy, factory);
    }
    EXPECT_EQ(MObjectFactory::getClassCount(), count);
    // Looked at besides the count, because letting the copy go could also take apart the types
    // themselves while the list keeps its length.
    EXPECT_NE(MEntity::Class()->getDescendants(), nullptr);
    EXPECT_EQ(MObjectFactory::findClass("MEntity"), MEntity::Class());
}

TEST(Factory, CreateFieldFilesTheField)
{
    auto type = MType::Create("FactoryTestFields", nullptr, nullptr);
    auto field = MObjectFactory::createField(type, "Count", "MIndex", nullptr, nullptr);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(type->getFieldDef("Count"), field);
    EXPECT_EQ(field->getFieldTypeNameValue(), "MIndex");
    // 0x58 is 0x40 + 0x10 + 0x08: copyable, translatable and serializable, the flags a field made
    // by the factory starts with.
    EXPECT_EQ(field->getBitField()->getValue(), 0x58u);
}
