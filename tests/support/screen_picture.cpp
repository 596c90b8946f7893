// Screen pictures through ImageMagick's import.
#include "tests/support/screen_picture.h"

#include "tests/support/test_support.h"

#include <cstdlib>
#include <wx/utils.h>
#include <wx/window.h>

wxImage spScreenPicture(const wxRect& rect)
{
    wxString file = spScratchDir() + "snapshot.png";
    // +repage drops the crop's page offset, so the saved PNG starts at its own origin; each call
    // overwrites the same file in the scratch folder.
    wxString command = wxString::Format("import -window root -crop %dx%d+%d+%d +repage png:%s",
                                        rect.width, rect.height, rect.x, rect.y, file);
    // A non-zero exit of import means no picture; a file that cannot be loaded below also gives an
    // invalid image.
    if (wxExecute(command, wxEXEC_SYNC | wxEXEC_NODISABLE) != 0)
        return wxImage();
    return wxImage(file, wxBITMAP_TYPE_PNG);
}

wxImage spScreenPicture(wxWindow* window)
{
    return spScreenPicture(window->GetScreenRect());
}

void spKeepPicture(const wxImage& image, const char* name)
{
    image.SaveFile(spScratchDir() + name, wxBITMAP_TYPE_PNG);
    if (const char* dir = getenv("SP_SCREENSHOT_DIR"))
        image.SaveFile(wxString::FromUTF8(dir) + "/" + name, wxBITMAP_TYPE_PNG);
}

wxColour spScreenColour(wxWindow* window, const wxPoint& at)
{
    wxImage image = spScreenPicture(window);
    if (!image.IsOk())
        return wxColour();
    // The point's place inside the picture: with the window's rectangle at 100,50 on the screen
    // and the point at 110,80 on the screen, the pixel read is 10,30.
    wxPoint p = window->ClientToScreen(at) - window->GetScreenRect().GetPosition();
    return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
}

bool spScreenShowsDarkText(wxWindow* control, int timeout_ms)
{
    // The darkest grey level (the mean of the three channels): an enabled control's text is
    // near black, a greyed one's lighter than this.
    const int dark = 100;
    return spPumpUntil(
        [control]
        {
            const wxImage image = spScreenPicture(control);
            if (!image.IsOk())
                return false;
            const unsigned char* rgb = image.GetData();
            // wxImage data is packed RGB, three bytes per pixel; a pixel counts as dark when its
            // channels sum below 300, so 90,100,95 (285) does and 100,100,100 does not.
            const long pixels = static_cast<long>(image.GetWidth()) * image.GetHeight();
            for (long i = 0; i < pixels; ++i)
                if (rgb[3 * i] + rgb[3 * i + 1] + rgb[3 * i + 2] < 3 * dark)
                    return true;
            return false;
        },
        timeout_ms);
}
