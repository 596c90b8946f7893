// Lookup of a panel's background picture for the bitmap-drawn controls.
#include "controls/background_picture.h"

#include <wx/window.h>

const wxBitmap* spGetBackgroundPicture(const wxWindow* window)
{
    // A null window, or one that does not implement the source, gives null, and so does an invalid
    // picture.
    auto source = dynamic_cast<const spBackgroundPictureSource*>(window);
    if (!source || !source->GetBackgroundBitmap().IsOk())
        return nullptr;
    return &source->GetBackgroundBitmap();
}

wxBitmap spPictureUnder(const wxBitmap& picture, const wxRect& rect)
{
    wxRect whole(wxPoint(0, 0), picture.GetSize());
    // GetSubBitmap is called only for a non-empty rect that lies wholly inside the picture.
    if (rect.IsEmpty() || !whole.Contains(rect))
        return wxBitmap();
    return picture.GetSubBitmap(rect);
}
