// The autostart entry: its Exec value carries any program path back unchanged, the file is
// a valid desktop entry, written whole with mode 0644, and removed without harm.
#include "platform/autostart_entry.h"
#include "tests/support/test_support.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/utils.h>

namespace
{
// The program path a desktop reads back from an Exec value: the string value's escapes
// first, then the quoting of the first argument; "" when the value is not one quoted
// program path followed by " -auto".
std::string DecodeExec(const std::string& value)
{
    // First pass undoes the string-value escapes: a backslash followed by n, t or r becomes that
    // control character, a backslash before any other character leaves just that character, and a
    // lone backslash at the very end is kept. For example, two backslashes become one.
    std::string unescaped;
    for (size_t i = 0; i < value.size(); ++i)
    {
        if (value[i] != '\\' || i + 1 == value.size())
        {
            unescaped += value[i];
            continue;
        }
        char next = value[++i];
        unescaped += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    }
    // The program path must be the quoted first argument, so the value has to open with a double
    // quote.
    if (unescaped.empty() || unescaped[0] != '"')
        return "";
    std::string path;
    size_t i = 1;
    // The loop stops at the first unescaped quote. Inside the quotes a backslash may escape only a
    // double quote, a backtick, a dollar sign or a backslash, so the escaped sequence \$HOME
    // decodes to $HOME.
    for (; i < unescaped.size() && unescaped[i] != '"'; ++i)
    {
        char c = unescaped[i];
        if (c == '\\')
        {
            // A backslash at the end reads the string's terminating null character, which is not
            // in the allowed set, so the value is refused.
            char next = unescaped[++i];
            if (std::string("\"`$\\").find(next) == std::string::npos)
                return "";
            path += next;
        }
        else if (c == '%')
        {
            if (unescaped[++i] != '%')
                return "";
            path += '%';
        }
        else
            path += c;
    }
    // After the closing quote the rest must be exactly " -auto". If no closing quote was found,
    // substr(i) is empty and the value is refused.
    if (unescaped.substr(i) != "\" -auto")
        return "";
    return path;
}

// The tests compare against UTF-8 byte strings, so every wxString is turned into one here.
std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// Returns "" when the file cannot be opened or read.
std::string ReadFile(const wxString& path)
{
    wxFFile file(path, "rb");
    wxString text;
    if (!file.IsOpened() || !file.ReadAll(&text, wxConvUTF8))
        return "";
    return Utf8(text);
}

// Runs the validator synchronously and returns its exit code. Each line it prints on standard
// output is reported as a test failure, so warnings fail the test even when the exit code is 0.
int Validate(const wxString& path)
{
    wxArrayString output, errors;
    long rc = wxExecute(wxString::Format("desktop-file-validate \"%s\"", path), output, errors,
                        wxEXEC_SYNC | wxEXEC_NODISABLE);
    for (const wxString& line : output)
        ADD_FAILURE() << Utf8(line);
    return static_cast<int>(rc);
}

class AutoStartEntryTest : public testing::Test
{
protected:
    // Each test gets its own XDG_CONFIG_HOME, named after the test, so entries written by one test
    // are not seen by another. The trailing slash lets the tests append "autostart/..." directly.
    void SetUp() override
    {
        m_config = spScratchDir() + "config-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        setenv("XDG_CONFIG_HOME", m_config.utf8_str(), 1);
    }
    wxString m_config;
};
} // namespace

// The paths cover spaces, quotes, shell characters, backslashes, percent field codes, tab and
// newline, and non-ASCII UTF-8. Each must decode back byte for byte.
TEST(AutoStartExecTest, AnyProgramPathComesBackUnchanged)
{
    const char* paths[] = {
        "/usr/bin/softphone",
        "/opt/SIP SoftPhone/bin/softphone",
        "/home/ann/\"quoted\"/phone",
        "/home/ann/$HOME/`id`/phone",
        "/home/ann/back\\slash/phone",
        "/home/ann/100%/%f/phone",
        "/home/ann/tab\there/line\nend/phone",
        "/home/ann/it's;&|<>~*?#()/phone",
        "/home/\xc3\xa5sa/phone",
    };
    for (const char* path : paths)
    {
        wxString exec = spAutoStartExec(wxString::FromUTF8(path));
        EXPECT_EQ(DecodeExec(Utf8(exec)), path) << Utf8(exec);
        // A newline in the path must reach the entry escaped; otherwise the Exec value would break
        // across lines.
        EXPECT_EQ(Utf8(exec).find('\n'), std::string::npos) << "one line: " << Utf8(exec);
    }
    // A path with nothing special is only quoted and followed by " -auto".
    EXPECT_EQ(Utf8(spAutoStartExec("/usr/bin/softphone")), "\"/usr/bin/softphone\" -auto");
}

