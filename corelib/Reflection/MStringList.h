#pragma once

#include "Reflection/MScalarList.h"

namespace NReflection {

using MStringListBase = MScalarList<MString, ','>;

// A list of texts written joined by ",", without escaping: a text holding "," reads back as several, and
// texts are trimmed of spaces when read.
class MStringList : public MStringListBase
{
    ZAVREK_CLASS(MStringList, MStringListBase, ZAVREK_NO_FIELDS)

public:
    static Shared CreateFromString(const std::string& text)
    {
        auto list = Create();
        list->setString(text);
        return list;
    }
    // Whether a text equals one of the list's, byte for byte.
    bool contains(const std::string& text) const
    {
        for (const auto& item : m_values)
            if (item == text)
                return true;
        return false;
    }
};

} // namespace NReflection
