#include "Runtime/MLibrary.h"

#include "Core/DynamicLibrary.h"
#include "Core/MessageLog.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"

namespace NCore {

namespace {

// Paths are compared as the loader would see them: byte for byte, except that a backslash stands for a
// slash in texts that came from a file written on another system.
bool samePath(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] == '\\' ? '/' : a[i];
        const char y = b[i] == '\\' ? '/' : b[i];
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

MLibrary::Private& MLibrary::Private::operator=(const Private& other)
{
    if (this == &other)
        return *this;
    if (isOpen && handle)
        dlClose(handle);
    path = other.path;
    log = other.log;
    handle = nullptr;
    isOpen = false;
    return *this;
}

void MLibrary::setError(const std::string& error)
{
    auto& log = getPrivateMLibrary()->log;
    log.clear();
    if (!error.empty())
        log.addError(error);
}

MLibrary::~MLibrary()
{
    if (hasPrivate())
        close();
}

MLibrary::Shared MLibrary::Create(const std::string& path)
{
    auto library = Create();
    library->setPath(path);
    return library;
}

bool MLibrary::initialize()
{
    NReflection::MCompound::initialize();
    auto* record = getPrivateMLibrary();
    record->handle = nullptr;
    record->isOpen = false;
    return true;
}

void MLibrary::open()
{
    auto* record = getPrivateMLibrary();
    if (record->isOpen)
        return;
    record->handle = dlOpen(record->path.c_str());
    if (record->handle)
        record->isOpen = true;
}

void MLibrary::open(const char* path)
{
    const std::string wanted = path ? path : "";
    auto* record = getPrivateMLibrary();
    if (samePath(wanted, record->path)) {
        if (!record->isOpen)
            open();
        return;
    }
    record->path = wanted;
    if (record->isOpen)
        close();
    open();
}

void MLibrary::close()
{
    auto* record = getPrivateMLibrary();
    if (!record->isOpen)
        return;
    if (record->handle)
        dlClose(record->handle);
    record->isOpen = false;
    record->handle = nullptr;
}

MLibrary::Symbol MLibrary::symbol(const char* name)
{
    auto* record = getPrivateMLibrary();
    if (!record->isOpen)
        return nullptr;
    return dlSym(record->handle, name);
}

MLibrary::ModuleHandle MLibrary::dlOpen(const char* path)
{
    NCore::MessageLog log;
    ModuleHandle handle = DynamicLibrary::open(path ? path : "", &log);
    if (!handle)
        setError(log.firstError());
    return handle;
}

MLibrary::Symbol MLibrary::dlSym(ModuleHandle& handle, const char* name)
{
    NCore::MessageLog log;
    Symbol address = DynamicLibrary::symbol(handle, name ? name : "", &log);
    if (!address)
        setError(log.firstError());
    return address;
}

void MLibrary::dlClose(ModuleHandle handle)
{
    DynamicLibrary::close(handle);
}

using NReflection::MContainer;
ZAVREK_DEFINE_CONTAINER_CLASS(MLibraryVector)

} // namespace NCore
