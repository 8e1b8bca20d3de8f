// Property checks over random object trees, seeded and repeatable: random edits of every container kind
// and field, moves between containers, branches built inside out around objects of the tree, edits that
// change nothing and interleaved undo and redo checked against a model of the history, and round trips of
// random trees through every form of the native format.
//
// The default run is short enough for every build. ZAVREK_PROPERTY_ROUNDS multiplies the rounds, and
// ZAVREK_PROPERTY_SEED replays one seed (the one a failure names).

#include "Core/MessageLog.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MCompound.h"
#include "Reflection/MDouble.h"
#include "Reflection/MField.h"
#include "Reflection/MInteger.h"
#include "Reflection/MLong.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectMap.h"
#include "Reflection/MObjectSet.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MString.h"
#include "Reflection/MStringList.h"
#include "Reflection/MTransactionManager.h"
#include "Reflection/MTransactionStack.h"
#include "Reflection/MType.h"
#include "Reflection/MTypeCollection.h"
#include "Serialization/MSerializerFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace PropertyChecks {

using namespace NReflection;

#define PropNode_FIELDS(F, C)                                                                                \
    F(C, SCALAR, Name, MString)                                                                              \
    F(C, SCALAR, Count, MInteger)                                                                            \
    F(C, SCALAR, Ratio, MDouble)                                                                             \
    F(C, OBJECT, Child, MObject)                                                                             \
    F(C, OBJECT, Items, MObjectVector)                                                                       \
    F(C, OBJECT, Named, MStringObjectMap)                                                                    \
    F(C, OBJECT, Keyed, MStringObjectCollection)                                                             \
    F(C, OBJECT, Bag, MObjectSet)                                                                            \
    F(C, WEAK, Peer, MObject)

// A node with a field of every kind: scalars, an object, a vector, a map, a keyed collection, a set and a
// reference.
class PropNode : public MCompound
{
    ZAVREK_CLASS(PropNode, MCompound, PropNode_FIELDS)
};

ZAVREK_DEFINE_CLASS(PropNode, "MCompound", PropNode_FIELDS,
                    type->getFieldDef("Peer")->setIsReferenceValue(true);)

uint64_t configuredRounds()
{
    const char* text = std::getenv("ZAVREK_PROPERTY_ROUNDS");
    const long value = text ? std::strtol(text, nullptr, 10) : 0;
    return value > 0 ? static_cast<uint64_t>(value) : 1;
}

std::vector<uint32_t> seedsToRun(std::initializer_list<uint32_t> defaults)
{
    if (const char* text = std::getenv("ZAVREK_PROPERTY_SEED"))
        return {static_cast<uint32_t>(std::strtoul(text, nullptr, 10))};
    std::vector<uint32_t> seeds(defaults);
    for (uint64_t round = 1; round < configuredRounds(); ++round)
        for (uint32_t seed : defaults)
            seeds.push_back(seed + static_cast<uint32_t>(round) * 7919u);
    return seeds;
}

