#include "BandedExport.h"

#include <elf.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace BandedExport {

namespace {

constexpr const char* kLibrary = "imgcore-process.so";

// The functions of NImage::OComposeInBands, by their mangled names.
constexpr const char* kFramesInBands = "_ZN6NImage15OComposeInBands21framesComposedInBandsEv";
constexpr const char* kPlansMade = "_ZN6NImage15OComposeInBands9plansMadeEv";
constexpr const char* kSetBandsAllowed = "_ZN6NImage15OComposeInBands15setBandsAllowedEb";

using Counter = uint64_t (*)();
using Switch = void (*)(bool);

struct Loaded
{
    std::string path;
    ElfW(Addr) base = 0;
};

int findLoaded(dl_phdr_info* info, size_t, void* data)
{
    auto* loaded = static_cast<Loaded*>(data);
    const std::string name = info->dlpi_name ? info->dlpi_name : "";
    const std::string tail = std::string("/") + kLibrary;
    if (name.size() < tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return 0;
    loaded->path = name;
    loaded->base = info->dlpi_addr;
    return 1;
}

template <class T> bool readAt(std::ifstream& file, uint64_t offset, T* into, std::size_t count = 1)
{
    file.seekg(std::streamoff(offset));
    return static_cast<bool>(file.read(reinterpret_cast<char*>(into), std::streamsize(sizeof(T) * count)));
}

struct Functions
{
    Counter framesInBands = nullptr;
    Counter plans = nullptr;
    Switch allowBands = nullptr;
    std::string why;
};

// The functions' addresses in the loaded library: its base and their values in its file's symbol table.
Functions find()
{
    Functions found;
    Loaded loaded;
    dl_iterate_phdr(findLoaded, &loaded);
    if (loaded.path.empty()) {
        found.why = std::string(kLibrary) + " is not loaded";
        return found;
    }
    std::ifstream file(loaded.path, std::ios::binary);
    ElfW(Ehdr) header{};
    if (!file || !readAt(file, 0, &header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_shentsize != sizeof(ElfW(Shdr))) {
        found.why = loaded.path + " is no ELF file of this machine";
        return found;
    }
    std::vector<ElfW(Shdr)> sections(header.e_shnum);
    if (sections.empty() || !readAt(file, header.e_shoff, sections.data(), sections.size())) {
        found.why = loaded.path + ": its sections cannot be read";
        return found;
    }
    for (const ElfW(Shdr) & table : sections) {
        if (table.sh_type != SHT_SYMTAB || table.sh_link >= sections.size() ||
            table.sh_entsize != sizeof(ElfW(Sym)))
            continue;
        const ElfW(Shdr)& names = sections[table.sh_link];
        std::vector<char> text(names.sh_size + 1, '\0');
        std::vector<ElfW(Sym)> symbols(table.sh_size / sizeof(ElfW(Sym)));
        if (!readAt(file, names.sh_offset, text.data(), names.sh_size) ||
            !readAt(file, table.sh_offset, symbols.data(), symbols.size()))
            break;
        for (const ElfW(Sym) & symbol : symbols) {
            if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_value == 0 ||
                symbol.st_name >= names.sh_size)
                continue;
            const char* name = text.data() + symbol.st_name;
            const ElfW(Addr) address = loaded.base + symbol.st_value;
            if (std::strcmp(name, kFramesInBands) == 0)
                found.framesInBands = reinterpret_cast<Counter>(address);
            else if (std::strcmp(name, kPlansMade) == 0)
                found.plans = reinterpret_cast<Counter>(address);
            else if (std::strcmp(name, kSetBandsAllowed) == 0)
                found.allowBands = reinterpret_cast<Switch>(address);
        }
    }
    if (!found.framesInBands || !found.plans || !found.allowBands)
        found.why = loaded.path + " has no symbol table naming the banded export's counters";
    return found;
}

const Functions& functions()
{
    static const Functions found = find();
    return found;
}

} // namespace

::testing::AssertionResult reachable()
{
    if (functions().why.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << functions().why;
}

uint64_t framesComposedInBands()
{
    return functions().framesInBands ? functions().framesInBands() : 0;
}

uint64_t plansMade()
{
    return functions().plans ? functions().plans() : 0;
}

WholeFramesOnly::WholeFramesOnly()
{
    if (functions().allowBands)
        functions().allowBands(false);
}

WholeFramesOnly::~WholeFramesOnly()
{
    if (functions().allowBands)
        functions().allowBands(true);
}

} // namespace BandedExport
