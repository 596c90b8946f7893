// URL opener seam: http, https and local files only, always opened on the GUI thread.
#include "app/url_opener.h"

#include "app/gui_thread.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/thread.h>
#include <wx/utils.h>

namespace
{
bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

spUrlOpener& Opener()
{
    static spUrlOpener opener;
    return opener;
}

bool OpenOnGuiThread(const wxString& target)
{
    if (Opener())
        return Opener()(target);
    return wxLaunchDefaultBrowser(target);
}

// A folder goes to the file manager; a test opener sees it as its file:// URL.
bool OpenFolderOnGuiThread(const wxString& dir)
{
    if (Opener())
        return Opener()(wxFileName::FileNameToURL(wxFileName::DirName(dir)));
    return wxLaunchDefaultApplication(dir);
}

// Runs open at once on the GUI thread; from another thread it is posted there and the answer
// is that the target was accepted.
bool OpenOrPost(const wxString& target, bool (*open)(const wxString&))
{
    if (wxThread::IsMain())
        return open(target);
    return spRunOnGuiThread([target, open] { open(target); });
}

bool HasControlCharacter(const wxString& text)
{
    for (wxUniChar c : text)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}

bool HasScheme(const wxString& url, const char* scheme)
{
    const wxString prefix = wxString(scheme) + "://";
    return url.Lower().StartsWith(prefix) && url.length() > prefix.length();
}
} // namespace

wxString spBrowserTarget(const wxString& url)
{
    if (HasControlCharacter(url))
        return wxString();
    if (HasScheme(url, "http") || HasScheme(url, "https"))
        return url;
    wxString path = url;
    if (HasScheme(url, "file"))
    {
        path = wxFileName::URLToFileName(url).GetFullPath();
    }
    if (!path.StartsWith("/") || !wxFileName::FileExists(path))
        return wxString();
    return wxFileName::FileNameToURL(wxFileName(path));
}

bool OpenUrlInBrowser(wxWindow* /*owner*/, const wxString& url)
{
    const wxString target = spBrowserTarget(url);
    if (target.empty())
        return false;
    return OpenOrPost(target, &OpenOnGuiThread);
}

bool spOpenFolder(wxWindow* /*owner*/, const wxString& dir)
{
    if (HasControlCharacter(dir) || !dir.StartsWith("/") || !wxFileName::DirExists(dir))
        return false;
    return OpenOrPost(dir, &OpenFolderOnGuiThread);
}

spUrlOpener spSetUrlOpener(spUrlOpener opener)
{
    spUrlOpener old = Opener();
    Opener() = std::move(opener);
    return old;
}

wxString spPercentEncode(const wxString& text)
{
    static const char HEX[] = "0123456789ABCDEF";
    const wxScopedCharBuffer utf8 = text.utf8_str();
    wxString encoded;
    for (size_t i = 0; i < utf8.length(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(utf8.data()[i]);
        if (IsUnreserved(c))
            encoded += static_cast<char>(c);
        else
            encoded << '%' << HEX[c >> 4] << HEX[c & 0x0f];
    }
    return encoded;
}
