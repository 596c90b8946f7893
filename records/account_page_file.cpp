// The account page's file.
#include "records/account_page_file.h"

#include "app/global_settings.h"

#include <wx/filefn.h>
#include <wx/filename.h>

wxString spAccountPageFile()
{
    const wxString& dir = spGlobalSettings::GetInstance()->m_data_dir;
    // An empty or relative data folder gives no path, so the page is never written or deleted
    // relative to the working directory.
    if (dir.empty() || !wxFileName(dir).IsAbsolute())
        return wxString();
    return dir + "index.htm";
}

void spRemoveAccountPageFile()
{
    wxString file = spAccountPageFile();
    if (!file.empty() && wxFileName::FileExists(file))
        wxRemoveFile(file);
}
