#pragma once

#include "Process/MValueParameter.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MString.h"

namespace NProcess {

using NReflection::MContainer;
using NReflection::MString;

// The file chooser of "RequestFileOpen" asks the user for the path once; "IsOutputFile" makes it ask for a
// file to save. "FileFilters" holds the filters it offers (a vector of file filters of the command layer,
// declared here by its container base).
#define MFileParameter_FIELDS(F, C)                                                                          \
    F(C, ATOMIC, Default, MString)                                                                           \
    F(C, SCALAR, RequestFileOpen, MBoolean)                                                                  \
    F(C, SCALAR, IsOutputFile, MBoolean)                                                                     \
    F(C, OBJECT, FileFilters, MContainer)

// The path of a file.
class MFileParameter : public MParameter
{
    ZAVREK_CLASS(MFileParameter, MParameter, MFileParameter_FIELDS)
    ZAVREK_VALUE_READ(MFileParameter, MString, File)
    ZAVREK_VALUE_DEFAULT_TEST

public:
    static Shared Create(const std::string& name, const std::string& defaultValue,
                         const std::shared_ptr<NReflection::MContainer>& fileFilters);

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
