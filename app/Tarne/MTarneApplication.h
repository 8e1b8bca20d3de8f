#pragma once

#include "Model/MApplication.h"

namespace NTarne {

// The application model of the image editor: its projects are MTarneModels, and neither it nor its list
// of open projects is ever written to a file.
class MTarneApplication : public NModel::MApplication
{
    ZAVREK_CLASS(MTarneApplication, NModel::MApplication, ZAVREK_NO_FIELDS)

public:
    bool initialize() override;
};

} // namespace NTarne