// Random texts: every byte but zero in values and keys, or a plain word.
class Random
{
public:
    explicit Random(uint32_t seed) : m_engine(seed) {}
    uint64_t below(uint64_t n)
    {
        return n == 0 ? 0 : std::uniform_int_distribution<uint64_t>(0, n - 1)(m_engine);
    }
    bool chance(int percent) { return below(100) < static_cast<uint64_t>(percent); }
    std::string word()
    {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789_";
        std::string text;
        for (uint64_t n = 1 + below(6); n > 0; --n)
            text.push_back(letters[below(sizeof(letters) - 1)]);
        return text;
    }
    std::string bytes()
    {
        if (chance(40))
            return word();
        std::string text;
        for (uint64_t n = below(12); n > 0; --n)
            text.push_back(static_cast<char>(1 + below(255)));
        return text;
    }
    double number()
    {
        switch (below(4)) {
        case 0:
            return static_cast<double>(static_cast<int64_t>(below(2000001))) - 1000000.0;
        case 1:
            return std::uniform_real_distribution<double>(-1, 1)(m_engine);
        case 2: {
            uint64_t bits = m_engine();
            bits = (bits << 32) ^ m_engine();
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        default:
            return 1.0 / static_cast<double>(1 + below(1000));
        }
    }

private:
    std::mt19937 m_engine;
};

// A scalar of one of the value classes, with a random value.
MObject::Shared randomScalar(Random& random)
{
    switch (random.below(6)) {
    case 0:
        return MString::Create(random.bytes());
    case 1:
        return MInteger::Create(static_cast<int32_t>(random.below(1u << 31)) - (1 << 30));
    case 2:
        return MDouble::Create(random.number());
    case 3:
        return MBoolean::Create(random.chance(50));
    case 4:
        return MLong::Create(static_cast<int64_t>(random.below(uint64_t(1) << 62)) - (int64_t(1) << 61));
    default: {
        // Elements that a list of texts carries: plain words, no separator, no padding.
        auto list = MStringList::Create();
        std::vector<std::string> words;
        for (uint64_t n = random.below(4); n > 0; --n)
            words.push_back(random.word());
        list->setValue(words);
        return list;
    }
    }
}

// Where an object sits: its container and the key text it has there.
struct Place
{
    MObject::Shared container;
    std::string key;
    MObject::Shared item;
};

// The description of a tree. Identities are kept: an object other than a scalar is named by a number
// given to it the first time any description meets it (identity), or the first time this description
// meets it (structure, for comparing a tree with its copy read back from a file). Set members are
// scalars; they are described in sorted order, since a set orders its members by address.
class Describer
{
public:
    explicit Describer(bool byIdentity) : m_byIdentity(byIdentity) {}

    std::string describe(const MObject::Shared& object)
    {
        m_local.clear();
        m_described.clear();
        std::string out;
        add(object, out);
        return out;
    }

private:
    std::string number(const MObject* object)
    {
        auto& names = m_byIdentity ? m_global : m_local;
        auto found = names.find(object);
        if (found == names.end())
            found = names.emplace(object, names.size()).first;
        return std::to_string(found->second);
    }
    void add(const MObject::Shared& object, std::string& out)
    {
        if (!object) {
            out += "-";
            return;
        }
        auto type = object->getType();
        const std::string typeName = type ? type->getNameValue() : std::string("?");
        if (object->isScalar()) {
            out += typeName + "=" + quoted(dynamic_cast<IScalar*>(object.get())->getString());
            return;
        }
        out += typeName + "#" + number(object.get());
        // The content is written where a description meets the object first.
        if (!m_described.insert(object.get()).second)
            return;
        if (auto node = std::dynamic_pointer_cast<PropNode>(object)) {
            out += "{";
            add(node->getName(), out);
            out += ",";
            add(node->getCount(), out);
            out += ",";
            add(node->getRatio(), out);
            out += ",";
            add(node->getChild(), out);
            out += ",";
            add(node->getItems(), out);
            out += ",";
            add(node->getNamed(), out);
            out += ",";
            add(node->getKeyed(), out);
            out += ",";
            add(node->getBag(), out);
            auto peer = node->getPeer();
            out += ",@" + (peer ? number(peer.get()) : std::string("-")) + "}";
            return;
        }
        auto* container = dynamic_cast<IContainer*>(object.get());
        if (!container)
            return;
        if (object->isSet()) {
            std::vector<std::string> members;
            for (const auto& member : container->values()) {
                std::string text;
                add(member, text);
                members.push_back(text);
            }
            std::sort(members.begin(), members.end());
            out += "{";
            for (const auto& member : members)
                out += member + ";";
            out += "}";
            return;
        }
        out += "[";
        for (const auto& key : container->strKeys()) {
            if (!object->isVector())
                out += quoted(key) + ":";
            add(container->get(key), out);
            out += ";";
        }
        out += "]";
    }
    static std::string quoted(const std::string& text)
    {
        std::string out("\"");
        for (unsigned char c : text) {
            if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
                static const char digits[] = "0123456789abcdef";
                out += "\\x";
                out.push_back(digits[c >> 4]);
                out.push_back(digits[c & 15]);
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
        return out + "\"";
    }

    bool m_byIdentity;
    std::map<const MObject*, std::size_t> m_global;
    std::map<const MObject*, std::size_t> m_local;
    std::set<const MObject*> m_described;
};

// The text of a file in a plain form with every identifier named by its order of appearance, and the
// members of each set in sorted order: a set writes its members by address, which no two runs share.
std::string withoutAddresses(const std::string& text)
{
    std::vector<std::string> lines;
    {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
    }
    const bool compact = !lines.empty() && lines[0].find("compact") != std::string::npos;
    auto isMember = [&](const std::string& line) {
        std::size_t start = 0;
        if (compact) {
            start = line.find(':');
            start = start == std::string::npos ? line.size() : start + 1;
        } else {
            while (start < line.size() && line[start] == '\t')
                ++start;
        }
        return start < line.size() && line[start] == ':';
    };
    for (std::size_t i = 0; i < lines.size();) {
        std::size_t end = i;
        while (end < lines.size() && isMember(lines[end]))
            ++end;
        std::sort(lines.begin() + static_cast<std::ptrdiff_t>(i),
                  lines.begin() + static_cast<std::ptrdiff_t>(end));
        i = end == i ? i + 1 : end;
    }
    std::map<std::string, std::string> names;
    std::string out;
    for (auto& line : lines) {
        const std::size_t colon = line.rfind(':');
        if (colon != std::string::npos && line.compare(colon + 1, 2, "0x") == 0 &&
            line.find_first_not_of("0123456789abcdef", colon + 3) == std::string::npos) {
            const std::string id = line.substr(colon + 1);
            auto known = names.emplace(id, "#" + std::to_string(names.size())).first;
            line = line.substr(0, colon + 1) + known->second;
        }
        out += line + "\n";
    }
    return out;
}

// Builds random trees and makes random edits of them; every object it makes stays alive until the end
// of the check, so that a reference never dies because a history let the last holder go.
class TreeMaker
{
public:
    explicit TreeMaker(Random& random) : m_random(random) {}

