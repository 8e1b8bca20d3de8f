#pragma once

#include "Reflection/MObject.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace NReflection {

namespace detail {
template <class V, class = void> struct HasComponents : std::false_type
{
};
template <class V>
struct HasComponents<V, std::void_t<decltype(std::declval<const V&>().components())>> : std::true_type
{
};
template <class V> struct IsVector : std::false_type
{
};
template <class E, class A> struct IsVector<std::vector<E, A>> : std::true_type
{
};
} // namespace detail

// Value accessors, constructors and comparisons of a scalar class that holds one plain value in the
// object itself (never in its private record).
#define ZAVREK_SCALAR_VALUE(Cls, ValueT)                                                                     \
public:                                                                                                      \
    using ValueType = ValueT;                                                                                \
    explicit Cls(const ValueT& value) : m_value(value) {}                                                    \
    /* Made shared without initialize: a scalar's initialize does nothing. */                                \
    static Shared Create(const ValueT& value)                                                                \
    {                                                                                                        \
        auto object = std::make_shared<Cls>(value);                                                          \
        object->setIsShared(true);                                                                           \
        return object;                                                                                       \
    }                                                                                                        \
    const ValueT& getValue() const                                                                           \
    {                                                                                                        \
        return m_value;                                                                                      \
    }                                                                                                        \
    ValueT& getValue()                                                                                       \
    {                                                                                                        \
        return m_value;                                                                                      \
    }                                                                                                        \
    void setValue(const ValueT& value)                                                                       \
    {                                                                                                        \
        m_value = value;                                                                                     \
    }                                                                                                        \
    void copyMembers(const Cls& other)                                                                       \
    {                                                                                                        \
        m_value = other.m_value;                                                                             \
    }                                                                                                        \
    bool operator<(const Cls& o) const                                                                       \
    {                                                                                                        \
        return m_value < o.m_value;                                                                          \
    }                                                                                                        \
    bool operator>(const Cls& o) const                                                                       \
    {                                                                                                        \
        return o.m_value < m_value;                                                                          \
    }                                                                                                        \
    bool operator<=(const Cls& o) const                                                                      \
    {                                                                                                        \
        return !(o.m_value < m_value);                                                                       \
    }                                                                                                        \
    bool operator>=(const Cls& o) const                                                                      \
    {                                                                                                        \
        return !(m_value < o.m_value);                                                                       \
    }                                                                                                        \
    bool operator==(const Cls& o) const                                                                      \
    {                                                                                                        \
        return m_value == o.m_value;                                                                         \
    }                                                                                                        \
    bool hasSameValue(const NReflection::MScalar& other) const override                                      \
    {                                                                                                        \
        return sameExactValue(*this, other);                                                                 \
    }                                                                                                        \
                                                                                                             \
protected:                                                                                                   \
    ValueT m_value{};                                                                                        \
                                                                                                             \
public:

class MScalar : public MObject, public IScalar
{
    ZAVREK_CLASS(MScalar, MObject, ZAVREK_NO_FIELDS)

    bool isScalar() const override { return true; }
    std::string getString() const override { return std::string(); }
    bool setString(const std::string&) override { return true; }
    bool empty() const override { return true; }
    std::string toString() const override { return getString(); }
    MObject::Shared duplicate_private(bool deep, MDuplicateMap& copies) override;
    // Whether the other scalar is of this very class and holds this value, so that storing it in place of
    // this one would change nothing; a class that cannot tell answers false.
    virtual bool hasSameValue(const MScalar&) const { return false; }

protected:
    // Gives the copy this scalar's value without the text form, where that form gives the value back
    // exactly; false leaves the copy to the text.
    virtual bool copyValueInto(MScalar&) const { return false; }
    // The plain copy for a class of such values, when the source and the copy are of exactly that class
    // (a derived class may read its text otherwise).
    template <class Cls> static bool copyExactValue(const Cls& from, MScalar& to)
    {
        if (typeid(from) != typeid(Cls) || typeid(to) != typeid(Cls))
            return false;
        static_cast<Cls&>(to).setValue(from.getValue());
        return true;
    }

    // The comparison for a class of such values, when both scalars are of exactly that class. A number is
    // compared bit by bit (a zero of the other sign is another value, a NaN the same), and the texts must
    // agree too, so that a value that compares equal yet is written otherwise counts as a change.
    template <class Cls> static bool sameExactValue(const Cls& self, const MScalar& other)
    {
        if (typeid(self) != typeid(Cls) || typeid(other) != typeid(Cls))
            return false;
        return sameBits(self.getValue(), static_cast<const Cls&>(other).getValue()) &&
               self.getString() == other.getString();
    }
    // A value of components (a colour, a point) or a list compares each of its numbers so.
    template <class V> static bool sameBits(const V& a, const V& b)
    {
        if constexpr (std::is_floating_point_v<V>)
            return std::memcmp(&a, &b, sizeof a) == 0;
        else if constexpr (detail::HasComponents<V>::value)
            return sameBitsEach(a.components(), b.components(),
                                std::make_index_sequence<std::tuple_size_v<decltype(a.components())>>());
        else if constexpr (detail::IsVector<V>::value)
            return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                              [](const auto& x, const auto& y) { return sameBits(x, y); });
        else
            return a == b;
    }
    template <class Tuple, std::size_t... I>
    static bool sameBitsEach(const Tuple& a, const Tuple& b, std::index_sequence<I...>)
    {
        return (sameBits(std::get<I>(a), std::get<I>(b)) && ...);
    }

    // The two readings of a composite's text, through its parser of components. Both start from the value
    // of a new object. setString keeps whatever the text gives and answers false only for a malformed
    // text; setStringIfValid stores nothing unless every component given converts.
    template <class V, class Parse>
    static bool readComponents(V& target, const std::string& text, Parse parse, bool whole)
    {
        V value;
        bool converted = true;
        const bool wellFormed = parse(text, value, &converted);
        if (whole && !(wellFormed && converted))
            return false;
        target = value;
        return wellFormed;
    }
};

} // namespace NReflection
