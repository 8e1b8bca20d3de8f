#pragma once

#include "Command/CModelItemAddOperation.h"

namespace NProcess {

// "Objects": adds a new operation of the project's library of "MImageObject" to the selected image document
// or image assembly, one variant per operation that its sequence takes.
class CImageModelItemAddObject : public CModelItemAddOperation
{
    ZAVREK_CLASS(CImageModelItemAddObject, CModelItemAddOperation, ZAVREK_NO_FIELDS)

public:
    std::string getOperationTypeName() override;
};

} // namespace NProcess