    std::shared_ptr<PropNode> node(int depth)
    {
        auto made = PropNode::Create();
        keep(made);
        made->setNameValue(m_random.bytes());
        made->setCountValue(static_cast<int32_t>(m_random.below(2000)) - 1000);
        if (m_random.chance(60))
            made->setRatioValue(m_random.number());
        if (depth <= 0)
            return made;
        if (m_random.chance(50))
            made->setChild(m_random.chance(70) ? MObject::Shared(node(depth - 1)) : randomScalar(m_random));
        if (m_random.chance(60)) {
            auto items = MObjectVector::Create();
            keep(items);
            for (uint64_t n = m_random.below(4); n > 0; --n)
                items->addItem(m_random.chance(60) ? MObject::Shared(node(depth - 1))
                                                   : randomScalar(m_random));
            made->setItems(items);
        }
        if (m_random.chance(40)) {
            auto named = MStringObjectMap::Create();
            keep(named);
            for (uint64_t n = m_random.below(3); n > 0; --n)
                named->set(m_random.bytes(),
                           m_random.chance(50) ? MObject::Shared(node(depth - 1)) : randomScalar(m_random));
            made->setNamed(named);
        }
        if (m_random.chance(40)) {
            auto keyed = MStringObjectCollection::Create();
            keep(keyed);
            for (uint64_t n = m_random.below(3); n > 0; --n)
                keyed->setItem(m_random.bytes(), m_random.chance(50) ? MObject::Shared(node(depth - 1))
                                                                     : randomScalar(m_random));
            made->setKeyed(keyed);
        }
        if (m_random.chance(30)) {
            auto bag = MObjectSet::Create();
            keep(bag);
            for (uint64_t n = m_random.below(3); n > 0; --n)
                bag->insertValue(randomScalar(m_random));
            made->setBag(bag);
        }
        return made;
    }

    // Every object of the tree held strongly, with the place that holds it, in a fixed order.
    static void places(const MObject::Shared& container, std::vector<Place>& out)
    {
        auto* items = dynamic_cast<IContainer*>(container.get());
        if (!items || container->isScalar())
            return;
        for (const auto& key : items->strKeys()) {
            if (items->isWeakItem(key) || items->isInternalItem(key))
                continue;
            auto item = items->get(key);
            if (!item)
                continue;
            out.push_back({container, key, item});
            places(item, out);
        }
    }

