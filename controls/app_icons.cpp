// The program's window icons, read from their file once per run.
#include "controls/app_icons.h"

#include "app/global_settings.h"

#include <wx/filename.h>

namespace
{
wxIconBundle LoadIcons()
{
    // An edition without its icon file gets the toolkit's default icons, without a complaint.
    const wxString file = spGlobalSettings::GetInstance()->Get("APP_ICON_FILENAME");
    if (!wxFileName::FileExists(file))
        return wxIconBundle();
    return wxIconBundle(file, wxBITMAP_TYPE_ICO);
}
} // namespace

const wxIconBundle& spAppIcons()
{
    // Both top-level windows show the same icons: decoding every size of the file is not
    // cheap, so the pictures are read the first time and shared after that.
    static const wxIconBundle icons = LoadIcons();
    return icons;
}
