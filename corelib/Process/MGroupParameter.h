#pragma once

#include "Process/MParameter.h"

#include <string>

namespace NProcess {

#define MGroupParameter_FIELDS(F, C) F(C, SCALAR, IsExpanded, MBoolean)

// A group of parameters on a parameter panel. Its members are no business of its own: the owning type
// declares a field group of the group parameter's name whose child fields are the members. The group
// carries no value, only whether its editor shows it unfolded.
class MGroupParameter : public MParameter
{
    ZAVREK_CLASS(MGroupParameter, MParameter, MGroupParameter_FIELDS)

public:
    // The name is that of the owning type's field group.
    static Shared Create(const std::string& name, bool isExpanded);

    // "DataObject" as a parameter; null while unset or when it is of another class.
    std::shared_ptr<MParameter> getMParameter() const;
    bool setMParameter(const std::shared_ptr<MParameter>& parameter);
};

} // namespace NProcess
