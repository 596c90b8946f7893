// Layout files into the loader, with what the toolkit would stop on mended first.
#include "controls/layout_loader.h"

#include "controls/font_rules.h"

#include <memory>
#include <wx/filesys.h>
#include <wx/fontmap.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/arrstr.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

namespace
{
bool IsKnownCharset(const wxString& charset)
{
    return !charset.empty() &&
           wxFontMapper::Get()->CharsetToEncoding(charset, false) != wxFONTENCODING_SYSTEM;
}

bool IsNumberWhere(const wxString& text, bool (*usable)(double))
{
    double number = 0;
    return text.ToCDouble(&number) && usable(number);
}

// Whether a window size ("w,h", each in pixels or with "d" in dialog units) has a side below
// -1, which the toolkit hands to GTK as it is.
bool IsNegativeSize(const wxString& text)
{
    for (wxString side : wxSplit(text, ','))
    {
        long value = 0;
        side.Trim(false).Trim(true);
        if (side.EndsWith("d"))
            side.RemoveLast();
        if (side.ToLong(&value) && value < -1)
            return true;
    }
    return false;
}

// Why element, a child of parent, must go; empty when it may stay. Only sizes and font
// encodings are checked, so every other element is let through on its name alone. Names are
// compared with wide literals: a narrow one is converted through the locale on each compare.
wxString Fault(const wxXmlNode* element, const wxXmlNode* parent)
{
    const wxString& name = element->GetName();
    const bool is_size = name == wxS("size");
    const bool is_scale = name == wxS("relativesize");
    const bool is_encoding = name == wxS("encoding");
    if (!is_size && !is_scale && !is_encoding)
        return wxString();
    const wxString text = element->GetNodeContent();
    if (is_encoding && !IsKnownCharset(text))
        return wxString::Format("unknown font encoding \"%s\"", text);
    const wxString& parent_name = parent->GetName();
    const bool in_window =
        parent_name == wxS("object") && parent->GetAttribute(wxS("class")) != wxS("wxFont");
    if (in_window && is_size && IsNegativeSize(text))
        return wxString::Format("window size \"%s\" is negative", text);
    const bool in_font = parent_name == wxS("font") || parent_name == wxS("ownfont");
    if (in_font && is_size && !IsNumberWhere(text, spIsUsableFontSize))
        return wxString::Format("font size \"%s\" is not usable", text);
    if (in_font && is_scale && !IsNumberWhere(text, spIsUsableFontScale))
        return wxString::Format("relative font size \"%s\" is not usable", text);
    return wxString();
}

// Parses the layout in stream and loads it under location.
bool LoadLayoutStream(wxInputStream& stream, const wxString& location)
{
    auto document = std::make_unique<wxXmlDocument>();
    if (!document->Load(stream))
        return false;
    return spLoadLayoutDocument(document.release(), location);
}
} // namespace

// Why the "subclass" of an object element must go: a class that is no kind of the element's
// class, which the toolkit's handlers would take for one. Empty when it may stay.
wxString SubclassFault(const wxXmlNode* element)
{
    const wxString subclass = element->GetAttribute(wxS("subclass"));
    const wxString kind = element->GetAttribute(wxS("class"));
    const wxClassInfo* sub = wxClassInfo::FindClass(subclass);
    const wxClassInfo* base = wxClassInfo::FindClass(kind);
    if (!sub || !base || sub->IsKindOf(base))
        return wxString();
    return wxString::Format("\"%s\" is no %s", subclass, kind);
}

wxArrayString spMendLayout(wxXmlNode* root)
{
    wxArrayString mended;
    if (root->GetName() == wxS("object") && root->HasAttribute(wxS("subclass")))
    {
        const wxString fault = SubclassFault(root);
        if (!fault.empty())
        {
            mended.Add(
                wxString::Format("line %d: %s, subclass left out", root->GetLineNumber(), fault));
            root->DeleteAttribute(wxS("subclass"));
        }
    }
    wxXmlNode* child = root->GetChildren();
    while (child)
    {
        wxXmlNode* next = child->GetNext();
        if (child->GetType() == wxXML_ELEMENT_NODE)
        {
            const wxString fault = Fault(child, root);
            if (!fault.empty())
            {
                mended.Add(
                    wxString::Format("line %d: %s, left out", child->GetLineNumber(), fault));
                root->RemoveChild(child);
                delete child;
            }
            else
            {
                for (const wxString& below : spMendLayout(child))
                    mended.Add(below);
            }
        }
        child = next;
    }
    return mended;
}

bool spLoadLayoutDocument(wxXmlDocument* document, const wxString& name)
{
    if (document->IsOk())
        for (const wxString& line : spMendLayout(document->GetRoot()))
            wxLogWarning("Layout %s, %s.", name, line);
    return wxXmlResource::Get()->LoadDocument(document, name);
}

bool spLoadLayoutBytes(const std::string& bytes, const wxString& path)
{
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    return LoadLayoutStream(stream, wxFileSystem::FileNameToURL(wxFileName(path)));
}

bool spLoadLayoutFile(const wxString& path)
{
    const wxString location = wxFileSystem::FileNameToURL(wxFileName(path));
    wxFileSystem files;
    std::unique_ptr<wxFSFile> file(files.OpenFile(location));
    return file && LoadLayoutStream(*file->GetStream(), location);
}
