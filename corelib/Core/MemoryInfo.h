#pragma once

#include <cstdint>
#include <string>

namespace NCore {

class MessageLog;

// Memory figures of the machine and of this process, in KiB, for diagnostics. A figure whose source cannot
// be read is 0.
class MemoryInfo
{
public:
    // The top of the address range a program may map, found once and kept.
    static std::int64_t GetAddressSpaceSize();
    // The virtual address space the process may use: its address-space limit when one is set, else the
    // whole address range.
    static std::int64_t GetTotalMemory();
    // The machine's physical memory.
    static std::int64_t GetTotalPhysicalMemory();
    // Physical memory that can be had without swapping.
    static std::int64_t GetTotalPhysicalFreeMemory();
    // What of GetTotalMemory the process has not mapped yet.
    static std::int64_t GetTotalFreeMemory();
    // Private memory of the process: anonymous pages, resident or swapped out; 0, with the reason, when the
    // figures cannot be read.
    static std::int64_t GetUsedMemory(MessageLog* log = nullptr);
    // The same figure of a process from its status file (/proc/<pid>/status).
    static std::int64_t ReadUsedMemory(const std::string& statusFile, MessageLog* log = nullptr);
    static std::int64_t GetFreeMemory();

    // Processors online, at least 1.
    static int GetProcessorCount();

    MemoryInfo() = delete;
};

} // namespace NCore
