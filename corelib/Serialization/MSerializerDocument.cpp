/*
 * Translates between type or field ids and their positions in the Index of a document. For
 * writing, buildIndex() installs one list made once per process, and getIndexPosition() looks ids
 * up in a hash map made from it on first use. For reading, getIndexName() goes from a position to
 * a text, after resolveIndexNames() has replaced the known ids by names in place.
 */
#include "Serialization/MSerializerDocument.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MFieldCollection.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

namespace NReflection {

ZAVREK_DEFINE_CLASS(MSerializerDocument, "MCompound", MSerializerDocument_FIELDS)

namespace {

std::shared_ptr<MStringVector> buildProcessIndex()
{
    std::vector<std::shared_ptr<MType>> types;
    for (uint64_t i = 0, n = MObjectFactory::getClassCount(); i < n; ++i)
        if (auto type = MObjectFactory::getClass(i))
            types.push_back(type);
    // Ordering by id makes the list independent of the order in which the classes were registered.
    std::sort(types.begin(), types.end(),
              [](const std::shared_ptr<MType>& a, const std::shared_ptr<MType>& b) {
                  return a->getTypeId() < b->getTypeId();
              });
    auto list = MStringVector::Create();
    // Nobody records undo steps for or observes the list that every document shares.
    list->setNotifyAll(false);
    list->setIsTransactionable(false);
    std::unordered_set<std::string> seen;
    for (const auto& type : types) {
        if (!seen.insert(type->getTypeId()).second)
            continue;
        list->addItem(MString::Create(type->getTypeId()));
        auto fields = type->getFieldDefsById();
        for (uint64_t i = 0; fields && i < fields->getItemCount(); ++i) {
            const std::string id = fields->getKey(i)->getValue();
            // An id is listed once, at its first place. If type A has fields f and g and type B
            // has f and h, the list is A, f, g, B, h.
            if (seen.insert(id).second)
                list->addItem(MString::Create(id));
        }
    }
    return list;
}

} // namespace

bool MSerializerDocument::initialize()
{
    MCompound::initialize();
    m_indexResolved = false;
    return true;
}

bool MSerializerDocument::buildIndex()
{
    static std::once_flag once;
    static std::shared_ptr<MStringVector> list;
    // Threads that come at the same time wait for the one build. Classes registered after it do
    // not get into the list.
    std::call_once(once, [] { list = buildProcessIndex(); });
    // Stored without the field setter: the one list is shared by the documents of every thread, and the
    // setter would make each of them try to become its owner.
    getPrivateMSerializerDocument()->Index = list;
    return true;
}

// The map is a snapshot of Index: a changed Index is seen only after another call. If a text
// occurs twice, its last position wins.
bool MSerializerDocument::buildInvertedIndex()
{
    auto index = getIndex();
    if (!index)
        return false;
    auto inverted = std::make_shared<InvertedIndex>();
    inverted->reserve(index->getItemCount());
    for (uint64_t i = 0; i < index->getItemCount(); ++i)
        if (auto text = index->getItem(i))
            (*inverted)[text->getValue()] = static_cast<int32_t>(i);
    m_invertedIndex = inverted;
    return true;
}

int32_t MSerializerDocument::getIndexPosition(const std::string& id)
{
    if (!m_invertedIndex && !buildInvertedIndex())
        return -1;
    auto found = m_invertedIndex->find(id);
    return found != m_invertedIndex->end() ? found->second : -1;
}

// Overwrites the texts of Index itself. On the list from buildIndex() that would change the ids
// for every document sharing it.
bool MSerializerDocument::resolveIndexNames()
{
    m_indexResolved = true;
    auto index = getIndex();
    if (!index)
        return false;
    uint64_t i = 0;
    const uint64_t count = index->getItemCount();
    while (i < count) {
        auto text = index->getItem(i);
        auto type = text ? MObjectFactory::findClassById(text->getValue()) : nullptr;
        ++i;
        // An id of no known class keeps its text, so getIndexName() then gives the id.
        if (!type)
            continue;
        text->setValue(type->getNameValue());
        // The field ids that follow a type id are fields of that type, up to the next type id.
        for (; i < count; ++i) {
            auto fieldText = index->getItem(i);
            auto field = fieldText ? type->getFieldDefById(fieldText->getValue()) : nullptr;
            // The position stays on this entry, so the outer loop tries it next as a type id.
            if (!field)
                break;
            fieldText->setValue(field->getNameValue());
        }
    }
    return true;
}

std::string MSerializerDocument::getIndexName(uint64_t position)
{
    auto index = getIndex();
    if (!index)
        return std::string();
    if (!m_indexResolved)
        resolveIndexNames();
    auto text = index->getItem(position);
    return text ? text->getValue() : std::string();
}

} // namespace NReflection
