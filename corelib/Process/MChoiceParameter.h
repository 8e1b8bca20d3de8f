/*
 * Supplies the common body of the choice parameters: a field list, function templates that do the
 * work, and a macro whose thin members call them. The templates call back into the kind for its
 * lists and entries, so a kind must also provide Value, matches, entryValue, readOperationData and
 * writeOperationData. When the context yields operation data, reads and writes go there and the
 * parameter's own index stays as it is. Otherwise they use that index, with the default position
 * as the fallback. Edits of entries and icons go straight to their lists and pass through neither
 * path.
 */
#pragma once

// What the string and object choices share. The parameter itself stores the position of the chosen entry
// (an index); a run's operation data stores the entry itself. Every read and write translates between
// the two through the entry list. A kind names its entry class, its list class, the value its entries
// stand for and how an entry matches a value.

#include "Process/MValueParameter.h"
#include "Reflection/MIndex.h"

#include <cstdint>

namespace NProcess {

using NReflection::MIndex;

// Default holds a position in Items, not an entry, so it changes its meaning when the entries are
// rearranged. Items and ItemIcons have the same list class but are separate lists: nothing in this
// header keeps their lengths equal, so a caller that adds or removes an entry has to edit the
// icons as well.
#define ZAVREK_CHOICE_PARAMETER_FIELDS(F, C, Vector)                                                         \
    F(C, ATOMIC, Default, MIndex)                                                                            \
    F(C, ATOMIC_OBJECT, Items, Vector)                                                                       \
    F(C, ATOMIC_OBJECT, ItemIcons, Vector)

namespace ParameterValue {

// The result is not checked against the entry list. It can lie past the end, for example when
// index 2 was stored and the list has only two entries left, so callers must be ready for a
// position without an entry.
template <class P> uint64_t storedPosition(const P& parameter)
{
    // A parameter whose data object yields no index, such as one that was never given a choice,
    // reads as its default.
    auto stored = as<MIndex>(parameter.getDataObject());
    return stored ? stored->getValue() : parameter.getDefaultValue();
}

// The first position whose entry matches the value, else the default position.
template <class P> uint64_t positionOf(const P& parameter, const typename P::Value& value)
{
    // The search runs upwards and stops at the first match, so duplicates resolve to the lowest
    // position: with the entries A, B, B the value B gives 1 and never 2. An entry that is to be
    // told apart after a run has to differ under P::matches.
    if (auto items = parameter.getItems()) {
        // The count is read once before the loop, so P::matches must not shorten the list.
        const uint64_t count = items->getItemCount();
        for (uint64_t i = 0; i < count; ++i)
            if (P::matches(items->getItem(i), value))
                return i;
    }
    // Reached for a missing list, an empty list and a value without a match. The caller cannot
    // tell this from a real match at the default position, and the default itself is not checked
    // against the list.
    return parameter.getDefaultValue();
}

// With operation data the position is not stored anywhere but searched for on each call, at a cost
// that grows with the list. The answer can therefore disagree with choiceValue: with the entries
// Low and High, default 0 and Medium in the operation data, this returns 0 while choiceValue
// returns Medium.
template <class P> uint64_t currentIndex(const P& parameter, const OperationContextShared& context)
{
    // Operation data comes first: when it exists, the index stored in the parameter is not
    // consulted, even if the run's value matches no entry.
    if (auto data = operationData(context))
        return positionOf(parameter, P::readOperationData(*data, self(parameter)));
    // Unlike the branch above, this does not look at the entries, so a stored position is returned
    // even when its entry is gone.
    return storedPosition(parameter);
}

// Only an entry that exists is chosen.
template <class P>
void setCurrentIndex(P& parameter, uint64_t position, const OperationContextShared& context)
{
    // The lookup comes before the choice of destination, so both the run's data and the parameter
    // are protected from a position without an entry. A null entry counts as missing too. The call
    // then returns silently and the former choice stays, so a caller that needs to know has to
    // test the position first or read the index back.
    auto entry = parameter.getItem(position);
    if (!entry)
        return;
    // The run receives what the entry stands for, not its position, so a later change of the entry
    // order does not alter what the run reads. Choosing the second of two equal entries is lost
    // here: reading the index back finds the first.
    if (auto data = operationData(context)) {
        // The return after this write keeps a choice made for one run from also changing the
        // parameter's own index.
        P::writeOperationData(*data, self(parameter), P::entryValue(entry));
        return;
    }
    (void)parameter.setDataObject(MIndex::Create(position));
}

// Reading from operation data does not need the entry list at all, so a value that no entry stands
// for comes back unchanged. Reading from the parameter goes from index to entry to value.
template <class P> typename P::Value choiceValue(const P& parameter, const OperationContextShared& context)
{
    if (auto data = operationData(context))
        return P::readOperationData(*data, self(parameter));
    // Without a list getItem gives null, and that null is passed on unchecked. Each kind's
    // entryValue must therefore accept a null entry and return some value for it, although the
    // call in setCurrentIndex passes only existing entries.
    return P::entryValue(parameter.getItem(storedPosition(parameter)));
}

// Operation data takes any value; the parameter itself keeps only a position, so a value that is not
// among the entries stores the default position.
template <class P>
void setChoiceValue(P& parameter, const typename P::Value& value, const OperationContextShared& context)
{
    // This path makes no check against the entries, in contrast to setCurrentIndex, which writes
    // only values taken from the list.
    if (auto data = operationData(context)) {
        P::writeOperationData(*data, self(parameter), value);
        return;
    }
    // Without a list positionOf could only answer the default, and storing that would overwrite an
    // index chosen earlier. The stored index is kept instead. A list that exists but is empty does
    // not stop here: it stores the default position.
    if (!parameter.getItems())
        return;
    (void)parameter.setDataObject(MIndex::Create(positionOf(parameter, value)));
}

// Builds a kind with its lists and makes the default the current choice. Either list may be null,
// in which case the list operations below give their empty answers.
template <class P>
typename P::Shared createChoice(const std::string& name, uint64_t defaultPosition,
                                const std::shared_ptr<typename P::ItemVector>& items,
                                const std::shared_ptr<typename P::ItemVector>& icons)
{
    auto parameter = P::Create();
    parameter->setNameValue(name);
    // The default is set whether or not it has an entry. With three entries and default 5, the
    // call to setCurrentIndex below changes nothing, and reading the index still gives 5 through
    // the fallback in storedPosition as long as no index is stored.
    parameter->setDefault(MIndex::Create(defaultPosition));
    // The entries must be in place before setCurrentIndex, which looks the position up in them and
    // would otherwise ignore the call.
    parameter->setItems(items);
    parameter->setItemIcons(icons);
    // No context is passed, so the index is meant for the parameter itself rather than for a run.
    // Storing it explicitly means that a later change of Default does not move the current choice.
    parameter->setCurrentIndex(defaultPosition);
    return parameter;
}

// The list operations answer false, 0 or null while the parameter has no such list.
template <class V> uint64_t listCount(const std::shared_ptr<V>& list)
{
    // Because a missing list counts as 0, hasItem and hasItemIcon are false for every position
    // without a null test of their own.
    return list ? list->getItemCount() : 0;
}
template <class V> typename V::ValueShared listItem(const std::shared_ptr<V>& list, uint64_t position)
{
    // Only the list pointer is tested here; a position past the end is left to the list's own
    // getItem.
    return list ? list->getItem(position) : nullptr;
}
template <class V>
bool listSet(const std::shared_ptr<V>& list, uint64_t position, const typename V::ValueShared& item)
{
    // The null test short-circuits, so false means either that there is no list or that the list
    // refused the item. The same holds for adding, removing and accepting.
    return list && list->setItem(position, item);
}
template <class V> bool listAdd(const std::shared_ptr<V>& list, const typename V::ValueShared& item)
{
    // Adding does not create a missing list: a parameter made with a null list refuses additions
    // until it is given one through setItems or setItemIcons.
    return list && list->addItem(item);
}
template <class V> bool listRemove(const std::shared_ptr<V>& list, uint64_t position)
{
    // The stored index is not adjusted. Code that removes an entry must check the current choice
    // afterwards, since the same number may now name another entry or none.
    return list && list->removeItem(position);
}
template <class V> bool listAccepts(const std::shared_ptr<V>& list, const typename V::ValueShared& item)
{
    // Asks the list without changing it, so an editor can test an item before it calls listAdd or
    // listSet.
    return list && list->accepts(item);
}

} // namespace ParameterValue
} // namespace NProcess

