// XDG folders and safe folder creation.
#include "platform/xdg_paths.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
wxString HomeDir()
{
    const char* home = getenv("HOME");
    // An unset or empty HOME falls back to "/tmp", so every folder built from it is still an
    // absolute path.
    return home && *home ? wxString::FromUTF8(home) : wxString("/tmp");
}

wxString WithSlash(wxString dir)
{
    // At most one slash is added, so callers can join names directly: "/home/u/.config" becomes
    // "/home/u/.config/".
    if (!dir.EndsWith("/"))
        dir += "/";
    return dir;
}

wxString XdgDir(const char* var, const char* fallback_below_home)
{
    const char* value = getenv(var);
    // The XDG Base Directory rules: a relative path in these variables is invalid and ignored.
    if (value && value[0] == '/')
        return WithSlash(wxString::FromUTF8(value));
    return WithSlash(HomeDir() + "/" + fallback_below_home);
}
} // namespace

bool spIsSafeFileNameComponent(const wxString& name)
{
    if (name.empty() || name == "." || name.Contains("..") || name.Contains("/") ||
        name.Contains("\\"))
        return false;
    for (wxUniChar c : name)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

wxString spUserDataDir(const wxString& app_name)
{
    return XdgDir("XDG_DATA_HOME", ".local/share") + app_name + "/";
}

wxString spUserConfigHome()
{
    return XdgDir("XDG_CONFIG_HOME", ".config");
}

wxString spUserRuntimeDir()
{
    const char* value = getenv("XDG_RUNTIME_DIR");
    struct stat st;
    // The runtime folder is used only when it is an existing directory owned by this user with no
    // group or other permission bits. Mode 0700 passes and 0750 fails, and any failure gives an
    // empty string.
    if (!value || value[0] != '/' || stat(value, &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != getuid() || (st.st_mode & 077) != 0)
        return wxString();
    return WithSlash(wxString::FromUTF8(value));
}

bool spMakeDirs(const wxString& dir)
{
    std::string path(dir.utf8_str());
    // Trailing slashes are dropped, but a lone "/" is kept, so "/a/b//" becomes "/a/b".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty())
        return false;
    // Each prefix that ends before a slash is made in turn, and then the whole path. For "/a/b"
    // that is "/a" and then "/a/b". Starting at 1 skips the empty prefix before the leading slash.
    for (size_t pos = 1; pos <= path.size(); ++pos)
    {
        if (pos != path.size() && path[pos] != '/')
            continue;
        std::string part = path.substr(0, pos);
        // EEXIST is let through, so folders that already exist keep their mode. The final stat
        // decides the result, because an existing file that is not a folder also gives EEXIST.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool spMakePrivateDir(const wxString& dir)
{
    if (!spMakeDirs(dir))
        return false;
    // This runs after creation because mkdir leaves an existing folder's mode unchanged.
    chmod(dir.utf8_str(), 0700);
    return true;
}
