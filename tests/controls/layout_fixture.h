// Helpers of the layout tests: pictures in a memory file system, layouts from text.
#pragma once

#include <ostream>
#include <wx/colour.h>
#include <wx/log.h>
#include <wx/image.h>
#include <wx/string.h>

// A w × h image of one colour.
wxImage spSolidImage(int w, int h, const wxColour& colour);

// Puts image as a PNG file into the memory file system; a layout names it "memory:<name>".
void spAddMemoryPicture(const wxString& name, const wxImage& image);

// Loads the objects in body (the inside of a <resource> element) into the process-wide loader
// under name, as the program loads its layout file, replacing an earlier document of that
// name; false when the text is not XML.
bool spLoadLayoutText(const wxString& name, const wxString& body);

// The colour of a bitmap's pixel.
wxColour spPixel(const wxBitmap& bitmap, int x, int y);

// Colours in test messages as "#RRGGBB".
void PrintTo(const wxColour& colour, std::ostream* out);

// While alive, collects what is logged (the layout loader's complaints among it).
class spLogCapture : public wxLog
{
public:
    spLogCapture();
    ~spLogCapture() override;
    // Whether a message holding text was logged.
    bool Holds(const wxString& text) const;

    wxArrayString m_messages;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& message) override;

private:
    wxLog* m_previous;
};
