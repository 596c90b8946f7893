// The background picture a skinned panel lends to the bitmap-drawn controls on it.
#pragma once

#include <wx/bitmap.h>

class wxWindow;

// Implemented by a panel that draws a picture behind its children. Bitmap-drawn controls
// paint the patch of that picture under themselves, so that their transparent parts blend
// with the skin. The picture lies at the panel's origin.
class spBackgroundPictureSource
{
public:
    virtual const wxBitmap& GetBackgroundBitmap() const = 0;

protected:
    ~spBackgroundPictureSource() = default;
};

// The valid background picture of window (a panel), or null when it has none.
const wxBitmap* spGetBackgroundPicture(const wxWindow* window);

// The patch of picture under rect (in the picture's coordinates); invalid when rect does
// not lie wholly inside the picture.
wxBitmap spPictureUnder(const wxBitmap& picture, const wxRect& rect);
