// A vertical list of cells, each a picture over a centred caption, with one selected cell.
#pragma once

#include <memory>
#include <vector>
#include <wx/bitmap.h>
#include <wx/control.h>

class wxBrush;

// Selection by the mouse and the arrow keys sends the list-box selection event. Every cell
// takes the size of the first picture; captions may hold several lines. The cells are always
// laid out top to bottom.
class spImageListBox : public wxControl
{
public:
    spImageListBox() = default;
    spImageListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = 0,
                   const wxValidator& validator = wxDefaultValidator,
                   const wxString& name = "spImageListBox");

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0,
                const wxValidator& validator = wxDefaultValidator,
                const wxString& name = "spImageListBox");

    // Adds a cell (after Create only); the list is not redrawn.
    void Append(const wxBitmap& bitmap, const wxString& label);
    int GetCount() const { return static_cast<int>(m_labels.size()); }
    wxString GetString(int index) const { return m_labels[index]; }

    // Pixels between a cell's picture and its caption (3), and after its caption (6).
    void SetTextGap(int gap);
    void SetCellGap(int gap);
    int GetTextGap() const { return m_text_gap; }
    int GetCellGap() const { return m_cell_gap; }

    // Selects a cell and sends the list-box selection event with its index; an index out of
    // the list or the cell already selected changes nothing and sends nothing.
    void SetSelection(int index);
    int GetSelection() const { return m_selection; }

    // The tops of the cells as the last paint laid them out.
    const std::vector<int>& GetCellStarts() const { return m_cell_starts; }

    // Paints the cells as the control shows them now (tests draw into a memory context).
    void Draw(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    int m_selection = -1;
    int m_text_gap = 3;
    int m_cell_gap = 6;
    const wxBrush* m_highlight_brush = nullptr;
    std::unique_ptr<std::vector<wxBitmap>> m_images;
    wxArrayString m_labels;
    std::vector<int> m_cell_starts;
    bool m_focused = false;

    wxDECLARE_DYNAMIC_CLASS(spImageListBox);
    wxDECLARE_EVENT_TABLE();
};
