// The program's window icons, read from their file once per run.
#include "mainframe/app_icons.h"

#include "app/global_settings.h"

const wxIconBundle& spAppIcons()
{
    // Both top-level windows show the same icons: decoding every size of the file is not
    // cheap, so the pictures are read the first time and shared after that.
    static const wxIconBundle icons(spGlobalSettings::GetInstance()->Get("APP_ICON_FILENAME"),
                                    wxBITMAP_TYPE_ICO);
    return icons;
}