    void keep(const MObject::Shared& object) { m_kept.push_back(object); }
    Random& random() { return m_random; }

private:
    Random& m_random;
    std::vector<MObject::Shared> m_kept;
};

bool isInside(const MObject::Shared& object, const MObject::Shared& inner)
{
    if (object == inner)
        return true;
    std::vector<Place> below;
    TreeMaker::places(object, below);
    return std::any_of(below.begin(), below.end(), [&](const Place& p) { return p.item == inner; });
}

// Puts an object into a container under a key the container chooses or the edit picks.
bool putInto(const MObject::Shared& target, const MObject::Shared& item, Random& random)
{
    auto* container = dynamic_cast<IContainer*>(target.get());
    if (!container)
        return false;
    if (auto node = std::dynamic_pointer_cast<PropNode>(target))
        return node->setChild(item);
    if (auto* vector = dynamic_cast<IVector*>(target.get()))
        return vector->insert(random.below(container->count() + 1), item);
    if (auto* set = dynamic_cast<ISet*>(target.get()))
        return item->isScalar() && set->add(item);
    return container->set(random.bytes(), item);
}

class UndoModel
{
public:
    UndoModel(uint32_t seed) : m_random(seed), m_maker(m_random)
    {
        m_root = MObjectVector::Create();
        m_maker.keep(m_root);
        for (uint64_t n = 1 + m_random.below(3); n > 0; --n)
            m_root->addItem(m_maker.node(3));
    }
    ~UndoModel() { MTransactionManager::Singleton()->clearTransactions(m_root.get()); }

    void run(int steps)
    {
        m_states.assign(1, snapshot());
        m_whats.assign(1, "the start");
        m_current = 0;
        for (int step = 0; step < steps && !::testing::Test::HasFatalFailure(); ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            const uint64_t roll = m_random.below(100);
            if (roll < 20)
                undo();
            else if (roll < 32)
                redo();
            else if (roll < 42)
                editOfNothing();
            else
                edit();
            checkOwners();
        }
        // Undoing everything gives back the oldest tree the history still reaches.
        while (m_current > 0 && !::testing::Test::HasFatalFailure())
            undo();
        EXPECT_FALSE(MTransactionManager::Singleton()->rollbackTransaction(m_root));
        EXPECT_EQ(snapshot(), m_states.front());
    }

    // A short history from the start: every edit can be undone back to the first tree.
    void runFromTheStart(int edits)
    {
        const std::string first = snapshot();
        m_states.assign(1, first);
        m_whats.assign(1, "the start");
        m_current = 0;
        for (int i = 0; i < edits && !::testing::Test::HasFatalFailure(); ++i) {
            SCOPED_TRACE("edit " + std::to_string(i));
            edit();
            if (m_random.chance(15))
                editOfNothing();
            if (m_random.chance(30))
                undo();
            if (m_random.chance(20))
                redo();
            checkOwners();
        }
        while (m_current > 0 && !::testing::Test::HasFatalFailure())
            undo();
        EXPECT_EQ(snapshot(), first);
    }

private:
    std::string snapshot() { return m_describer.describe(m_root); }

    void undo()
    {
        const bool done = MTransactionManager::Singleton()->rollbackTransaction(m_root);
        if (m_current == 0) {
            EXPECT_FALSE(done) << "undo past the start of the history";
            return;
        }
        ASSERT_TRUE(done) << "undo of \"" << m_whats[m_current] << "\" refused";
        --m_current;
        ASSERT_EQ(snapshot(), m_states[m_current])
            << "undo of \"" << m_whats[m_current + 1] << "\" did not give the tree before it back";
    }

    void redo()
    {
        const bool done = MTransactionManager::Singleton()->commitTransaction(m_root);
        if (m_current + 1 >= m_states.size()) {
            EXPECT_FALSE(done) << "redo with nothing undone";
            return;
        }
        ASSERT_TRUE(done) << "redo of \"" << m_whats[m_current + 1] << "\" refused";
        ++m_current;
        ASSERT_EQ(snapshot(), m_states[m_current]) << "redo of \"" << m_whats[m_current] << "\" differs";
    }

