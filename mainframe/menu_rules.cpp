// The main window's menu rules.
#include "mainframe/menu_rules.h"

#include "app/checked_format.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <wx/filename.h>

namespace
{
// A folder as the path of a file: URL: each of its parts encoded, the separators kept.
wxString UrlPath(const wxString& dir)
{
    wxString path;
    for (const wxString& part : wxSplit(dir, '/', '\0'))
        path += spPercentEncode(part) + "/";
    path.RemoveLast();
    return path;
}

// The path with every symbolic link and ".." resolved; empty when it does not exist.
std::string RealPath(const wxString& path)
{
    char resolved[PATH_MAX];
    return realpath(path.utf8_str(), resolved) ? std::string(resolved) : std::string();
}

bool IsInside(const std::string& file, const wxString& folder)
{
    std::string dir = RealPath(folder);
    if (dir.empty())
        return false;
    if (dir.back() != '/')
        dir += '/';
    return file.compare(0, dir.size(), dir) == 0;
}
} // namespace

bool spIsWebAddress(const wxString& address)
{
    const wxString lower = address.Lower();
    for (const char* scheme : {"http://", "https://"})
        if (lower.StartsWith(scheme) && lower.length() > strlen(scheme))
            return true;
    return false;
}

wxString spVendorAddress(const wxString& format, const wxString& language, const wxString& os_code,
                         const wxString& version)
{
    return spFormat(format, spPercentEncode(language), os_code, version);
}

wxString spAccountAddress(const wxString& format, const wxString& username,
                          const wxString& password)
{
    return spFormat(format, spPercentEncode(username), spPercentEncode(password));
}

wxString spOwnPageFile(const wxString& format, const wxString& app_dir,
                       const std::vector<wxString>& folders)
{
    const bool url = format.Lower().StartsWith("file:");
    const wxString filled = spFormat(format, url ? UrlPath(app_dir) : app_dir);
    // The scheme in the one spelling the toolkit reads.
    const wxString path =
        url ? wxFileName::URLToFileName("file:" + filled.Mid(5)).GetFullPath() : filled;
    if (!path.StartsWith("/"))
        return wxString();
    const std::string file = RealPath(path);
    struct stat st;
    if (file.empty() || stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return wxString();
    for (const wxString& folder : folders)
        if (IsInside(file, folder))
            return wxString::FromUTF8(file.c_str());
    return wxString();
}
