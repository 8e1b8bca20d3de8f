/*
 * Checks the word of flag bits that an object carries and MObjectBitField, the scalar that holds
 * such a word as a value. The word can be reached by bit number, by named setters and getters, by
 * comma-separated names, and as the reflected field "BitField", and the tests compare the whole
 * word so that a stray bit shows up. Three named reads also depend on the process-wide
 * notification switch, while the raw bit reads do not. Out-of-range bit numbers and values of the
 * wrong class must leave the word as it was.
 */
#include "ReflectionProbes.h"

#include "Reflection/MBitField.h"
#include "Reflection/MField.h"
#include "Reflection/MObject.h"
#include "Reflection/MType.h"

#include <gtest/gtest.h>

using namespace NReflection;
using ReflectionProbes::NotificationSwitch;
using ReflectionProbes::ProbeEntity;

TEST(ObjectBits, TextFormListsTheSetNamesInBitOrder)
{
    // Names run from the lowest bit up. 0xC1E has bits 1, 2, 3, 4, 10 and 11 set, 0x101 has bits 0
    // and 8, and 0x2E0 has bits 5, 6, 7 and 9. Bits 12 to 31 have no names, which makes the last
    // text empty.
    const struct
    {
        uint32_t word;
        const char* text;
    } cases[] = {
        {0xC1E, "transactionable,serializable,notifyOwner,notifyObservers,acceptNotifications,copyable"},
        {0, ""},
        {0x101, "shared,root"},
        {0x2E0, "notifying,modified,used,hasTransactions"},
        {0xFFFFF000, ""}, // bits without a name are not written
    };
    for (const auto& c : cases)
        EXPECT_EQ(MObjectBitField::Create(c.word)->getString(), c.text) << std::hex << c.word;
}

TEST(ObjectBits, SetStringKeepsEveryKnownName)
{
    // Names match by exact case and empty entries are skipped without complaint. An unknown name
    // makes the answer false but does not cancel the others: "copyable,bogus,used" still gives
    // 0x800 | 0x80 = 0x880.
    const struct
    {
        const char* text;
        uint32_t word;
        bool known;
    } cases[] = {
        {" shared , root ", 0x101, true},
        {" shared , Root ", 0x001, false},
        {"", 0, true},
        {"shared,,root", 0x101, true},
        {",,,", 0, true},
        {"copyable,bogus,used", 0x880, false},
        {"\tshared", 0, false}, // only spaces are trimmed
    };
    for (const auto& c : cases) {
        // Starting from 0xFFFF shows that setString replaces the word; if it merely added names,
        // the old bits would remain.
        auto bits = MObjectBitField::Create(0xFFFF);
        EXPECT_EQ(bits->setString(c.text), c.known) << c.text;
        EXPECT_EQ(bits->getValue(), c.word) << c.text;
    }

    auto bits = MObjectBitField::Create(0x101);
    // Here the names are taken away from the word: 0x101 without root is 0x001. The next call
    // answers false for "nothing" but still clears shared.
    EXPECT_TRUE(bits->unsetString("root"));
    EXPECT_EQ(bits->getValue(), 0x001u);
    EXPECT_FALSE(bits->unsetString("shared,nothing"));
    EXPECT_EQ(bits->getValue(), 0u);
}

