// Font words of the layout and the choice of an installed face.
#include "controls/font_rules.h"

#include <wx/tokenzr.h>

namespace
{
// Larger point sizes are a slip of the pen; the text system would try to render them.
const double LARGEST_FONT_SIZE = 1000;
const double LARGEST_FONT_SCALE = 100;
} // namespace

// "Italic" with a capital, or any other spelling, gives the normal style.
wxFontStyle spFontStyleFromName(const wxString& name)
{
    if (name == "italic")
        return wxFONTSTYLE_ITALIC;
    if (name == "slant")
        return wxFONTSTYLE_SLANT;
    return wxFONTSTYLE_NORMAL;
}

wxFontWeight spFontWeightFromName(const wxString& name)
{
    if (name == "bold")
        return wxFONTWEIGHT_BOLD;
    if (name == "light")
        return wxFONTWEIGHT_LIGHT;
    return wxFONTWEIGHT_NORMAL;
}

// The first matching entry wins; an empty or unknown name gives wxFONTFAMILY_DEFAULT.
wxFontFamily spFontFamilyFromName(const wxString& name)
{
    static const struct
    {
        const char* name;
        wxFontFamily family;
    } FAMILIES[] = {
        {"decorative", wxFONTFAMILY_DECORATIVE}, {"roman", wxFONTFAMILY_ROMAN},
        {"script", wxFONTFAMILY_SCRIPT},         {"swiss", wxFONTFAMILY_SWISS},
        {"modern", wxFONTFAMILY_MODERN},
    };
    for (const auto& entry : FAMILIES)
        if (name == entry.name)
            return entry.family;
    return wxFONTFAMILY_DEFAULT;
}

// The order of faces decides, not the order of installed: "B,A" with both installed gives B,
// spelled as installed.
wxString spPickInstalledFace(const wxString& faces, const wxArrayString& installed)
{
    wxStringTokenizer names(faces, ",");
    while (names.HasMoreTokens())
    {
        const wxString wanted = names.GetNextToken();
        // Each wanted face scans the whole installed list and stops at the first case-insensitive
        // match.
        for (const wxString& face : installed)
            if (face.CmpNoCase(wanted) == 0)
                return face;
    }
    return wxString();
}

// Zero and negative sizes fail, 1000 itself passes; a NaN fails both comparisons.
bool spIsUsableFontSize(double size)
{
    return size > 0 && size <= LARGEST_FONT_SIZE;
}

// 100 passes, 0 and negative factors fail.
bool spIsUsableFontScale(double factor)
{
    return factor > 0 && factor <= LARGEST_FONT_SCALE;
}
