#pragma once

#include "Command/MCommand.h"

namespace NCommand {

// The base of the commands that run a process.
class CProcess : public MCommand
{
    ZAVREK_CLASS(CProcess, MCommand, ZAVREK_NO_FIELDS)
};

} // namespace NCommand
