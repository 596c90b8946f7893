// The checks of an ELF shared library before dlopen.
#include "platform/library_file.h"

#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
#if defined(__x86_64__)
// The e_machine a library must carry to load in this build; an unknown architecture stops the
// build.
constexpr int NATIVE_MACHINE = EM_X86_64;
#elif defined(__aarch64__)
constexpr int NATIVE_MACHINE = EM_AARCH64;
#elif defined(__i386__)
constexpr int NATIVE_MACHINE = EM_386;
#else
#error "the machine of this build is not known here"
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char NATIVE_DATA = ELFDATA2LSB;
#else
constexpr unsigned char NATIVE_DATA = ELFDATA2MSB;
#endif
// Pointer width picks the ELF class, as e_ident[EI_CLASS] must match before the ElfW structures
// can describe the file.
constexpr unsigned char NATIVE_CLASS = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

// True when [offset, offset + count * size) lies within a file of `file_size` bytes.
bool Within(uint64_t offset, uint64_t count, uint64_t size, uint64_t file_size)
{
    // Refuses a range whose end would wrap: offset 16, count 2, size 2^63 gives (2^64-1-16)/2,
    // below 2^63, so false. Count 0 is an empty range that fits whenever offset is within the
    // file.
    if (count != 0 && size > (UINT64_MAX - offset) / count)
        return false;
    return offset + count * size <= file_size;
}

// Keeps reading after short reads; end of file or any error fails, so the whole range must be
// present.
bool ReadAt(int fd, uint64_t offset, void* data, size_t size)
{
    char* p = static_cast<char*>(data);
    while (size > 0)
    {
        const ssize_t n = pread(fd, p, size, static_cast<off_t>(offset));
        if (n <= 0)
            return false;
        p += n;
        offset += static_cast<uint64_t>(n);
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Null when the file passes, otherwise the reason; each check relies on the ones before it, so the
// headers are read only once class, byte order and entry size match this build.
const char* Fault(int fd, uint64_t file_size)
{
    ElfW(Ehdr) header;
    if (file_size < sizeof(header) || !ReadAt(fd, 0, &header, sizeof(header)))
        return "too short for an ELF header";
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return "not an ELF file";
    if (header.e_ident[EI_CLASS] != NATIVE_CLASS || header.e_ident[EI_DATA] != NATIVE_DATA ||
        header.e_machine != NATIVE_MACHINE)
        return "built for another machine";
    if (header.e_type != ET_DYN)
        return "not a shared library";
    // An entry size other than this build's Phdr would misalign the read into segments below.
    if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 ||
        !Within(header.e_phoff, header.e_phnum, header.e_phentsize, file_size))
        return "program headers missing or cut off";
    // Section headers are only bounded, never read; a file with none passes.
    if (header.e_shnum != 0 &&
        !Within(header.e_shoff, header.e_shnum, header.e_shentsize, file_size))
        return "section headers cut off";
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!ReadAt(fd, header.e_phoff, segments.data(), segments.size() * sizeof(ElfW(Phdr))))
        return "program headers unreadable";
    // Count 1 makes Within a plain check that p_offset plus p_filesz stays inside the file.
    for (const ElfW(Phdr) & segment : segments)
        if (!Within(segment.p_offset, 1, segment.p_filesz, file_size))
            return "a segment cut off";
    return nullptr;
}
} // namespace

bool spIsLoadableLibrary(const std::string& path, std::string* fault)
{
    const char* why = nullptr;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info
    {
    };
    // why holds the first failing step; the descriptor is closed on every path after open
    // succeeded.
    if (fd < 0)
        why = "cannot be read";
    else if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        why = "not a regular file";
    else
        why = Fault(fd, static_cast<uint64_t>(info.st_size));
    if (fd >= 0)
        close(fd);
    if (why && fault)
        *fault = why;
    return why == nullptr;
}
