// The checks of a shared library before it is loaded: the program's engine library passes;
// copies of it cut short anywhere, and files of other kinds, do not.
#include "platform/library_file.h"
#include "tests/support/test_support.h"

#include <cstdlib>
#include <elf.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <link.h>

namespace
{
// Reads the whole file as raw bytes; a path that cannot be opened gives "".
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(LibraryFile, OnlyAWholeLibraryOfThisMachinePasses)
{
    const std::string library = std::string(std::getenv("SP_RUNTIME_DIR")) + "/libfake_engine.so";
    const std::string bytes = ReadBytes(library);
    // More than 4096 bytes, so the cuts at 40 bytes, 100 bytes, half the size and one byte short
    // land in different parts of the file.
    ASSERT_GT(bytes.size(), 4096u);
    std::string fault;
    EXPECT_TRUE(spIsLoadableLibrary(library, &fault)) << fault;

    std::string other_machine = bytes;
    // Each copy differs from the real library in one header field only, e_machine set to ARM or
    // e_type set to executable, so exactly one check can trip.
    reinterpret_cast<ElfW(Ehdr)*>(&other_machine[0])->e_machine = EM_ARM;
    std::string program = bytes;
    reinterpret_cast<ElfW(Ehdr)*>(&program[0])->e_type = ET_EXEC;
    // Each case pairs its content with the exact fault text the check must give.
    struct Case
    {
        const char* what;
        std::string content;
        const char* fault;
    } cases[] = {
        {"empty", "", "too short for an ELF header"},
        {"a text file", std::string(100, 'x'), "not an ELF file"},
        {"cut in its header", bytes.substr(0, 40), "too short for an ELF header"},
        {"cut in its program headers", bytes.substr(0, 100), "program headers missing or cut off"},
        {"cut in its segments", bytes.substr(0, bytes.size() / 2), "section headers cut off"},
        {"the last byte missing", bytes.substr(0, bytes.size() - 1), "section headers cut off"},
        {"of another machine", other_machine, "built for another machine"},
        {"a program, not a library", program, "not a shared library"},
    };
    const std::string path = std::string(spScratchDir().utf8_str()) + "lib.so";
    for (const Case& c : cases)
    {
        // The temporary stream truncates the shared scratch file, writes the case and closes at
        // the end of the statement, before the check reads the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
        fault.clear();
        EXPECT_FALSE(spIsLoadableLibrary(path, &fault)) << c.what;
        EXPECT_EQ(c.fault, fault) << c.what;
    }
    // A directory is refused as not a regular file.
    EXPECT_FALSE(spIsLoadableLibrary(std::string(spScratchDir().utf8_str()), &fault));
    EXPECT_EQ("not a regular file", fault);
}
} // namespace
