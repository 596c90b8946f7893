// Window placement over the displays the toolkit knows.
#include "mainframe/window_placement.h"

#include "mainframe/placement_rules.h"

#include "app/settings_table.h"
#include "app/trace_logger.h"
#include "platform/frame_corner.h"

#include <map>
#include <wx/display.h>
#include <wx/toplevel.h>

namespace
{
// The outer corner each placed window last had for certain: where it was put, or where the
// X server last showed its frame. The toolkit's own position cannot stand in for it: it is
// worked out from frame sizes the toolkit keeps for all windows of a kind, which the window
// manager's report on another window (a dialog it no longer frames reports none) overwrites,
// and until the manager has framed a window it is the corner asked for, not yet the frame's.
std::map<const wxWindow*, wxPoint> g_corners;

void OnPlacedWindowMoved(wxMoveEvent& event);
void OnPlacedWindowDestroyed(wxWindowDestroyEvent& event);

void KeepCorner(wxTopLevelWindow* window, const wxPoint& corner)
{
    if (g_corners.find(window) == g_corners.end())
    {
        window->Bind(wxEVT_MOVE, OnPlacedWindowMoved);
        window->Bind(wxEVT_DESTROY, OnPlacedWindowDestroyed);
    }
    g_corners[window] = corner;
}

// The corner the X server shows now, kept; else the one kept last; else the toolkit's.
wxPoint CurrentCorner(wxTopLevelWindow* window)
{
    wxPoint corner;
    if (spFramedCorner(window, &corner))
    {
        KeepCorner(window, corner);
        return corner;
    }
    auto kept = g_corners.find(window);
    return kept != g_corners.end() ? kept->second : window->GetPosition();
}

void OnPlacedWindowMoved(wxMoveEvent& event)
{
    event.Skip();
    if (auto window = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject()))
        CurrentCorner(window); // keeps the corner the X server shows
}

void OnPlacedWindowDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    if (event.GetEventObject() == event.GetWindow())
        g_corners.erase(event.GetWindow());
}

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
    KeepCorner(window, placed.GetPosition());
    return true;
}

bool spGetWindowRect(wxTopLevelWindow* window, wxRect* rect)
{
    *rect = wxRect(CurrentCorner(window), window->GetSize());
    return rect->width > 0 && rect->height > 0;
}

void spHideWindow(wxTopLevelWindow* window)
{
    wxPoint corner = CurrentCorner(window);
    window->Hide();
    // The toolkit asks for its own idea of the corner when it hides a window, which the next
    // showing would keep: the corner the frame had is asked for instead.
    window->Move(corner);
    KeepCorner(window, corner);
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
        KeepCorner(window, window->GetPosition());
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
