#pragma once

#include "Reflection/MScalar.h"
#include "Reflection/MString.h"

#include <vector>

namespace NReflection {

// A list of plain values presented as one scalar: its text is the texts of the elements, each as the
// element scalar S writes it, joined by the separator. A list is a value, not a container: it holds no
// objects, keeps no owners, raises no events and records nothing.
template <class S, char Separator> class MScalarList : public MScalar
{
    ZAVREK_UNREGISTERED_CLASS(MScalarList, MScalar)

public:
    using Element = typename S::ValueType;
    using ValueType = std::vector<Element>;

    std::string getString() const override
    {
        std::string text;
        for (std::size_t i = 0; i < m_values.size(); ++i) {
            if (i > 0)
                text += Separator;
            text += S(m_values[i]).getString();
        }
        return text;
    }
    // Replaces the list with the elements of the text: reading a saved list into an existing list
    // object must give the saved list, never the old elements followed by the saved ones. Runs
    // between separators are trimmed of spaces and empty runs are dropped; a run the element scalar
    // cannot read becomes the element that scalar holds after a failed read, in its place.
    bool setString(const std::string& text) override
    {
        ValueType values;
        readElements(text, values, false);
        m_values.swap(values);
        return true;
    }
    // Keeps the list as it was when a run is no element.
    bool setStringIfValid(const std::string& text) override
    {
        ValueType values;
        if (!readElements(text, values, true))
            return false;
        m_values.swap(values);
        return true;
    }
    bool empty() const override { return m_values.empty(); }
    // Lists of one class with the same elements, written alike.
    bool hasSameValue(const MScalar& other) const override
    {
        if (typeid(*this) != typeid(other))
            return false;
        return sameBits(m_values, static_cast<const MScalarList&>(other).m_values) &&
               getString() == other.getString();
    }

    ValueType getValue() const { return m_values; }
    void setValue(const ValueType& values) { m_values = values; }
    // The element storage itself, for code that edits a list in place (spline knots).
    ValueType& getVector() { return m_values; }
    const ValueType& getVector() const { return m_values; }
    // A copy of the element at the index; the value of a new element when there is none.
    Element getItem(std::size_t index) const
    {
        return index < m_values.size() ? Element(m_values[index]) : Element();
    }
    std::size_t getItemCount() const { return m_values.size(); }

protected:
    void copyMembers(const MScalarList& other) { m_values = other.m_values; }

    // With whole set, a run that is no element ends the reading with false; otherwise such a run is the
    // element that a failed reading leaves.
    static bool readElements(const std::string& text, ValueType& values, bool whole)
    {
        std::vector<std::string> tokens;
        MString::split(text, std::string(1, Separator), tokens, true);
        values.reserve(tokens.size());
        for (const auto& token : tokens) {
            S element;
            if (whole) {
                if (!element.setStringIfValid(token))
                    return false;
            } else {
                (void)element.setString(token);
            }
            // An element whose text is empty would be written as nothing and dropped when read back
            // (a run of spaces in a list of texts): it is dropped now, so that "a, " holds what the
            // "a" it is written as holds.
            if (element.getString().empty())
                continue;
            values.push_back(element.getValue());
        }
        return true;
    }

    ValueType m_values;
};

} // namespace NReflection
