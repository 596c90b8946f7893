// Label shortening and placement of the clickable text.
#include "controls/clickable_text_rules.h"

namespace
{
const wxString ELLIPSIS = "...";
}

spFittedLabel spFitLabel(const wxString& label, int width, const spTextMeasure& measure)
{
    // The label is measured once and first taken as whole, fitting and uncut; only a label wider
    // than width goes on.
    spFittedLabel fitted{label, measure(label), true, false};
    if (fitted.extent.x <= width)
        return fitted;
    fitted.fits = false;
    const size_t length = label.length();
    // A single character stays as it is, marked as not fitting but not cut.
    if (length < 2)
        return fitted;
    fitted.cut = true;
    if (length < 4)
    {
        fitted.text = label.Left(1) + ELLIPSIS;
        fitted.extent = measure(fitted.text);
        return fitted;
    }
    // Starting at length - 3 keeps the text no longer than the label in characters; each miss
    // drops one more, e.g. an 11-character label tries 8, 7, ... down to 1.
    for (size_t n = length - 3; n >= 1; --n)
    {
        fitted.text = label.Left(n) + ELLIPSIS;
        fitted.extent = measure(fitted.text);
        if (fitted.extent.x <= width || n == 1)
            break;
    }
    return fitted;
}

wxPoint spLabelOrigin(const spFittedLabel& fitted, const wxSize& size, long style)
{
    wxPoint origin(0, 0);
    if (fitted.fits)
    {
        if (style & wxALIGN_RIGHT)
            origin.x = size.x - fitted.extent.x;
        else if (style & (wxALIGN_CENTRE_HORIZONTAL | wxALIGN_CENTRE_VERTICAL))
            origin.x = (size.x - fitted.extent.x) / 2;
    }
    // E.g. height 20 and text 13 give y = 3.
    if (size.y > fitted.extent.y)
        origin.y = (size.y - fitted.extent.y) / 2;
    return origin;
}
