#pragma once

#include <string>

namespace NCore {

class MessageLog;

// The system's dynamic loader, as the plug-in records use it.
//
// Libraries are loaded with RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE and only by a path that holds "/", so the
// loader never searches the library path, and code of a library stays mapped for objects it made that
// outlive its record.
class DynamicLibrary
{
public:
    using Handle = void*;
    using Symbol = void*;

    DynamicLibrary() = delete;

    // Null on failure, with the reason in the log.
    static Handle open(const std::string& path, MessageLog* log);
    static Symbol symbol(Handle handle, const std::string& name, MessageLog* log);
    static void close(Handle handle);
    // The loader's text for the calling thread's last failure; empty when there is none.
    static std::string lastErrorText();
};

} // namespace NCore