    MTransaction::Shared currentTransaction()
    {
        auto stack = MTransactionStack::Cast(MTransactionManager::Singleton()->getTransactionStack(m_root));
        return stack ? stack->getCurrentTransaction() : nullptr;
    }

    void edit()
    {
        auto* manager = MTransactionManager::Singleton().get();
        const auto before = currentTransaction();
        ASSERT_TRUE(manager->beginTransaction(m_root, 1));
        const std::string what = change();
        ASSERT_TRUE(manager->endTransaction(m_root, 1));
        // An edit that recorded nothing (a clear of an empty container) is no undo step and keeps the redo.
        if (currentTransaction() == before) {
            ASSERT_EQ(snapshot(), m_states[m_current]) << "\"" << what << "\" changed the tree unrecorded";
            return;
        }
        m_states.resize(m_current + 1);
        m_whats.resize(m_current + 1);
        m_states.push_back(snapshot());
        m_whats.push_back(what);
        // The history keeps the newest transactions only.
        while (m_states.size() > MTransactionStack::MaxTransactions + 1) {
            m_states.erase(m_states.begin());
            m_whats.erase(m_whats.begin());
        }
        m_current = m_states.size() - 1;
    }

    // An edit that changes nothing is no undo step: the history, what can be undone and the redo waiting
    // stay as they were, and so does the tree.
    void editOfNothing()
    {
        auto* manager = MTransactionManager::Singleton().get();
        const auto before = currentTransaction();
        const bool couldUndo = manager->canRollbackTransaction(m_root);
        const bool couldRedo = manager->canCommitTransaction(m_root);
        ASSERT_TRUE(manager->beginTransaction(m_root, 1));
        const std::string what = unchangingChange();
        ASSERT_TRUE(manager->endTransaction(m_root, 1));
        ASSERT_EQ(currentTransaction(), before) << "\"" << what << "\" became an undo step";
        ASSERT_EQ(manager->canRollbackTransaction(m_root), couldUndo) << "\"" << what << "\"";
        ASSERT_EQ(manager->canCommitTransaction(m_root), couldRedo) << "\"" << what << "\" dropped the redo";
        ASSERT_EQ(snapshot(), m_states[m_current]) << "\"" << what << "\" changed the tree";
    }

    std::vector<std::shared_ptr<PropNode>> nodes()
    {
        std::vector<Place> all;
        TreeMaker::places(m_root, all);
        std::vector<std::shared_ptr<PropNode>> out;
        for (const auto& place : all)
            if (auto node = std::dynamic_pointer_cast<PropNode>(place.item))
                out.push_back(node);
        return out;
    }

