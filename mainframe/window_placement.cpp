// Window placement over the displays the toolkit knows.
#include "mainframe/window_placement.h"

#include "mainframe/placement_rules.h"

#include "app/settings_table.h"
#include "app/trace_logger.h"

#include <wx/display.h>
#include <wx/toplevel.h>

namespace
{
std::vector<wxRect> WorkAreas()
{
    std::vector<wxRect> areas;
    unsigned count = wxDisplay::GetCount();
    for (unsigned i = 0; i < count; ++i)
    {
        wxDisplay display(i);
        if (!display.IsOk())
            continue;
        wxRect area = display.GetClientArea();
        if (display.IsPrimary())
            areas.insert(areas.begin(), area);
        else
            areas.push_back(area);
    }
    return areas;
}
} // namespace

bool spPlaceWindow(wxTopLevelWindow* window, int x, int y)
{
    std::vector<wxRect> areas = WorkAreas();
    if (areas.empty())
        return false;
    wxRect placed = spClampToDisplays(wxRect(wxPoint(x, y), window->GetSize()), areas);
    window->Move(placed.GetPosition());
    return true;
}

bool spGetWindowRect(wxTopLevelWindow* window, wxRect* rect)
{
    *rect = window->GetRect();
    return rect->width > 0 && rect->height > 0;
}

void spShowHiddenWindow(wxTopLevelWindow* window)
{
    if (window->IsShown())
        window->Hide();
    window->Show();
}

void spRestoreSavedPosition(wxTopLevelWindow* window, const spSavedPosition& saved)
{
    int x = -1, y = -1;
    spTheSettingsTable.ReadInt(saved.x_id, &x);
    spTheSettingsTable.ReadInt(saved.y_id, &y);
    if (x == -1 && y == -1)
    {
        window->CentreOnScreen(wxBOTH);
        return;
    }
    wxSize size = window->GetSize();
    if (spPlaceWindow(window, x, y))
    {
        wxPoint at = window->GetPosition();
        spTheTraceLogger.Print(TRACE_APP, 1, saved.restored_line, at.x, at.y, size.x, size.y);
    }
    else
    {
        spTheTraceLogger.Print(TRACE_APP, 1, "%s", saved.failed_line);
    }
}

void spStoreSavedPosition(wxTopLevelWindow* window, const spSavedPosition& saved)
{
    wxRect rect;
    if (!spGetWindowRect(window, &rect))
        return;
    spTheSettingsTable.WriteInt(saved.x_id, rect.x);
    spTheSettingsTable.WriteInt(saved.y_id, rect.y);
    spTheSettingsTable.WriteInt(saved.w_id, rect.width);
    spTheSettingsTable.WriteInt(saved.h_id, rect.height);
    spTheTraceLogger.Print(TRACE_APP, 1, saved.saved_line, rect.x, rect.y, rect.width, rect.height);
}
