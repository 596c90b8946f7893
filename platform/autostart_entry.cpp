// The desktop's autostart entry: its text, and writing and removing it safely.
#include "platform/autostart_entry.h"

#include "platform/program_path.h"
#include "platform/xdg_paths.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool IsControl(wxUniChar c)
{
    return c < 0x20 || c == 0x7f;
}

// A value of type string: a backslash and the three white-space controls are escaped.
// Other control characters cannot be carried; answers false when one is met.
bool AppendStringChar(wxString& out, wxUniChar c)
{
    switch (static_cast<wxChar>(c))
    {
    case '\\':
        out += "\\\\";
        return true;
    case '\n':
        out += "\\n";
        return true;
    case '\t':
        out += "\\t";
        return true;
    case '\r':
        out += "\\r";
        return true;
    default:
        if (IsControl(c))
            return false;
        out += c;
        return true;
    }
}

// Loops because write may store fewer bytes than asked; a call interrupted by a signal is retried,
// and a return of 0 counts as failure so the loop cannot spin forever.
bool WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size())
    {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}
} // namespace

wxString spAutoStartExec(const wxString& program)
{
    if (!program.StartsWith("/"))
        return wxString();
    // The path is one quoted argument: inside the quotes '"', '`', '$' and '\' take a
    // backslash, and the string value's own escaping then doubles every backslash.
    wxString exec = "\"";
    for (wxUniChar c : program)
    {
        switch (static_cast<wxChar>(c))
        {
        case '"':
        case '`':
        case '$':
            // The quoting backslash is itself doubled by the string escaping, so "a$b" becomes
            // "a\\$b" inside the quotes in the file.
            exec += "\\\\";
            exec += c;
            break;
        case '\\':
            // Quoting turns one backslash into two, and the string escaping doubles each of them,
            // giving four in the file.
            exec += "\\\\\\\\";
            break;
        case '%':
            // "%" starts a field code everywhere in the value.
            exec += "%%";
            break;
        default:
            // Tab, line feed and carriage return come out as \t, \n and \r; any other control
            // character empties the whole Exec value.
            if (!AppendStringChar(exec, c))
                return wxString();
        }
    }
    return exec + "\" -auto";
}

wxString spAutoStartEntryText(const wxString& app_name, const wxString& program)
{
    const wxString exec = spAutoStartExec(program);
    if (exec.empty())
        return wxString();
    wxString name;
    // The name is escaped like a string value but not quoted; a control character in it empties
    // the whole entry.
    for (wxUniChar c : app_name)
        if (!AppendStringChar(name, c))
            return wxString();
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n";
}

wxString spProgramPath()
{
    return wxString::FromUTF8(spExecutablePath());
}

wxString spAutoStartEntryPath(const wxString& app_name)
{
    if (!spIsSafeFileNameComponent(app_name))
        return wxString();
    return spUserConfigHome() + "autostart/" + app_name + ".desktop";
}

bool spWriteAutoStartEntry(const wxString& app_name, const wxString& program)
{
    const wxString path = spAutoStartEntryPath(app_name);
    const wxString text = spAutoStartEntryText(app_name, program);
    if (path.empty() || text.empty())
        return false;
    const std::string target(path.utf8_str());
    // The path always holds a '/', since it ends in "autostart/<name>.desktop".
    const std::string dir = target.substr(0, target.rfind('/'));
    if (!spMakeDirs(wxString::FromUTF8(dir.c_str())))
        return false;

    // The temporary file sits in the same folder, so the rename stays on one file system and
    // replaces the old entry in a single step.
    std::string temp = dir + "/.autostart-XXXXXX";
    const int fd = mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0)
        return false;
    const std::string data(text.utf8_str());
    // mkostemp creates the file with mode 0600, hence the fchmod; fsync puts the contents on disk
    // before the rename makes them visible.
    bool ok = WriteAll(fd, data) && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
    // close comes first, so it runs even when an earlier step failed.
    ok = close(fd) == 0 && ok;
    if (ok && rename(temp.c_str(), target.c_str()) == 0)
        return true;
    unlink(temp.c_str());
    return false;
}

bool spRemoveAutoStartEntry(const wxString& app_name)
{
    const wxString path = spAutoStartEntryPath(app_name);
    if (path.empty())
        return false;
    const std::string target(path.utf8_str());
    struct stat st;
    // lstat looks at a link itself, so a link is removed rather than its target; nothing there
    // counts as success.
    if (lstat(target.c_str(), &st) != 0)
        return errno == ENOENT;
    if (S_ISDIR(st.st_mode))
        return false;
    // ENOENT here means the entry vanished after lstat, which still leaves no entry.
    return unlink(target.c_str()) == 0 || errno == ENOENT;
}

bool spAutoStartEntryPresent(const wxString& app_name)
{
    const wxString path = spAutoStartEntryPath(app_name);
    struct stat st;
    // stat follows links, so a link to a regular file counts as present.
    return !path.empty() && stat(path.utf8_str(), &st) == 0 && S_ISREG(st.st_mode);
}
