// Layout handler of the grid.
#include "controls/grid_xml_handler.h"

#include "controls/layout_font.h"

#include <wx/grid.h>
#include <wx/xml/xml.h>

wxIMPLEMENT_DYNAMIC_CLASS(spGridXmlHandler, wxXmlResourceHandler);

namespace
{
// Counts beyond this would fill memory with empty cells.
const long LARGEST_COUNT = 1000;
// Sizes in pixels beyond this would overflow the grid's sums of sizes.
const long LARGEST_SIZE = 10000;
} // namespace

// Row and column elements are claimed only while ReadEntries has set m_grid, so outside a grid's
// loading they are left to other handlers.
bool spGridXmlHandler::CanHandle(wxXmlNode* node)
{
    return IsOfClass(node, "wxGrid") ||
           (m_grid && (node->GetName() == "row" || node->GetName() == "col"));
}

// Anything else reaching here is a row or column entry, which changes the grid and makes no
// object.
wxObject* spGridXmlHandler::DoCreateResource()
{
    if (m_class == "wxGrid")
        return CreateGrid();
    ApplyEntry();
    return nullptr;
}

// A missing param reads as 0; a count below 0 or above 1000, such as -1 or 5000, is reported and
// becomes 0.
long spGridXmlHandler::GetCount(const wxString& param)
{
    long count = GetLong(param, 0);
    if (count >= 0 && count <= LARGEST_COUNT)
        return count;
    ReportParamError(param, "not a usable count; 0 taken");
    return 0;
}

// On failure *size is left as it was, so callers apply it only when true comes back.
bool spGridXmlHandler::GetPixels(const wxString& param, int* size)
{
    long value = GetLong(param, 0);
    if (value < 0 || value > LARGEST_SIZE)
    {
        ReportParamError(param, "not a usable size; left out");
        return false;
    }
    *size = static_cast<int>(value);
    return true;
}

wxObject* spGridXmlHandler::CreateGrid()
{
    // A grid among the entries of another grid would have no window to live in.
    if (!HasParentWindow())
        return nullptr;
    // The window name is always "panel"; the element's name gives only the identifier.
    wxGrid* grid = MakeInstance<wxGrid>();
    // wxWANTS_CHARS lets the grid receive keys such as Tab and Enter itself.
    grid->Create(m_parentAsWindow, GetID(), GetPosition(), GetSize(), wxWANTS_CHARS, "panel");
    // The counts are kept in members so that ApplyEntry can check each entry's index against them.
    m_rows = GetCount("rows");
    m_cols = GetCount("cols");
    // The cells exist before the options, colours and fonts are read, and entries come after the
    // default sizes, so an entry's size is set last.
    grid->CreateGrid(m_rows, m_cols, wxGrid::wxGridSelectCells);
    ReadOptions(grid);
    ReadColours(grid);
    ReadFonts(grid);
    ReadEntries(grid);
    SetupWindow(grid);
    return grid;
}

void spGridXmlHandler::ReadOptions(wxGrid* grid)
{
    // size is shared by the pixel options and applied only after GetPixels succeeds.
    int size = 0;
    if (HasParam("clabelsize") && GetPixels("clabelsize", &size))
        grid->SetColLabelSize(size);
    if (HasParam("rlabelsize") && GetPixels("rlabelsize", &size))
        grid->SetRowLabelSize(size);
    if (HasParam("editable"))
        grid->EnableEditing(GetBool("editable", false));
    if (HasParam("gridlines"))
        grid->EnableGridLines(GetBool("gridlines", false));
    if (HasParam("linecolour"))
        grid->SetGridLineColour(GetColour("linecolour"));
    if (HasParam("draggridsize"))
        grid->EnableDragGridSize(GetBool("draggridsize", false));
    // An unknown word leaves the cell selection set by CreateGrid.
    if (HasParam("selectionmode"))
    {
        wxString mode = GetText("selectionmode");
        if (mode == "rows")
            grid->SetSelectionMode(wxGrid::wxGridSelectRows);
        else if (mode == "columns")
            grid->SetSelectionMode(wxGrid::wxGridSelectColumns);
        else if (mode == "cells")
            grid->SetSelectionMode(wxGrid::wxGridSelectCells);
    }
    // Only an explicit false hides the highlight frame, for editable and read-only cells alike;
    // true or absence keeps the grid's own widths.
    if (HasParam("cellhighlight") && !GetBool("cellhighlight", false))
    {
        grid->SetCellHighlightPenWidth(0);
        grid->SetCellHighlightROPenWidth(0);
    }
    if (HasParam("defaultrowsize") && GetPixels("defaultrowsize", &size))
        grid->SetDefaultRowSize(size, false);
    if (HasParam("defaultcolsize") && GetPixels("defaultcolsize", &size))
        grid->SetDefaultColSize(size, false);
    if (HasParam("dragrow"))
        grid->EnableDragRowSize(GetBool("dragrow", false));
    if (HasParam("dragcol"))
        grid->EnableDragColSize(GetBool("dragcol", false));
}