TEST(ObjectBits, PerBitSettersChangeOneBitEach)
{
    using Setter = void (MObject::*)(bool);
    using Getter = bool (MObject::*)() const;
    // The root bit has no row because its setter returns a result and does not fit the void Setter
    // type; it is checked after the loop.
    const struct
    {
        const char* name;
        int bit;
        Setter set;
        Getter get;
    } cases[] = {
        {"shared", OBJECT_SHARED, &MObject::setIsShared, &MObject::isShared},
        {"transactionable", OBJECT_TRANSACTIONABLE, &MObject::setIsTransactionable,
         &MObject::isTransactionable},
        {"serializable", OBJECT_SERIALIZABLE, &MObject::setIsSerializable, &MObject::isSerializable},
        {"notifyOwner", OBJECT_NOTIFY_OWNER, &MObject::setNotifyOwner, &MObject::notifyOwner},
        {"notifyObservers", OBJECT_NOTIFY_OBSERVERS, &MObject::setNotifyObservers, &MObject::notifyObservers},
        {"notifying", OBJECT_NOTIFYING, &MObject::setIsNotifying, &MObject::isNotifying},
        {"used", OBJECT_USED, &MObject::setIsUsed, &MObject::isUsed},
        {"hasTransactions", OBJECT_HAS_TRANSACTIONS, &MObject::setHasTransactions, &MObject::hasTransactions},
        {"acceptNotifications", OBJECT_ACCEPT_NOTIFICATIONS, &MObject::setAcceptNotifications,
         &MObject::acceptNotifications},
        {"copyable", OBJECT_COPYABLE, &MObject::setIsCopyable, &MObject::isCopyable},
    };
    for (const auto& c : cases) {
        for (bool on : {true, false}) {
            // A new object for each turn keeps one setter's effect out of the next. Comparing the
            // full word with the mask applied catches a setter that touches a second bit.
            MObject object;
            const uint32_t before = object.getBitField().word();
            (object.*c.set)(on);
            const uint32_t mask = uint32_t(1) << c.bit;
            EXPECT_EQ(object.getBitField().word(), on ? (before | mask) : (before & ~mask)) << c.name;
            // The getters for notifyOwner, notifyObservers and acceptNotifications also consult
            // the notification switch, so these rows need it to be on.
            EXPECT_EQ((object.*c.get)(), on) << c.name;
            EXPECT_EQ(object.objectBitIsSet(c.bit), on) << c.name;
        }
    }

    MObject object;
    EXPECT_TRUE(object.setIsRootOwner(true));
    EXPECT_TRUE(object.isRootOwner());
    // The default word 0xC1E plus the root bit 0x100 gives 0xD1E.
    EXPECT_EQ(object.getBitField().word(), 0xD1Eu);
}

TEST(ObjectBits, GatedReadsAnswerFalseWhileNotificationsAreOff)
{
    MObject object;
    {
        NotificationSwitch off(false);
        EXPECT_FALSE(object.notifyOwner());
        EXPECT_FALSE(object.notifyObservers());
        EXPECT_FALSE(object.acceptNotifications());
        EXPECT_FALSE(object.notifyAll());
        // These are the bits behind the three gated reads. Read by number they still show as set,
        // so the switch hides the bits without clearing them.
        for (int bit : {3, 4, 10})
            EXPECT_TRUE(object.objectBitIsSet(bit)) << bit;
    }
    // The answer is true again after the block because the switch object put the earlier setting
    // back and the bits were not touched.
    EXPECT_TRUE(object.notifyAll());
    // notifyAll needs both outgoing bits; clearing one is enough to make it false.
    object.setNotifyObservers(false);
    EXPECT_FALSE(object.notifyAll());

    object.setNotifyAll(false);
    EXPECT_FALSE(object.objectBitIsSet(3));
    EXPECT_FALSE(object.objectBitIsSet(4));
    // setNotifyAll covers the owner and observer bits and leaves the accepting bit as it was.
    EXPECT_TRUE(object.objectBitIsSet(10));
}

TEST(ObjectBits, BitNumbersOutsideTheWordAreRefused)
{
    MObject object;
    const uint32_t before = object.getBitField().word();
    // Shifting a 32-bit word by a negative count or by 32 or more is undefined in C++, so such
    // numbers have to be turned away before a mask is made.
    for (int bit : {-1, 32, 33, 64, 1000}) {
        EXPECT_FALSE(object.setObjectBit(bit)) << bit;
        EXPECT_FALSE(object.clearObjectBit(bit)) << bit;
        EXPECT_FALSE(object.objectBitIsSet(bit)) << bit;
        EXPECT_FALSE(object.setTransactionableObjectBit(bit)) << bit;
        EXPECT_FALSE(object.clearTransactionableObjectBit(bit)) << bit;
        EXPECT_FALSE(MObjectBitField::Create(0)->setBit(bit, true)) << bit;
        // Every bit is set in this word, so a number wrapped into range would answer true.
        EXPECT_FALSE(MObjectBitField::Create(~0u)->isBitSet(bit)) << bit;
    }
    EXPECT_EQ(object.getBitField().word(), before);

    // Bit 31 is the highest number allowed. It can be set and cleared although it has no name.
    EXPECT_TRUE(object.setObjectBit(31));
    EXPECT_TRUE(object.objectBitIsSet(31));
    EXPECT_TRUE(object.clearObjectBit(31));
    EXPECT_EQ(object.getBitField().word(), before);
}

