#pragma once

#include "Command/CAddSubOperation.h"

namespace NProcess {

// "Effects": adds an effect of the project's effect library to a painted object's own effects; offered on
// every object layer.
class CImageObjectAddFilter : public CAddSubOperation
{
    ZAVREK_CLASS(CImageObjectAddFilter, CAddSubOperation, ZAVREK_NO_FIELDS)

public:
    // The library of the image filters.
    std::string getOperationTypeName() override;
};

} // namespace NProcess
