// URL opener seam: http, https and local files only, always opened on the GUI thread.
#include "app/url_opener.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/thread.h>
#include <wx/utils.h>

namespace
{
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

bool HasScheme(const wxString& url, const char* scheme)
{
    const wxString prefix = wxString(scheme) + "://";
    return url.Lower().StartsWith(prefix) && url.length() > prefix.length();
}
} // namespace

wxString spBrowserTarget(const wxString& url)
{
    for (wxUniChar c : url)
        if (c < 0x20 || c == 0x7f)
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
    if (wxThread::IsMain())
        return OpenOnGuiThread(target);
    if (!wxTheApp)
        return false;
    wxTheApp->CallAfter([target] { OpenOnGuiThread(target); });
    return true;
}

spUrlOpener spSetUrlOpener(spUrlOpener opener)
{
    spUrlOpener old = Opener();
    Opener() = std::move(opener);
    return old;
}
