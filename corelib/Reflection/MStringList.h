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
};

} // namespace NReflection
