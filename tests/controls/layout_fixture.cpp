// Pictures in memory and layouts from text for the layout tests.
#include "tests/controls/layout_fixture.h"

#include "controls/layout_loader.h"

#include <set>
#include <wx/bitmap.h>
#include <wx/fs_mem.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

// Fills all w × h pixels with the colour's red, green and blue.
wxImage spSolidImage(int w, int h, const wxColour& colour)
{
    wxImage image(w, h);
    image.SetRGB(wxRect(0, 0, w, h), colour.Red(), colour.Green(), colour.Blue());
    return image;
}

void spAddMemoryPicture(const wxString& name, const wxImage& image)
{
    // Names added so far in this process; the set is empty only before the first call, so the
    // memory handler is registered once.
    static std::set<wxString> added;
    if (added.empty())
        wxFileSystem::AddHandler(new wxMemoryFSHandler);
    // A name given again has its older file removed first, so the new picture is stored under it.
    if (!added.insert(name).second)
        wxMemoryFSHandler::RemoveFile(name);
    wxMemoryFSHandler::AddFile(name, image, wxBITMAP_TYPE_PNG);
}

bool spLoadLayoutText(const wxString& name, const wxString& body)
{
    // Wraps body in a resource root with the XRC namespace and version, so it reads as a whole
    // layout file.
    wxString text = "<?xml version=\"1.0\"?>\n<resource xmlns=\"http://www.wxwidgets.org/wxxrc\" "
                    "version=\"2.5.3.0\">\n" +
                    body + "\n</resource>";
    // Freed here only when parsing fails; otherwise it goes to spLoadLayoutDocument.
    auto doc = new wxXmlDocument;
    wxStringInputStream stream(text);
    if (!doc->Load(stream))
    {
        delete doc;
        return false;
    }
    // Unloading first makes a second load under one name replace the earlier document.
    wxXmlResource::Get()->Unload(name);
    return spLoadLayoutDocument(doc, name);
}

wxColour spPixel(const wxBitmap& bitmap, int x, int y)
{
    wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

void PrintTo(const wxColour& colour, std::ostream* out)
{
    *out << colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_str();
}

// Becomes the active log target and restores the previous one when destroyed, so captures must end
// in reverse order.
spLogCapture::spLogCapture() : m_previous(wxLog::SetActiveTarget(this)) {}

spLogCapture::~spLogCapture()
{
    wxLog::SetActiveTarget(m_previous);
}

bool spLogCapture::Holds(const wxString& text) const
{
    for (const wxString& message : m_messages)
        if (message.Contains(text))
            return true;
    return false;
}

// The level is ignored: messages of every level are kept.
void spLogCapture::DoLogTextAtLevel(wxLogLevel, const wxString& message)
{
    m_messages.Add(message);
}