// The members of a choice kind over the list class Vector of entries Item (held by shared pointer).
// Item and icon operations act on the lists alone and never move the current position.
#define ZAVREK_CHOICE_PARAMETER(Cls, Vector, Item)                                                           \
public:                                                                                                      \
    using ItemVector = Vector;                                                                               \
    using ItemShared = std::shared_ptr<Item>;                                                                \
    std::shared_ptr<NReflection::MIndex> getMIndex() const                                                   \
    {                                                                                                        \
        return NProcess::ParameterValue::as<NReflection::MIndex>(getDataObject());                           \
    }                                                                                                        \
    bool setMIndex(const std::shared_ptr<NReflection::MIndex>& position)                                     \
    {                                                                                                        \
        return setDataObject(position);                                                                      \
    }                                                                                                        \
    uint64_t getCurrentIndex(const NProcess::OperationContextShared& context = nullptr) const                \
    {                                                                                                        \
        return NProcess::ParameterValue::currentIndex(*this, context);                                       \
    }                                                                                                        \
    void setCurrentIndex(uint64_t position, const NProcess::OperationContextShared& context = nullptr)       \
    {                                                                                                        \
        NProcess::ParameterValue::setCurrentIndex(*this, position, context);                                 \
    }                                                                                                        \
    Value getValue(const NProcess::OperationContextShared& context = nullptr) const                          \
    {                                                                                                        \
        return NProcess::ParameterValue::choiceValue(*this, context);                                        \
    }                                                                                                        \
    void setValue(const Value& value, const NProcess::OperationContextShared& context = nullptr)             \
    {                                                                                                        \
        NProcess::ParameterValue::setChoiceValue(*this, value, context);                                     \
    }                                                                                                        \
    uint64_t getItemCount() const                                                                            \
    {                                                                                                        \
        return NProcess::ParameterValue::listCount(getItems());                                              \
    }                                                                                                        \
    bool hasItem(uint64_t position) const                                                                    \
    {                                                                                                        \
        return position < getItemCount();                                                                    \
    }                                                                                                        \
    ItemShared getItem(uint64_t position) const                                                              \
    {                                                                                                        \
        return NProcess::ParameterValue::listItem(getItems(), position);                                     \
    }                                                                                                        \
    bool setItem(uint64_t position, const ItemShared& item)                                                  \
    {                                                                                                        \
        return NProcess::ParameterValue::listSet(getItems(), position, item);                                \
    }                                                                                                        \
    bool addItem(const ItemShared& item)                                                                     \
    {                                                                                                        \
        return NProcess::ParameterValue::listAdd(getItems(), item);                                          \
    }                                                                                                        \
    bool removeItem(uint64_t position)                                                                       \
    {                                                                                                        \
        return NProcess::ParameterValue::listRemove(getItems(), position);                                   \
    }                                                                                                        \
    bool acceptsItem(const ItemShared& item) const                                                           \
    {                                                                                                        \
        return NProcess::ParameterValue::listAccepts(getItems(), item);                                      \
    }                                                                                                        \
    uint64_t getItemIconCount() const                                                                        \
    {                                                                                                        \
        return NProcess::ParameterValue::listCount(getItemIcons());                                          \
    }                                                                                                        \
    bool hasItemIcon(uint64_t position) const                                                                \
    {                                                                                                        \
        return position < getItemIconCount();                                                                \
    }                                                                                                        \
    ItemShared getItemIcon(uint64_t position) const                                                          \
    {                                                                                                        \
        return NProcess::ParameterValue::listItem(getItemIcons(), position);                                 \
    }                                                                                                        \
    bool setItemIcon(uint64_t position, const ItemShared& icon)                                              \
    {                                                                                                        \
        return NProcess::ParameterValue::listSet(getItemIcons(), position, icon);                            \
    }                                                                                                        \
    bool addItemIcon(const ItemShared& icon)                                                                 \
    {                                                                                                        \
        return NProcess::ParameterValue::listAdd(getItemIcons(), icon);                                      \
    }                                                                                                        \
    bool removeItemIcon(uint64_t position)                                                                   \
    {                                                                                                        \
        return NProcess::ParameterValue::listRemove(getItemIcons(), position);                               \
    }                                                                                                        \
    bool acceptsItemIcon(const ItemShared& icon) const                                                       \
    {                                                                                                        \
        return NProcess::ParameterValue::listAccepts(getItemIcons(), icon);                                  \
    }