    // One random change; answers what it did, for the failure message.
    std::string change()
    {
        auto all = nodes();
        if (all.empty()) {
            m_root->addItem(m_maker.node(2));
            return "add to the root";
        }
        auto node = all[m_random.below(all.size())];
        switch (m_random.below(13)) {
        case 0:
            node->setNameValue(m_random.bytes());
            return "rename";
        case 1:
            node->setCountValue(static_cast<int32_t>(m_random.below(100)));
            node->setRatioValue(m_random.number());
            return "set numbers";
        case 2:
            node->setChild(m_random.chance(70) ? MObject::Shared(m_maker.node(1)) : MObject::Shared());
            return "set the child";
        case 3: {
            if (!node->getItems()) {
                auto items = MObjectVector::Create();
                m_maker.keep(items);
                node->setItems(items);
            }
            auto items = node->getItems();
            items->insertItem(m_random.below(items->getItemCount() + 1),
                              m_random.chance(60) ? MObject::Shared(m_maker.node(1))
                                                  : randomScalar(m_random));
            return "insert into a vector";
        }
        case 4: {
            auto items = node->getItems();
            if (!items || items->getItemCount() == 0)
                return "nothing to remove";
            const uint64_t count = items->getItemCount();
            switch (m_random.below(3)) {
            case 0:
                items->removeItem(m_random.below(count));
                return "remove from a vector";
            case 1:
                items->moveItem(m_random.below(count), m_random.below(count));
                return "move within a vector";
            default:
                items->swapItems(m_random.below(count), m_random.below(count));
                return "swap within a vector";
            }
        }
        case 5: {
            if (!node->getNamed()) {
                auto named = MStringObjectMap::Create();
                m_maker.keep(named);
                node->setNamed(named);
            }
            return editKeyed(*node->getNamed(), "a map");
        }
        case 6: {
            if (!node->getKeyed()) {
                auto keyed = MStringObjectCollection::Create();
                m_maker.keep(keyed);
                node->setKeyed(keyed);
            }
            return editKeyed(*node->getKeyed(), "a collection");
        }
        case 7: {
            if (!node->getBag()) {
                auto bag = MObjectSet::Create();
                m_maker.keep(bag);
                node->setBag(bag);
            }
            auto bag = node->getBag();
            auto members = bag->values();
            if (!members.empty() && m_random.chance(40)) {
                bag->removeValue(members[m_random.below(members.size())]);
                return "remove from a set";
            }
            bag->insertValue(randomScalar(m_random));
            return "insert into a set";
        }
        case 8: {
            // Empties one container of the node.
            MObject::Shared containers[] = {node->getItems(), node->getNamed(), node->getKeyed(),
                                            node->getBag()};
            auto target = containers[m_random.below(4)];
            if (auto* container = dynamic_cast<IContainer*>(target.get()))
                container->clear();
            return "clear a container";
        }
        case 9: {
            auto peer = all[m_random.below(all.size())];
            node->setPeer(m_random.chance(80) ? MObject::Shared(peer) : MObject::Shared());
            return "set the reference";
        }
        case 10:
            node->clear();
            return "clear a node";
        case 11:
            return graft();
        default:
            return move();
        }
    }

    // One change that leaves everything as it is; answers what it did.
    std::string unchangingChange()
    {
        auto all = nodes();
        if (all.empty())
            return "nothing";
        auto node = all[m_random.below(all.size())];
        // A new scalar holding the value the old one has.
        auto again = [](const MObject::Shared& value) { return value ? value->duplicate(false) : nullptr; };
        switch (m_random.below(10)) {
        case 0:
            node->setCount(MInteger::Cast(again(node->getCount())));
            node->setField("Ratio", again(node->getRatio()));
            return "numbers set to what they are";
        case 1:
            node->setChild(node->getChild());
            if (!node->getChild())
                node->unsetField("Child");
            return "the child set to what it is";
        case 2:
            node->setPeer(node->getPeer());
            return "the reference set to what it refers to";
        case 3:
        case 4: {
            auto items = node->getItems();
            if (!items || items->getItemCount() == 0)
                break;
            const uint64_t at = m_random.below(items->getItemCount());
            auto item = items->getItem(at);
            switch (m_random.below(3)) {
            case 0:
                items->setItem(at, item && item->isScalar() ? MObject::Shared(again(item)) : item);
                return "a vector item set to what it is";
            case 1:
                items->swapItems(at, at);
                return "a vector item swapped with itself";
            default:
                items->moveItem(at, at);
                return "a vector item moved to its place";
            }
        }
        case 5:
        case 6: {
            IContainer* keyed = m_random.chance(50) ? static_cast<IContainer*>(node->getNamed().get())
                                                    : static_cast<IContainer*>(node->getKeyed().get());
            auto keys = keyed ? keyed->strKeys() : MStringList_t();
            if (keys.empty())
                break;
            const std::string key = keys[m_random.below(keys.size())];
            auto item = keyed->get(key);
            keyed->set(key, item && item->isScalar() ? MObject::Shared(again(item)) : item);
            return "a keyed entry set to what it holds";
        }
        case 7: {
            auto bag = node->getBag();
            auto members = bag ? bag->values() : MObjectList();
            if (members.empty())
                break;
            bag->insertValue(members[m_random.below(members.size())]);
            return "a set's member added again";
        }
        case 8: {
            MObject::Shared containers[] = {node->getItems(), node->getNamed(), node->getKeyed(),
                                            node->getBag()};
            auto* container = dynamic_cast<IContainer*>(containers[m_random.below(4)].get());
            if (!container || container->count() > 0)
                break;
            container->clear();
            return "an empty container cleared";
        }
        default:
            break;
        }
        // An empty name stays empty: the text of no name is a name.
        if (node->getName())
            node->setNameValue(node->getNameValue());
        else
            node->setName(nullptr);
        return "a rename to the name it has";
    }

