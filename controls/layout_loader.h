// Loading of layout files into the process-wide loader, mended so that nothing in them stops it.
#pragma once

#include <string>
#include <wx/arrstr.h>

class wxXmlDocument;
class wxXmlNode;

// Loads the layout file at path (a file name or a file-system location); false when it cannot
// be read or is no layout.
bool spLoadLayoutFile(const wxString& path);

// Loads the layout file at path from its bytes, already read; relative picture names are taken
// from path's folder.
bool spLoadLayoutBytes(const std::string& bytes, const wxString& path);

// Loads a parsed layout under name (the document's location: relative picture names are taken
// from there); takes the document.
bool spLoadLayoutDocument(wxXmlDocument* document, const wxString& name);

// Takes out of the layout below root what the toolkit's own readers would stop on while the
// layout loads: an "encoding" whose charset is unknown (it would ask the user in a dialog) or
// empty (it would assert on a font taken from the parent or the system), a
// window font's "size" or "relativesize" that is no usable size (it would assert), and a
// window's "size" with a side below -1 (GTK refuses it), and a "subclass" that is no kind of
// its element's class (the handlers would take it for one). Answers one line for each piece
// taken out; the windows and fonts keep their defaults there.
wxArrayString spMendLayout(wxXmlNode* root);
