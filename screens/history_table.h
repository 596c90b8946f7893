// The rows of the call-history table: six cells a record, under the six column titles.
#pragma once

#include <vector>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/weakref.h>

class wxScrolledWindow;
class wxSizer;
class wxStaticText;
class wxWindow;
class wxIdleEvent;

// A long list is not built whole: on a scrolling panel whose table is a flexible grid, only as
// many rows as the panel shows at once are made, and they show the records scrolled into view
// (empty rows stand in for the others, so that the scroll bar spans the whole list). A cell is
// named after its column and the key of the record it shows ("TIME_12"). GUI thread only.
class spHistoryTable
{
public:
    // panel holds grid, whose items so far are the column titles; the cells take font and
    // colour.
    spHistoryTable(wxWindow* panel, wxSizer* grid, const wxFont& font, const wxColour& colour);
    ~spHistoryTable();
    spHistoryTable(const spHistoryTable&) = delete;
    spHistoryTable& operator=(const spHistoryTable&) = delete;

    // Makes the rows of the records under these keys, in this order from the top; a key
    // without a record gets no row.
    void Fill(const std::vector<long>& keys);

private:
    using Row = std::vector<wxStaticText*>;

    size_t Capacity() const;
    void AddRow(size_t item_index, long key);
    void AddFiller(size_t item_index);
    void ShowRow(const Row& row, long key);
    void ShowFrom(size_t first);
    void SetFiller(size_t first_item, size_t rows);
    int Pitch() const;
    void GrowRowCount(size_t rows);
    void OnIdle(wxIdleEvent& event);

    wxWeakRef<wxWindow> m_panel;
    wxScrolledWindow* m_scrolled = nullptr; // the panel, when it scrolls and rows can be reused
    wxSizer* m_grid;
    wxFont m_font;
    wxColour m_colour;
    std::vector<long> m_keys; // the records' keys, top row first
    std::vector<Row> m_rows;  // the rows made
    size_t m_titles = 0;      // the grid's items before the rows: the titles
    size_t m_first = 0;       // the place in m_keys of the top row made
    bool m_reusing = false;   // rows stand for a window of the list, between two empty rows
};