    // Removes an entry of a map or keyed collection, or sets one under a new or a present key.
    std::string editKeyed(IContainer& keyed, const std::string& kind)
    {
        auto keys = keyed.strKeys();
        if (!keys.empty() && m_random.chance(40)) {
            keyed.remove(keys[m_random.below(keys.size())]);
            return "remove from " + kind;
        }
        const std::string key =
            !keys.empty() && m_random.chance(40) ? keys[m_random.below(keys.size())] : m_random.bytes();
        keyed.set(key, m_random.chance(50) ? MObject::Shared(m_maker.node(1)) : randomScalar(m_random));
        return "set in " + kind;
    }

    // Takes an object out of its place and puts it into another container of the tree that does not lie
    // inside it: taken out first, or put in first and taken out after.
    std::string move()
    {
        std::vector<Place> all;
        TreeMaker::places(m_root, all);
        std::vector<Place> movable;
        for (const auto& place : all)
            if (!place.item->isScalar() || m_random.chance(30))
                movable.push_back(place);
        if (movable.empty())
            return "nothing to move";
        const Place from = movable[m_random.below(movable.size())];
        std::vector<MObject::Shared> targets{m_root};
        for (const auto& place : all)
            if (!place.item->isScalar() && !isInside(from.item, place.item))
                targets.push_back(place.item);
        auto target = targets[m_random.below(targets.size())];
        if (target->isSet() && !from.item->isScalar())
            target = m_root;
        auto* source = dynamic_cast<IContainer*>(from.container.get());
        // Put in first into a container above its own, the object may replace the branch that holds it:
        // that branch then leaves the tree, and taking the object out of it after changes no tree.
        if (m_random.chance(50) || isInside(target, from.container)) {
            source->remove(from.key);
            putInto(target, from.item, m_random);
            return "move, taken out first";
        }
        putInto(target, from.item, m_random);
        // The put may have replaced what the place held; take the object out only where it still is.
        if (source->get(from.key) == from.item)
            source->remove(from.key);
        return "move, put in first";
    }

    // Builds a branch from the inside out: a new vector takes an object (one of the tree, or a new one that
    // a list outside every tree took first) before it has an owner, a new node takes the vector, and the
    // node goes into the tree. The object's first place may let it go in the same edit.
    std::string graft()
    {
        std::vector<Place> all;
        TreeMaker::places(m_root, all);
        MObject::Shared object;
        Place first;
        if (!all.empty() && m_random.chance(70)) {
            first = all[m_random.below(all.size())];
            object = first.item;
        } else {
            object = m_random.chance(70) ? MObject::Shared(m_maker.node(1)) : randomScalar(m_random);
            auto loose = MObjectVector::Create();
            m_maker.keep(loose);
            loose->addItem(object);
        }
        auto items = MObjectVector::Create();
        m_maker.keep(items);
        items->addItem(object);
        auto branch = m_maker.node(0);
        branch->setItems(items);
        std::vector<MObject::Shared> targets{m_root};
        for (const auto& place : all)
            if (!place.item->isScalar() && !place.item->isSet() && !isInside(object, place.item))
                targets.push_back(place.item);
        auto target = targets[m_random.below(targets.size())];
        // A node's child may hold the first place: the put takes that place out of the tree, and taking
        // the object out of it after changes no tree.
        const bool firstStays = first.container && !isInside(target, first.container);
        putInto(target, branch, m_random);
        if (firstStays && m_random.chance(50)) {
            auto* source = dynamic_cast<IContainer*>(first.container.get());
            if (source->get(first.key) == object)
                source->remove(first.key);
            return "graft a branch built inside out, the object taken out of its first place";
        }
        return "graft a branch built inside out";
    }

