// Pictures of the layout decoded once and shared by every control that shows them.
#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

// Pictures by their file-system location. A picture stays shared while some control holds it;
// one that nothing holds any more is decoded again when it is next asked for.
class spPictureCache
{
public:
    // The picture at location; invalid when it cannot be read.
    static wxBitmap Picture(const wxString& location);
    // How many pictures were decoded in this run.
    static int GetDecodeCount();
};
