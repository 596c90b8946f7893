// Layout handler of "wxGrid" elements and of their row and column entries.
#pragma once

#include "controls/xml_handler_base.h"

class wxGrid;

// A grid of "rows" × "cols" cells with its labels, colours, fonts and sizes (see the .cpp for
// the elements), then the entries of its first "row" and its first "col" element: each names a
// row or column by "index" and gives its size ("labelsize", default 0) and its "label". The
// toolkit has a grid handler of its own; this one stands in its place.
class spGridXmlHandler : public spXmlHandler<wxXmlResourceHandler>
{
public:
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

private:
    wxObject* CreateGrid();
    void ReadOptions(wxGrid* grid);
    void ReadColours(wxGrid* grid);
    void ReadFonts(wxGrid* grid);
    void ReadEntries(wxGrid* grid);
    void ApplyEntry();
    long GetCount(const wxString& param);
    // A size in pixels from param into size; false (reported) when it is not usable.
    bool GetPixels(const wxString& param, int* size);

    // The grid whose entries are being read (set only meanwhile), and the counts of the grid
    // created last.
    wxGrid* m_grid = nullptr;
    long m_rows = 0;
    long m_cols = 0;

    wxDECLARE_DYNAMIC_CLASS(spGridXmlHandler);
};
