#pragma once

#include "Process/MValueParameter.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MString.h"

namespace NProcess {

using NReflection::MString;

// "RequestDirOpen" asks the user interface to let the user choose the folder once.
#define MDirectoryParameter_FIELDS(F, C)                                                                     \
    F(C, ATOMIC, Default, MString)                                                                           \
    F(C, SCALAR, RequestDirOpen, MBoolean)

// The path of a folder; the folder it remembers is the chosen folder's parent.
class MDirectoryParameter : public MParameter
{
    ZAVREK_CLASS(MDirectoryParameter, MParameter, MDirectoryParameter_FIELDS)
    ZAVREK_VALUE_READ(MDirectoryParameter, MString, Directory)
    ZAVREK_VALUE_DEFAULT_TEST

public:
    static Shared Create(const std::string& name, const std::string& defaultValue);

    // Stores the path in its macro form when it lies below the installation or documents folder, and
    // remembers its folder for the operation type and parameter.
    void setValue(const std::string& path, const OperationContextShared& context = nullptr);
    // The value for the context with its macro form resolved; empty for a macro path that leads out of
    // its folder.
    std::string getAbsoluteValue(const OperationContextShared& context = nullptr) const;
    // The folder a chooser opens in (see ApplicationServices::parentDir).
    std::string getParentDir() const;
    // A chosen path survives a reset of the operation's parameters: nothing changes, enabled or not.
    bool resetToDefault() override;
};

} // namespace NProcess
