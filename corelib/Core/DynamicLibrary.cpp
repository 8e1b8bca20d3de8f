/*
 * Wraps the system loader so that each failure comes back as a null pointer with its reason in the
 * log. A caller opens a path, hands the handle to the symbol lookup and closes it at the end; the
 * only state between these calls is the loader's own pending error text.
 */
#include "Core/DynamicLibrary.h"

#include "Core/MessageLog.h"

#include <dlfcn.h>

namespace NCore {

DynamicLibrary::Handle DynamicLibrary::open(const std::string& path, MessageLog* log)
{
    // Without a "/" the loader would search the library path and might load some other file of the same
    // name.
    if (path.find('/') == std::string::npos) {
        reportError(log, "cannot load \"" + path + "\": a library is loaded only by a path that holds \"/\"");
        return nullptr;
    }
    dlerror();
    Handle handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        const std::string reason = lastErrorText();
        reportError(log, reason.empty() ? "cannot load \"" + path + "\"" : reason);
    }
    return handle;
}

DynamicLibrary::Symbol DynamicLibrary::symbol(Handle handle, const std::string& name, MessageLog* log)
{
    if (!handle) {
        reportError(log, "cannot look up \"" + name + "\": no library is loaded");
        return nullptr;
    }
    if (name.empty()) {
        reportError(log, "no symbol name was given");
        return nullptr;
    }
    // A symbol may exist and still have a null address, so an older error is cleared first: an
    // empty text after the lookup then means exactly that case.
    dlerror();
    if (Symbol address = ::dlsym(handle, name.c_str()))
        return address;
    const std::string reason = lastErrorText();
    reportError(log, reason.empty() ? "the library exports \"" + name + "\" as an empty address" : reason);
    return nullptr;
}

void DynamicLibrary::close(Handle handle)
{
    if (handle)
        ::dlclose(handle);
}

std::string DynamicLibrary::lastErrorText()
{
    const char* text = ::dlerror();
    return text ? std::string(text) : std::string();
}

} // namespace NCore
