// Fonts of the layout file.
#include "controls/layout_font.h"

#include "controls/font_rules.h"

#include <wx/fontenum.h>
#include <wx/fontmap.h>
#include <wx/xml/xml.h>

namespace
{
// Used when "size" is absent or rejected.
const long DEFAULT_FONT_SIZE = 12;

// The text of element's first child named name; present tells whether there is one.
wxString ChildText(const wxXmlNode* element, const char* name, bool* present = nullptr)
{
    // Only direct element children count; text, comments and deeper elements are passed over.
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != name)
            continue;
        if (present)
            *present = true;
        return child->GetNodeContent();
    }
    if (present)
        *present = false;
    return wxString();
}

// A present but unusable size, such as "abc", "12.5", "0", "" or "1500", is reported and replaced
// by 12; an absent one gives 12 silently.
int ReadSize(const wxXmlNode* element, wxArrayString& problems)
{
    bool present = false;
    wxString text = ChildText(element, "size", &present);
    long size = DEFAULT_FONT_SIZE;
    if (present && !(text.ToLong(&size) && spIsUsableFontSize(size)))
    {
        problems.Add(wxString::Format("font size \"%s\" is not usable", text));
        size = DEFAULT_FONT_SIZE;
    }
    // The size is at most 1000 here, so the cast keeps it.
    return static_cast<int>(size);
}

wxFontEncoding ReadEncoding(const wxXmlNode* element, wxArrayString& problems)
{
    // An absent and an empty "encoding" both give the default encoding.
    wxString charset = ChildText(element, "encoding");
    if (charset.empty())
        return wxFONTENCODING_DEFAULT;
    // Never interactive: an unknown name must not stop the loading with a question.
    wxFontEncoding encoding = wxFontMapper::Get()->CharsetToEncoding(charset, false);
    // The mapper's wxFONTENCODING_SYSTEM answer is taken as an unknown name, reported, and
    // replaced by the default.
    if (encoding == wxFONTENCODING_SYSTEM)
    {
        problems.Add(wxString::Format("unknown font encoding \"%s\"", charset));
        return wxFONTENCODING_DEFAULT;
    }
    return encoding;
}

// Without "face" the face is left empty for wxFont to choose; a list with nothing installed is
// reported and also leaves it empty.
wxString ReadFace(const wxXmlNode* element, wxArrayString& problems)
{
    bool present = false;
    wxString faces = ChildText(element, "face", &present);
    if (!present)
        return wxString();
    wxString face = spPickInstalledFace(faces, wxFontEnumerator::GetFacenames());
    if (face.empty())
        problems.Add(wxString::Format("no installed font face among \"%s\"", faces));
    return face;
}
} // namespace

// Missing words read as empty and fall back to the normal style and weight and the default family;
// only "1" underlines. Problems are added in the order size, encoding, face.
wxFont spReadLayoutFont(const wxXmlNode* element, wxArrayString& problems)
{
    int size = ReadSize(element, problems);
    wxFontStyle style = spFontStyleFromName(ChildText(element, "style"));
    wxFontWeight weight = spFontWeightFromName(ChildText(element, "weight"));
    wxFontFamily family = spFontFamilyFromName(ChildText(element, "family"));
    bool underlined = ChildText(element, "underlined") == "1";
    wxFontEncoding encoding = ReadEncoding(element, problems);
    wxString face = ReadFace(element, problems);
    return wxFont(size, family, style, weight, underlined, face, encoding);
}
