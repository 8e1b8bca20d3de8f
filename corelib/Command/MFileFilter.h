#pragma once

#include "Reflection/MCompound.h"
#include "Reflection/MString.h"
#include "Reflection/MStringList.h"
#include "Reflection/MVector.h"

#include <string>

namespace NCommand {

// Field types are named unqualified in the field lists: the name is the registered type name.
using NReflection::MString;
using NReflection::MStringList;

#define MFileFilter_FIELDS(F, C)                                                                             \
    F(C, SCALAR, Description, MString)                                                                       \
    F(C, OBJECT, Extensions, MStringList)

// One entry of a file chooser's filter list: the text it shows and the extensions, each with its leading dot,
// that the entry stands for.
class MFileFilter : public NReflection::MCompound
{
    ZAVREK_CLASS(MFileFilter, NReflection::MCompound, MFileFilter_FIELDS)

public:
    // The extension list text is cut at "," with blanks trimmed and empty items dropped.
    static Shared Create(const std::string& description, const std::string& extensions);
};

using MFileFilterVectorBase = NReflection::MVector<MFileFilter>;

class MFileFilterVector : public MFileFilterVectorBase
{
    ZAVREK_CLASS(MFileFilterVector, MFileFilterVectorBase, ZAVREK_NO_FIELDS)
};

} // namespace NCommand