void spGridXmlHandler::ReadColours(wxGrid* grid)
{
    if (HasParam("labelbgcolour"))
        grid->SetLabelBackgroundColour(GetColour("labelbgcolour"));
    if (HasParam("labeltextcolour"))
        grid->SetLabelTextColour(GetColour("labeltextcolour"));
    if (HasParam("defaultcellbgcolour"))
        grid->SetDefaultCellBackgroundColour(GetColour("defaultcellbgcolour"));
    if (HasParam("defaultcelltextcolour"))
        grid->SetDefaultCellTextColour(GetColour("defaultcelltextcolour"));
}

void spGridXmlHandler::ReadFonts(wxGrid* grid)
{
    // Problems from both fonts are gathered first and reported one by one afterwards.
    wxArrayString problems;
    if (wxXmlNode* node = GetParamNode("labelfont"))
        grid->SetLabelFont(spReadLayoutFont(node, problems));
    if (wxXmlNode* node = GetParamNode("defaultcellfont"))
        grid->SetDefaultCellFont(spReadLayoutFont(node, problems));
    for (const wxString& problem : problems)
        ReportError(problem);
}

void spGridXmlHandler::ReadEntries(wxGrid* grid)
{
    // The outer value is restored afterwards, so m_grid is null again once the entries are read
    // and later row or column elements are not taken for entries.
    wxGrid* outer = m_grid;
    m_grid = grid;
    // Without a container there is nothing to read: the grid's own elements are no entries.
    if (wxXmlNode* rows = GetParamNode("row"))
        CreateChildrenPrivately(nullptr, rows);
    if (wxXmlNode* cols = GetParamNode("col"))
        CreateChildrenPrivately(nullptr, cols);
    m_grid = outer;
}

void spGridXmlHandler::ApplyEntry()
{
    const bool is_row = m_node->GetName() == "row";
    long index = GetLong("index", 0);
    wxString label = GetText("label");
    // A missing index reads as 0; with 3 rows, indices 0 to 2 pass and 3 is reported.
    if (index < 0 || index >= (is_row ? m_rows : m_cols))
    {
        ReportParamError("index", "names no row or column of the grid; left out");
        return;
    }
    int size = 0;
    // -1 marks a rejected labelsize so the current size is kept; without labelsize, size stays 0
    // and is applied as such.
    if (HasParam("labelsize") && !GetPixels("labelsize", &size))
        size = -1;
    // The index is below a count of at most 1000, so it fits an int.
    const int at = static_cast<int>(index);
    if (is_row)
    {
        // Rows and columns smaller than the grid's least acceptable size are asked for on
        // purpose: the least acceptable size comes down to them.
        if (size > 0 && size < m_grid->GetRowMinimalAcceptableHeight())
            m_grid->SetRowMinimalAcceptableHeight(size);
        if (size >= 0)
            m_grid->SetRowSize(at, size);
        // The label is set in every case, as an empty text when the entry has none.
        m_grid->SetRowLabelValue(at, label);
    }
    else
    {
        if (size > 0 && size < m_grid->GetColMinimalAcceptableWidth())
            m_grid->SetColMinimalAcceptableWidth(size);
        if (size >= 0)
            m_grid->SetColSize(at, size);
        m_grid->SetColLabelValue(at, label);
    }
}
