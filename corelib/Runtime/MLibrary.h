#pragma once

#include "Core/MessageLog.h"
#include "Reflection/MCompound.h"
#include "Reflection/MVector.h"

#include <string>

namespace NCore {

// One dynamically loaded library: its path, the loader's handle while it is loaded, and the loader's
// text of the last failure. The record has no type of its own; it answers the type of MCompound.
//
// Libraries are loaded with RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE and only by a path that holds "/", so
// the loader never searches the library path, and code of a library stays mapped for objects it made
// that outlive the record.
class MLibrary : public NReflection::MCompound
{
    // A copy takes the path and the error text but starts closed, and takes nothing of the base record:
    // only the record that loaded a library ever frees it, so no library is freed more often than it was
    // loaded. Assigning to an open record frees what it had loaded first.
    ZAVREK_UNREGISTERED_CLASS(MLibrary, NReflection::MCompound, void* handle = nullptr; std::string path;
                              bool isOpen = false; NCore::MessageLog log; Private() = default;
                              Private(const Private&) = delete; Private & operator=(const Private& other);)

public:
    using ModuleHandle = void*;
    using Symbol = void*;

    ~MLibrary() override;

    static Shared Create(const std::string& path);

    bool initialize() override;

    // Loads the library at the record's path unless the record is open.
    void open();
    // Opens the library at the given path. The same path (a backslash counting as a slash) keeps an
    // open record as it is; another path frees the loaded library first.
    void open(const char* path);
    void close();
    // The exported symbol of that name; empty when the record is closed or the library has none.
    Symbol symbol(const char* name);

    ModuleHandle dlOpen(const char* path);
    Symbol dlSym(ModuleHandle& handle, const char* name);
    static void dlClose(ModuleHandle handle);

    bool isOpen() const { return hasPrivate() && getPrivateMLibrary()->isOpen; }
    bool getIsOpen() const { return isOpen(); }
    ModuleHandle getHandle() const { return hasPrivate() ? getPrivateMLibrary()->handle : nullptr; }
    std::string getPath() const { return hasPrivate() ? getPrivateMLibrary()->path : std::string(); }
    void setPath(const std::string& path) { getPrivateMLibrary()->path = path; }
    void setIsOpen(bool open) { getPrivateMLibrary()->isOpen = open; }
    // The loader's text of the last failure, a view on the record's log: setting it starts the log afresh.
    std::string getError() const
    {
        return hasPrivate() ? getPrivateMLibrary()->log.firstError() : std::string();
    }
    void setError(const std::string& error);
    NCore::MessageLog messages() const
    {
        return hasPrivate() ? getPrivateMLibrary()->log : NCore::MessageLog();
    }

protected:
    void destroy() override { close(); }
};

using MLibraryVectorBase = NReflection::MVector<MLibrary>;

// The library records of one plug-in, in load order.
class MLibraryVector : public MLibraryVectorBase
{
    ZAVREK_CLASS(MLibraryVector, MLibraryVectorBase, ZAVREK_NO_FIELDS)
};

} // namespace NCore