TEST(ObjectBits, RecordedBitChangesChangeTheWord)
{
    auto entity = ProbeEntity::Create();
    // This test begins no transaction, and the recording form still answers true and changes the
    // word.
    EXPECT_TRUE(entity->setTransactionableObjectBit(OBJECT_USED));
    EXPECT_TRUE(entity->isUsed());
    EXPECT_TRUE(entity->clearTransactionableObjectBit(OBJECT_USED));
    EXPECT_FALSE(entity->isUsed());

    EXPECT_TRUE(entity->setTransNotifyAll(false));
    EXPECT_FALSE(entity->objectBitIsSet(OBJECT_NOTIFY_OWNER));
    EXPECT_FALSE(entity->objectBitIsSet(OBJECT_NOTIFY_OBSERVERS));
    EXPECT_TRUE(entity->setTransNotifyOwner(true));
    EXPECT_TRUE(entity->objectBitIsSet(OBJECT_NOTIFY_OWNER));
    EXPECT_TRUE(entity->setTransNotifyObservers(true));
    EXPECT_TRUE(entity->objectBitIsSet(OBJECT_NOTIFY_OBSERVERS));
    EXPECT_TRUE(entity->changes.empty()) << "a recorded bit change sends no notification";

    // The same call on an object that is no container only changes the word.
    MObject plain;
    EXPECT_TRUE(plain.setTransactionableObjectBit(OBJECT_ROOT));
    EXPECT_TRUE(plain.isRootOwner());
}

TEST(ObjectBits, BitFieldSetterIgnoresAnEmptyValue)
{
    auto entity = ProbeEntity::Create();
    entity->setIsUsed(true);
    const uint32_t before = entity->getBitField().word();
    auto field = MObject::Class()->getFieldDef("BitField");
    MObject* raw = entity.get();

    // The setter refuses both a null value and a value of another class, and answers false so that
    // the caller can tell.
    EXPECT_FALSE(field->getSetter()(raw, nullptr));
    EXPECT_FALSE(field->getSetter()(raw, MString::Create("shared")));
    EXPECT_EQ(entity->getBitField().word(), before);

    // Clearing the field through the object must not zero the word, which would lose the shared
    // mark along with the rest.
    entity->setField("BitField", nullptr);
    entity->unsetField("BitField");
    EXPECT_EQ(entity->getBitField().word(), before);

    EXPECT_TRUE(field->getSetter()(raw, MObjectBitField::Create(0x101)));
    // The word is replaced, not merged: the used bit set at the start is gone afterwards.
    EXPECT_EQ(entity->getBitField().word(), 0x101u);
}

TEST(ObjectBits, BitFieldScalarIsRegisteredUnderTheScalarBase)
{
    auto bits = MObjectBitField::Create();
    // The value held is zero while the object's own shared bit is set, so the two words are
    // separate.
    EXPECT_TRUE(bits->empty());
    EXPECT_TRUE(bits->isShared());
    EXPECT_EQ(bits->getType()->getNameValue(), "MObjectBitField");
    ASSERT_NE(bits->getType()->getAncestor(), nullptr);
    EXPECT_EQ(bits->getType()->getAncestor()->getNameValue(), "MScalar");

    auto word = MObjectBitField::Create(0x10);
    EXPECT_FALSE(word->empty());
    auto copy = MObjectBitField::Create(*word);
    EXPECT_EQ(copy->getValue(), 0x10u);
    // duplicate hands back a general object pointer, so the result is cast before its value can be
    // read.
    auto duplicate = MObjectBitField::Cast(word->duplicate(true));
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(duplicate->getValue(), 0x10u);
}
