#pragma once

#include "Reflection/MScalar.h"

#include <cstdint>

namespace NProcess {

struct ProcessPriority
{
    enum Enum : int32_t {
        Low = 0,
        Normal = 1,
        High = 2,
        Realtime = 3,
    };
};

// A process's priority, stored and reported only: no thread priority is derived from it.
class MProcessPriority : public NReflection::MScalar
{
    ZAVREK_CLASS(MProcessPriority, NReflection::MScalar, ZAVREK_NO_FIELDS)
    ZAVREK_SCALAR_VALUE(MProcessPriority, ProcessPriority::Enum)

    std::string getString() const override;
    // Only a name of the table is read; any other text stores Low and answers false.
    bool setString(const std::string& text) override;
    bool empty() const override { return m_value == ProcessPriority::Low; }
    std::string toString() const override { return getString(); }
};

} // namespace NProcess
