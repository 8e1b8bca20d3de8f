#pragma once

// Helpers shared by the container tests: an owner that writes down the item events reaching it, the
// bracket that records an edit so that it can be undone, and the check of the container types' registration.

#include "Reflection/MContainer.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MTransactionManager.h"
#include "Reflection/MType.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace ContainerProbe {

using namespace NReflection;

class EventLog : public MObjectVector
{
public:
    struct Event
    {
        std::string kind;
        uint64_t position;
        std::string key;
        const MObject* item;
        uint64_t countThen;
    };

    static std::shared_ptr<EventLog> Create()
    {
        auto log = std::make_shared<EventLog>();
        log->setIsShared(true);
        return log;
    }

    // Becomes the owner of the container, so that the container's events climb to here.
    static std::shared_ptr<EventLog> Watching(const MObject::Shared& container)
    {
        auto log = Create();
        EXPECT_TRUE(container->MObject::setOwner(log));
        return log;
    }

    bool handleChange(const MObject::Shared&, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override
    {
        events.push_back({"set", 0, key, item.get(), countOf(container)});
        return false;
    }
    bool handleInsert(const MObject::Shared&, const MObject::Shared& container, uint64_t position,
                      const std::string& key, const MObject::Shared& item) override
    {
        events.push_back({"insert", position, key, item.get(), countOf(container)});
        return false;
    }
    bool handleRemove(const MObject::Shared&, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override
    {
        events.push_back({"remove", 0, key, item.get(), countOf(container)});
        return false;
    }

    // "insert 0", "set 3", "remove 1": kind and key of every event, in order.
    std::vector<std::string> trail() const
    {
        std::vector<std::string> out;
        for (const auto& e : events)
            out.push_back(e.kind + " " + e.key);
        return out;
    }

    std::vector<Event> events;

private:
    static uint64_t countOf(const MObject::Shared& container)
    {
        auto items = IContainer::Cast(container);
        return items ? items->count() : 0;
    }
};

// Runs the edit as one transaction of the root.
template <class Edit> void recorded(const MObject::Shared& root, Edit edit)
{
    auto manager = MTransactionManager::Singleton();
    ASSERT_TRUE(manager->beginTransaction(root, 1));
    edit();
    ASSERT_TRUE(manager->endTransaction(root, 1));
}

inline bool undo(const MObject::Shared& root)
{
    return MTransactionManager::Singleton()->rollbackTransaction(root);
}
inline bool redo(const MObject::Shared& root)
{
    return MTransactionManager::Singleton()->commitTransaction(root);
}

// The items of a container, in position order.
inline std::vector<const MObject*> itemsOf(IContainer& container)
{
    std::vector<const MObject*> out;
    for (const auto& item : container.values())
        out.push_back(item.get());
    return out;
}

// A container type, its registered name and the type of its keys or values.
struct RegisteredContainer
{
    std::shared_ptr<MType> type;
    const char* name;
    std::shared_ptr<MType> elementType;
};

// Each type is registered under its name, below the container type, and makes an object, which the check
// then looks at.
inline void expectRegisteredContainers(
    std::initializer_list<RegisteredContainer> cases,
    const std::function<void(const RegisteredContainer& c, const MObject::Shared& made)>& check)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.type, nullptr);
        EXPECT_EQ(c.type->getNameValue(), c.name);
        EXPECT_EQ(c.type->getAncestor(), MContainer::Class());
        EXPECT_EQ(MObjectFactory::findClass(c.name), c.type);
        check(c, c.type->createObject());
    }
}

} // namespace ContainerProbe
