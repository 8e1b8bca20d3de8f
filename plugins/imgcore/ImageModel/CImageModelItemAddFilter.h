#pragma once

#include "Command/CModelItemAddOperation.h"

namespace NProcess {

// "Effects": adds a new operation of the project's library of "MImageFilter" to the selected image document
// or image assembly, one variant per operation that its sequence takes.
class CImageModelItemAddFilter : public CModelItemAddOperation
{
    ZAVREK_CLASS(CImageModelItemAddFilter, CModelItemAddOperation, ZAVREK_NO_FIELDS)

public:
    std::string getOperationTypeName() override;
};

} // namespace NProcess
