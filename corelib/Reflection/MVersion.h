#pragma once

#include "Core/ValueTypes.h"
#include "Reflection/MScalar.h"

namespace NReflection {

// A version of three signed 32-bit numbers, written major.minor.patch ("1.0.1").
class MVersion : public MScalar
{
    ZAVREK_CLASS(MVersion, MScalar, ZAVREK_NO_FIELDS)
    ZAVREK_SCALAR_VALUE(MVersion, NCore::Version)

    // A new object (initialized) given the text.
    static Shared Create(const std::string& text)
    {
        auto object = Create();
        object->setString(text);
        return object;
    }
    std::string getString() const override { return formatVersion(m_value); }
    // Starts from the value of a new object and lets the text overwrite the components it gives; a
    // component whose token is missing or is no number keeps its start value. Answers false only for a
    // malformed escape, keeping the components read before it.
    bool setString(const std::string& text) override;
    bool setStringIfValid(const std::string& text) override;
    bool empty() const override { return false; }
    std::string toString() const override { return getString(); }

    static std::string formatVersion(const NCore::Version& value);
    // Overwrites the components the text gives and leaves the others as they were.
    static bool parseVersion(const std::string& text, NCore::Version& value, bool* converted = nullptr);
};

} // namespace NReflection
