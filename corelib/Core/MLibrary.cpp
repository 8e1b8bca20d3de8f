/*
 * Loads a shared library by path and looks up symbols in it. The path, loader handle, open flag
 * and last error sit in a private record: open fills the handle, symbol reads it and close gives
 * it back. Failures are not thrown but stored as text through setError, with a null result from
 * the lookup. A copy takes the path and error text but not the handle, so it starts closed.
 */
#include "Core/MLibrary.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"

#include <dlfcn.h>

namespace NCore {

namespace {

// Paths are compared as the loader would see them: byte for byte, except that a backslash stands for a
// slash in texts that came from a file written on another system.
bool samePath(const std::string& a, const std::string& b)
{
    // A backslash and a slash are one byte each, so texts of different length can't match.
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

MLibrary::MLibrary(const MLibrary& other) : NReflection::MCompound()
{
    copyStruct(other);
    copyPrivate(other);
}

MLibrary& MLibrary::operator=(const MLibrary& other)
{
    if (this == &other)
        return *this;
    // The handle has to be released first: copyPrivate sets it to null, after which this object
    // could no longer close its library.
    close();
    copyStruct(other);
    return copyPrivate(other);
}

MLibrary::~MLibrary()
{
    // The handle lives in the private record, so without a record there is nothing to close.
    if (hasPrivate())
        close();
}

MLibrary::Shared MLibrary::Create()
{
    auto library = std::make_shared<MLibrary>();
    library->setIsShared(true);
    library->initialize();
    return library;
}

MLibrary::Shared MLibrary::Create(const std::string& path)
{
    auto library = Create();
    library->setPath(path);
    return library;
}

MLibrary::Shared MLibrary::Create(const MLibrary& other)
{
    auto library = std::make_shared<MLibrary>(other);
    library->setIsShared(true);
    library->initialize();
    return library;
}

MLibrary& MLibrary::copyStruct(const MLibrary& other)
{
    NReflection::MCompound::copyStruct(other);
    return *this;
}

MLibrary& MLibrary::copyPrivate(const MLibrary& other)
{
    if (!other.hasPrivate())
        return *this;
    auto* mine = getPrivateMLibrary();
    const auto* theirs = other.getPrivateMLibrary();
    mine->path = theirs->path;
    mine->error = theirs->error;
    // The handle stays with its owner. If both objects held it, each would close it, giving back a
    // reference the copy never took.
    mine->handle = nullptr;
    mine->isOpen = false;
    return *this;
}

bool MLibrary::initialize()
{
    NReflection::MCompound::initialize();
    auto* record = getPrivateMLibrary();
    // Drops the handle without closing it, so this must run before open. Create with another
    // library runs it after the copy, and the copied path isn't touched here.
    record->handle = nullptr;
    record->isOpen = false;
    return true;
}

void MLibrary::open()
{
    auto* record = getPrivateMLibrary();
    if (record->isOpen)
        return;
    // A failed load leaves isOpen false, so a later call tries again.
    record->handle = dlOpen(record->path.c_str());
    if (record->handle)
        record->isOpen = true;
}

void MLibrary::open(const char* path)
{
    const std::string wanted = path ? path : "";
    auto* record = getPrivateMLibrary();
    // With "lib/a.so" open, asking for "lib\a.so" counts as the same path and keeps the loaded
    // library and the stored spelling.
    if (samePath(wanted, record->path)) {
        if (!record->isOpen)
            open();
        return;
    }
    // The path can change before the old library is closed, since close uses just the handle and
    // the flag.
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
    const std::string text = path ? path : "";
    // Without a "/" the loader would search the library path and might load some other file of the
    // same name.
    if (text.find('/') == std::string::npos) {
        setError("cannot load \"" + text + "\": a library is loaded only by a path that holds \"/\"");
        return nullptr;
    }
    // Clears an error left by an earlier loader call, so that the text read after a failure
    // belongs to this load.
    dlerror();
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call, and RTLD_LOCAL
    // keeps the library's names out of the lookups of libraries loaded afterwards. RTLD_NODELETE
    // keeps the code mapped after dlclose, so addresses already handed out stay valid.
    ModuleHandle handle = ::dlopen(text.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        std::string reason = getLastErrorText();
        setError(reason.empty() ? "cannot load \"" + text + "\"" : reason);
    }
    return handle;
}

MLibrary::Symbol MLibrary::dlSym(ModuleHandle& handle, const char* name)
{
    const std::string text = name ? name : "";
    if (handle && !text.empty()) {
        dlerror();
        Symbol address = ::dlsym(handle, text.c_str());
        // A symbol may exist with a null address. Then dlerror has no text, and the message below
        // is used instead.
        if (address)
            return address;
        std::string reason = getLastErrorText();
        setError(reason.empty() ? "the library exports \"" + text + "\" as an empty address" : reason);
        return nullptr;
    }
    setError(handle ? std::string("no symbol name was given")
                    : "cannot look up \"" + text + "\": no library is loaded");
    return nullptr;
}

void MLibrary::dlClose(ModuleHandle handle)
{
    if (handle)
        ::dlclose(handle);
}

std::string MLibrary::getLastErrorText()
{
    // dlerror clears its state as it answers, so a second call would return null; the text is
    // copied at once because later loader calls may overwrite it.
    const char* text = ::dlerror();
    return text ? std::string(text) : std::string();
}

using NReflection::MContainer;
ZAVREK_DEFINE_CONTAINER_CLASS(MLibraryVector)

} // namespace NCore
