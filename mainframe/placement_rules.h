// Where a saved window rectangle may go: onto a connected display.
#pragma once

#include <vector>
#include <wx/gdicmn.h>

// The rectangle moved, keeping its size, so that it lies on one of the displays (their work
// areas, the primary first): unchanged when it lies wholly on one; otherwise onto the display
// it overlaps most, or the first when it overlaps none. A rectangle larger than the display
// keeps its top-left corner on it. With no display the rectangle is unchanged.
wxRect spClampToDisplays(const wxRect& rect, const std::vector<wxRect>& displays);