    // An object held in one place of the tree is owned by the container that holds it.
    void checkOwners()
    {
        std::vector<Place> all;
        TreeMaker::places(m_root, all);
        std::map<const MObject*, int> holders;
        for (const auto& place : all)
            ++holders[place.item.get()];
        for (const auto& place : all) {
            if (holders[place.item.get()] != 1)
                continue;
            ASSERT_EQ(place.item->getOwner(), place.container)
                << "an object of the class " << place.item->getType()->getNameValue() << " under the key "
                << place.key << " has another owner than the container that holds it";
        }
    }

    Random m_random;
    TreeMaker m_maker;
    std::shared_ptr<MObjectVector> m_root;
    Describer m_describer{true};
    std::vector<std::string> m_states;
    // What each edit of the history did.
    std::vector<std::string> m_whats;
    std::size_t m_current = 0;
};

class PropertyTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        MObjectFactory::Singleton()->defineTypes();
        for (auto type :
             {MString::Class(), MInteger::Class(), MDouble::Class(), MBoolean::Class(), MLong::Class(),
              MStringList::Class(), MObjectVector::Class(), MStringObjectMap::Class(),
              MStringObjectCollection::Class(), MObjectSet::Class(), PropNode::Class()})
            (void)type;
    }
};

TEST_F(PropertyTest, RandomEditsUndoAndRedoAgreeWithTheirHistory)
{
    for (uint32_t seed : seedsToRun({1, 2, 3, 4})) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " (ZAVREK_PROPERTY_SEED replays it)");
        {
            UndoModel model(seed);
            model.runFromTheStart(25);
        }
        {
            UndoModel model(seed + 1000);
            model.run(150);
        }
        if (HasFatalFailure())
            return;
    }
}

// Random trees through every form of the native format: what is written reads back as the same tree,
// and writing that again gives the same text.
TEST_F(PropertyTest, RandomTreesRoundTripThroughEveryForm)
{
    const std::pair<const char*, const char*> forms[] = {
        {"qob", ""}, {"qob", "compact"}, {"qoz", ""}, {"qoz", "compact"}};
    for (uint32_t seed : seedsToRun({11, 12, 13, 14, 15, 16})) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " (ZAVREK_PROPERTY_SEED replays it)");
        Random random(seed);
        TreeMaker maker(random);
        auto root = MObjectVector::Create();
        for (uint64_t n = 1 + random.below(4); n > 0; --n)
            root->addItem(maker.node(4));
        // Shared objects and references between the nodes.
        std::vector<Place> all;
        TreeMaker::places(root, all);
        std::vector<std::shared_ptr<PropNode>> nodes;
        for (const auto& place : all)
            if (auto node = std::dynamic_pointer_cast<PropNode>(place.item))
                nodes.push_back(node);
        for (const auto& node : nodes) {
            if (random.chance(30))
                node->setPeer(nodes[random.below(nodes.size())]);
            if (random.chance(10) && node->getItems()) {
                auto shared = nodes[random.below(nodes.size())];
                if (!isInside(shared, node))
                    node->getItems()->addItem(shared);
            }
        }
        Describer describer(false);
        const std::string expected = describer.describe(root);
        for (const auto& form : forms) {
            SCOPED_TRACE(std::string(form.first) + " " + form.second);
            std::ostringstream first;
            NCore::MessageLog error;
            ASSERT_TRUE(
                MSerializerFactory::Singleton()->write(first, form.first, root, nullptr, form.second, &error))
                << error;
            std::istringstream in(first.str());
            MObject::Shared back;
            ASSERT_TRUE(MSerializerFactory::Singleton()->read(in, form.first, back, nullptr, &error))
                << error;
            EXPECT_EQ(describer.describe(back), expected);
            std::ostringstream second;
            ASSERT_TRUE(MSerializerFactory::Singleton()->write(second, form.first, back, nullptr, form.second,
                                                               &error))
                << error;
            std::istringstream again(second.str());
            MObject::Shared backAgain;
            ASSERT_TRUE(MSerializerFactory::Singleton()->read(again, form.first, backAgain, nullptr, &error))
                << error;
            EXPECT_EQ(describer.describe(backAgain), expected);
            if (std::strcmp(form.first, "qob") == 0) {
                EXPECT_EQ(withoutAddresses(second.str()), withoutAddresses(first.str()))
                    << "the same tree is written as the same text";
            }
        }
    }
}

} // namespace PropertyChecks