TEST(AutoStartExecTest, PathsAnEntryCannotCarryAreRefused)
{
    // Empty and relative paths are refused, and so are paths holding \x01 or \x7f, even though tab
    // and newline are accepted above.
    for (const char* path : {"", "softphone", "bin/softphone", "-auto", "/usr/bin/soft\x01phone",
                             "/usr/bin/soft\x7fphone"})
        EXPECT_TRUE(spAutoStartExec(path).empty()) << path;
    EXPECT_TRUE(spAutoStartEntryText("SIP SoftPhone", "relative/phone").empty());
    EXPECT_TRUE(spAutoStartEntryText("SIP\x02Phone", "/usr/bin/softphone").empty());
}

// The program path must be absolute and name the running test binary, which exists on disk.
TEST(AutoStartExecTest, ProgramPathIsThisProgram)
{
    wxString path = spProgramPath();
    ASSERT_TRUE(path.StartsWith("/"));
    EXPECT_TRUE(wxFileName::FileExists(path));
    EXPECT_TRUE(path.EndsWith("autostart_entry_test")) << Utf8(path);
}

TEST_F(AutoStartEntryTest, EntryIsAValidDesktopEntryWrittenWhole)
{
    // Mixes a space, apostrophe, quotes, percent, dollar and backslash, so the written file goes
    // through every escape before the validator reads it.
    const wxString program = "/opt/SIP SoftPhone/it's \"100%\" $x\\y/softphone";
    ASSERT_TRUE(spWriteAutoStartEntry("SIP SoftPhone", program));
    const wxString path = m_config + "autostart/SIP SoftPhone.desktop";
    EXPECT_EQ(spAutoStartEntryPath("SIP SoftPhone"), path);
    EXPECT_EQ(Validate(path), 0);

    // Masking with 07777 compares all permission bits, including the setuid, setgid and sticky
    // bits, but not the file type.
    struct stat st;
    ASSERT_EQ(stat(path.utf8_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    const std::string text = ReadFile(path);
    // rfind with position 0 returns 0 only when the file begins with these lines, in this order.
    EXPECT_EQ(text.rfind("[Desktop Entry]\nType=Application\nName=SIP SoftPhone\nExec=", 0), 0u)
        << text;
    // The Exec value runs from just after "Exec=" to the end of that line.
    const size_t exec = text.find("Exec=") + 5;
    EXPECT_EQ(DecodeExec(text.substr(exec, text.find('\n', exec) - exec)), Utf8(program));

    // A second write replaces the entry and leaves no half-written file beside it.
    ASSERT_TRUE(spWriteAutoStartEntry("SIP SoftPhone", "/usr/bin/softphone"));
    EXPECT_NE(ReadFile(path).find("Exec=\"/usr/bin/softphone\" -auto\n"), std::string::npos);
    wxArrayString files;
    // Hidden files are listed too, so a leftover temporary file beside the entry would make the
    // count exceed one.
    wxDir::GetAllFiles(m_config + "autostart", &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(files.size(), 1u);
}

TEST_F(AutoStartEntryTest, RemovalLeavesNoEntryAndSparesAFolder)
{
    // Removing an entry that does not exist counts as success.
    EXPECT_TRUE(spRemoveAutoStartEntry("SIP SoftPhone")) << "nothing to remove";
    ASSERT_TRUE(spWriteAutoStartEntry("SIP SoftPhone", "/usr/bin/softphone"));
    EXPECT_TRUE(spRemoveAutoStartEntry("SIP SoftPhone"));
    EXPECT_FALSE(wxFileName::Exists(m_config + "autostart/SIP SoftPhone.desktop"));

    // Something the user put there that is not a file stays, and no entry can be written.
    const wxString folder = m_config + "autostart/SIP SoftPhone.desktop";
    // A directory at the entry's path makes removal report false and leave it in place; writing
    // also fails rather than replacing it.
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL));
    EXPECT_FALSE(spRemoveAutoStartEntry("SIP SoftPhone"));
    EXPECT_FALSE(spWriteAutoStartEntry("SIP SoftPhone", "/usr/bin/softphone"));
    EXPECT_TRUE(wxFileName::DirExists(folder));
}

TEST_F(AutoStartEntryTest, NamesThatCannotBeAFileNameWriteNothing)
{
    // Empty names, "..", and names with a slash yield no path, so both writing and removal fail
    // and no autostart folder is created.
    for (const char* name : {"", "..", "a/b", "../evil"})
    {
        EXPECT_TRUE(spAutoStartEntryPath(name).empty()) << name;
        EXPECT_FALSE(spWriteAutoStartEntry(name, "/usr/bin/softphone")) << name;
        EXPECT_FALSE(spRemoveAutoStartEntry(name)) << name;
    }
    EXPECT_FALSE(wxFileName::Exists(m_config + "autostart")) << "nothing created";
}
