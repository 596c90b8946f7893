// The words of a layout's font description and the choice of an installed face.
#pragma once

#include <wx/arrstr.h>
#include <wx/font.h>
#include <wx/string.h>

// "italic" and "slant"; anything else is the normal style. Words are compared exactly.
wxFontStyle spFontStyleFromName(const wxString& name);
// "bold" and "light"; anything else is the normal weight.
wxFontWeight spFontWeightFromName(const wxString& name);
// "decorative", "roman", "script", "swiss" and "modern"; anything else is the default family.
wxFontFamily spFontFamilyFromName(const wxString& name);

// The first of the comma-separated faces that is installed, compared without regard to case
// and spelled as installed; empty when none is.
wxString spPickInstalledFace(const wxString& faces, const wxArrayString& installed);

// The point sizes a layout may ask for, and the factors of the system font's size; others are
// refused (a negative size stops the toolkit, zero makes text vanish).
bool spIsUsableFontSize(double size);
bool spIsUsableFontScale(double factor);
