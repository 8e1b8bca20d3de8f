/*
 * Pins down how an Entity treats its identity, a UUID text kept apart from name and description.
 * Default construction draws a random identity, construction from a name leaves it empty, copying
 * takes all three texts and assignment takes the identity alone. Comparison goes by the identity,
 * so two entities without one count as equal.
 */
#include "Core/Entity.h"

#include <gtest/gtest.h>

#include <set>

using NCore::Entity;

namespace {

bool isVersion4UuidText(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    // Index 14 holds the version digit and index 19 the variant digit, whose two top bits 10 leave
    // 8, 9, a or b. The size check above makes both indexes valid.
    return text[14] == '4' && std::string("89ab").find(text[19]) != std::string::npos;
}

TEST(EntityTest, DefaultEntitiesGetDistinctRandomIdentities)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const Entity entity;
        EXPECT_TRUE(isVersion4UuidText(entity.uuid())) << entity.uuid();
        EXPECT_TRUE(entity.name().empty());
        EXPECT_TRUE(entity.description().empty());
        seen.insert(entity.uuid());
    }
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_FALSE(Entity() == Entity());
}

TEST(EntityTest, NamedEntityHasNoIdentityYet)
{
    const Entity named("Brush");
    EXPECT_EQ(named.name(), "Brush");
    EXPECT_EQ(named.description(), "");
    EXPECT_EQ(named.uuid(), "");

    const Entity unnamed(nullptr);
    EXPECT_EQ(unnamed.name(), "");
}

TEST(EntityTest, CopyTakesAllThreeTextsButAssignmentOnlyTheIdentity)
{
    Entity a;
    a.setName("a");
    a.setDescription("first");

    const Entity copy(a);
    EXPECT_EQ(copy.name(), "a");
    EXPECT_EQ(copy.description(), "first");
    EXPECT_TRUE(copy == a);

    Entity b;
    b.setName("b");
    b.setDescription("second");
    ASSERT_FALSE(a == b);
    b = a;
    EXPECT_TRUE(b == a);
    EXPECT_EQ(b.uuid(), a.uuid());
    EXPECT_EQ(b.name(), "b");
    EXPECT_EQ(b.description(), "second");
}

TEST(EntityTest, EqualityIgnoresNameAndDescription)
{
    Entity a("same");
    Entity b("same");
    EXPECT_TRUE(a == b) << "both without identity";
    Entity fresh;
    // Assignment gives a the identity of fresh while its name stays "same", so the names still
    // match and the identity alone makes the two differ.
    a = fresh;
    EXPECT_FALSE(a == b);
}

} // namespace
