/*
 * Reads the names of needed libraries straight from ELF files, without loading or running them.
 * One method goes from the file header through the program headers to the dynamic section, then
 * looks the names up in the string table. The other repeats this for each library it can find on
 * disk, until no new name turns up. The first reports why it failed; the second treats an
 * unreadable file as one that needs nothing.
 */
#include "tests/e2e/ElfImage.h"

#include <elf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

namespace e2e {

namespace {

// Only the headers and tables are read: the program itself may be large (debug information).
template <typename T>
bool readAt(std::ifstream& file, std::uint64_t offset, T& out) {
    // An earlier read may have hit the end of the file, and seekg does nothing while the fail bit
    // is set.
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(file.read(reinterpret_cast<char*>(&out), sizeof(T)));
}

bool readTextAt(std::ifstream& file, std::uint64_t offset, std::string& out) {
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    // Reads up to the terminating zero byte. It fails only when there is nothing to read at the
    // offset.
    return static_cast<bool>(std::getline(file, out, '\0'));
}

// Where the loader looks when a library names no path of its own.
std::string findLibrary(const std::string& name) {
    for (const char* folder :
         {"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib64", "/usr/lib64", "/lib", "/usr/lib"}) {
        const std::filesystem::path path = std::filesystem::path(folder) / name;
        std::error_code ec;
        // With an error code, exists reports trouble as false instead of throwing, and the next
        // folder is tried.
        if (std::filesystem::exists(path, ec)) return path.string();
    }
    return {};
}

}  // namespace

std::optional<std::vector<std::string>> ElfImage::needed(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::vector<std::string>> {
        if (error) *error = path + ": " + why;
        return std::nullopt;
    };
    std::ifstream file(path, std::ios::binary);
    if (!file) return fail("cannot be read");
    Elf64_Ehdr header;
    if (!readAt(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB)
        return fail("not a 64-bit little-endian ELF file");

    std::vector<Elf64_Phdr> loads;
    std::optional<Elf64_Phdr> dynamic;
    // Entries are stepped by the size the header states: with e_phoff 64 and e_phentsize 56, entry
    // 2 is read at 176.
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        if (!readAt(file, header.e_phoff + std::uint64_t(i) * header.e_phentsize, segment))
            return fail("its program headers are cut short");
        if (segment.p_type == PT_LOAD) loads.push_back(segment);
        if (segment.p_type == PT_DYNAMIC) dynamic = segment;
    }
    if (!dynamic) return std::vector<std::string>{};  // linked statically: needs nothing
    // The string table is given by its address once loaded; the segment that holds it says
    // where that is in the file.
    auto fileOffset = [&](std::uint64_t address) -> std::optional<std::uint64_t> {
        for (const Elf64_Phdr& load : loads) {
            // Bounded by p_filesz, not the size in memory, as bytes beyond it are not in the file.
            // For p_vaddr 0x1000 and p_offset 0x400, address 0x1230 gives 0x630.
            if (address >= load.p_vaddr && address < load.p_vaddr + load.p_filesz)
                return address - load.p_vaddr + load.p_offset;
        }
        return std::nullopt;
    };
    // Names are first kept as offsets, because the string table's entry may come after the entries
    // that refer to it.
    std::vector<std::uint64_t> names;
    std::optional<std::uint64_t> strings;
    for (std::uint64_t at = dynamic->p_offset; at < dynamic->p_offset + dynamic->p_filesz;
         at += sizeof(Elf64_Dyn)) {
        Elf64_Dyn entry;
        if (!readAt(file, at, entry)) return fail("its dynamic section is cut short");
        if (entry.d_tag == DT_NULL) break;
        if (entry.d_tag == DT_NEEDED) names.push_back(entry.d_un.d_val);
        if (entry.d_tag == DT_STRTAB) strings = fileOffset(entry.d_un.d_ptr);
    }
    if (!strings) return fail("it has no string table for its needed libraries");
    std::vector<std::string> out;
    for (std::uint64_t name : names) {
        std::string text;
        if (!readTextAt(file, *strings + name, text))
            return fail("a needed library's name lies outside the file");
        out.push_back(std::move(text));
    }
    return out;
}

std::vector<std::string> ElfImage::startupLibraries(const std::string& path) {
    std::vector<std::string> order;
    std::set<std::string> seen;
    std::vector<std::string> files{path};
    while (!files.empty()) {
        const std::string file = files.back();
        files.pop_back();
        for (const std::string& name : needed(file).value_or(std::vector<std::string>{})) {
            // A name is handled once, which also ends the walk when libraries need each other.
            if (!seen.insert(name).second) continue;
            order.push_back(name);
            if (const std::string found = findLibrary(name); !found.empty()) files.push_back(found);
        }
    }
    return order;
}

}  // namespace e2e
