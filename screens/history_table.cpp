// The rows of the call-history table.
#include "screens/history_table.h"

#include "records/cdr_list_handler.h"

#include <algorithm>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
const int CELL_HEIGHT = 18;
const int CELL_FLAGS = wxFIXED_MINSIZE | wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM;
// A row that is too long for its cell ends in an ellipsis inside the cell.
const long CELL_STYLE = wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END;

const struct Column
{
    const char* name; // the cell's window name, with the record's key
    int width;
    wxString spCDR::*field;
} COLUMNS[] = {
    {"NUMBER_%ld", 60, &spCDR::m_number},      {"TIME_%ld", 120, &spCDR::m_time},
    {"LOCATION_%ld", 150, &spCDR::m_location}, {"PHONENUMBER_%ld", 160, &spCDR::m_tel_number},
    {"AMOUNT_%ld", 100, &spCDR::m_amount},     {"DURATION_%ld", 100, &spCDR::m_duration},
};
const size_t COLUMN_COUNT = sizeof(COLUMNS) / sizeof(COLUMNS[0]);
} // namespace

spHistoryTable::spHistoryTable(wxWindow* panel, wxSizer* grid, const wxFont& font,
                               const wxColour& colour)
    : m_panel(panel), m_grid(grid), m_font(font), m_colour(colour)
{
    m_titles = grid->GetItemCount();
    // Reusing rows needs a panel that scrolls and rows of their own heights, so that one empty
    // row can stand for many.
    m_scrolled = dynamic_cast<wxScrolledWindow*>(panel);
    if (m_scrolled && dynamic_cast<wxFlexGridSizer*>(grid))
        m_scrolled->Bind(wxEVT_IDLE, &spHistoryTable::OnIdle, this);
    else
        m_scrolled = nullptr;
}

spHistoryTable::~spHistoryTable()
{
    if (m_scrolled && m_panel)
        m_scrolled->Unbind(wxEVT_IDLE, &spHistoryTable::OnIdle, this);
}

void spHistoryTable::Fill(const std::vector<long>& keys)
{
    const spCDRListHandler* list = spCDRListHandler::GetInstance();
    for (long key : keys)
        if (list->GetItem(key))
            m_keys.push_back(key);
    const size_t capacity = Capacity();
    m_reusing = m_scrolled && m_keys.size() > capacity;
    const size_t rows = m_reusing ? capacity : m_keys.size();
    GrowRowCount(rows + (m_reusing ? 2 : 0));
    if (m_reusing)
        AddFiller(m_titles);
    for (size_t r = 0; r < rows; ++r)
        AddRow(m_grid->GetItemCount(), m_keys[r]);
    if (m_reusing)
    {
        AddFiller(m_grid->GetItemCount());
        ShowFrom(0);
    }
}

// Enough rows to cover the panel's height wherever it is scrolled to.
size_t spHistoryTable::Capacity() const
{
    if (!m_scrolled)
        return m_keys.size();
    const int height = std::max(m_scrolled->GetClientSize().y, m_scrolled->GetMinSize().y);
    if (height <= 0)
        return 40;
    return static_cast<size_t>(height / Pitch() + 2);
}

int spHistoryTable::Pitch() const
{
    auto flexible = dynamic_cast<wxFlexGridSizer*>(m_grid);
    return CELL_HEIGHT + (flexible ? flexible->GetVGap() : 0);
}

void spHistoryTable::GrowRowCount(size_t rows)
{
    // A grid with a fixed row count takes no more items than it has cells.
    auto grid = dynamic_cast<wxGridSizer*>(m_grid);
    if (grid && grid->GetRows() != 0)
        grid->SetRows(grid->GetRows() + static_cast<int>(rows));
}

void spHistoryTable::AddRow(size_t item_index, long key)
{
    const spCDR* record = spCDRListHandler::GetInstance()->GetItem(key);
    Row row;
    for (const Column& column : COLUMNS)
    {
        const wxString text = record ? record->*column.field : wxString();
        auto cell = new wxStaticText(m_panel, wxID_ANY, wxControl::EscapeMnemonics(text),
                                     wxDefaultPosition, wxSize(column.width, CELL_HEIGHT),
                                     CELL_STYLE, wxString::Format(column.name, key));
        cell->SetFont(m_font);
        cell->SetForegroundColour(m_colour);
        m_grid->Insert(item_index++, cell, 0, CELL_FLAGS, 0);
        row.push_back(cell);
    }
    m_rows.push_back(row);
}

void spHistoryTable::AddFiller(size_t item_index)
{
    for (size_t c = 0; c < COLUMN_COUNT; ++c)
        m_grid->Insert(item_index + c, 0, 0);
}

void spHistoryTable::ShowRow(const Row& row, long key)
{
    // The list may have been emptied meanwhile (a log-out): the row then shows nothing.
    const spCDR* record = spCDRListHandler::GetInstance()->GetItem(key);
    for (size_t c = 0; c < COLUMN_COUNT; ++c)
    {
        row[c]->SetName(wxString::Format(COLUMNS[c].name, key));
        row[c]->SetLabelText(record ? record->*COLUMNS[c].field : wxString());
    }
}

void spHistoryTable::ShowFrom(size_t first)
{
    m_first = first;
    for (size_t r = 0; r < m_rows.size(); ++r)
        ShowRow(m_rows[r], m_keys[first + r]);
    SetFiller(m_titles, first);
    SetFiller(m_titles + COLUMN_COUNT * (m_rows.size() + 1), m_keys.size() - first - m_rows.size());
    m_scrolled->Layout();
}

// An empty row as high as that many rows; hidden for none.
void spHistoryTable::SetFiller(size_t first_item, size_t rows)
{
    const int gap = Pitch() - CELL_HEIGHT;
    for (size_t c = 0; c < COLUMN_COUNT; ++c)
    {
        wxSizerItem* item = m_grid->GetItem(first_item + c);
        item->AssignSpacer(0, c == 0 && rows > 0 ? static_cast<int>(rows) * Pitch() - gap : 0);
        item->Show(rows > 0);
    }
}

void spHistoryTable::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    if (!m_reusing || m_rows.empty())
        return;
    // Where the rows begin in the scrolled area, from where the top row made lies now.
    const int rows_top = m_scrolled->CalcUnscrolledPosition(m_rows[0][0]->GetPosition()).y -
                         static_cast<int>(m_first) * Pitch();
    int unit = 0;
    m_scrolled->GetScrollPixelsPerUnit(nullptr, &unit);
    const int view_top = m_scrolled->GetViewStart().y * unit;
    const long top_row = std::max(0, view_top - rows_top) / Pitch();
    const size_t first = std::min(static_cast<size_t>(top_row), m_keys.size() - m_rows.size());
    if (first != m_first)
        ShowFrom(first);
}
