#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NProcess {

// A control code with the texts that travel with it; the controllers and processors keep the code itself
// atomically and hand out copies of this record.
class TaskControl
{
public:
    enum Enum : int32_t {
        None = 0,
        Initialized = 1,
        Start = 2,
        Restart = 3,
        Pause = 4,
        Abort = 5,
        Terminate = 6,
    };

    TaskControl() = default;
    TaskControl(Enum value) : code(value) {}
    TaskControl(std::vector<std::string> values, Enum value) : texts(std::move(values)), code(value) {}

    std::vector<std::string> texts;
    Enum code = None;
};

class TaskStatus
{
public:
    enum Enum : int32_t {
        None = 0,
        Error = 1,
        Completed = 2,
    };

    TaskStatus() = default;
    TaskStatus(Enum value) : code(value) {}
    TaskStatus(std::vector<std::string> values, Enum value) : texts(std::move(values)), code(value) {}

    std::vector<std::string> texts;
    Enum code = None;
};

} // namespace NProcess
