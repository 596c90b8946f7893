// The toolkit alone, for comparison: the program's login dialog as it first shows (its
// picture, texts, two fields, two check boxes and three buttons, laid out alike), built in
// code. No settings, language catalogues, string table, layout file or voice engine: what is
// left between this and the program is the program's own start-up.
//   login-dialog PICTURE.png
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
wxSizer* Header(wxWindow* parent, const wxString& picture)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The PNG handler must already be registered (OnInit does it first), or the picture cannot
    // load.
    wxImage image(picture, wxBITMAP_TYPE_PNG);
    row->Add(new wxStaticBitmap(parent, wxID_ANY, wxBitmap(image)), 0,
             wxRIGHT | wxALIGN_CENTER_VERTICAL, 14);
    // The fixed 240-pixel width and Wrap(240) break the prompt into lines instead of widening the
    // dialog.
    auto* prompt = new wxStaticText(parent, wxID_ANY, "Please enter your account number and PIN.",
                                    wxDefaultPosition, wxSize(240, -1));
    prompt->Wrap(240);
    row->Add(prompt, 1, wxALIGN_CENTER_VERTICAL);
    return row;
}

wxSizer* Fields(wxWindow* parent)
{
    // Two columns, 8 pixels between rows and 12 between columns; the growable second column lets
    // the fields stretch with the dialog.
    auto* grid = new wxFlexGridSizer(2, 8, 12);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(parent, wxID_ANY, "&Account number"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(
        new wxTextCtrl(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER),
        0, wxEXPAND);
    grid->Add(new wxStaticText(parent, wxID_ANY, "&PIN"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                             wxTE_PASSWORD | wxTE_PROCESS_ENTER),
              0, wxEXPAND);
    return grid;
}

wxSizer* Buttons(wxWindow* parent)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxButton(parent, wxID_ANY, "&Settings..."));
    // The stretch spacer keeps Settings at the left and pushes Exit and Log In to the right edge.
    row->AddStretchSpacer();
    row->Add(new wxButton(parent, wxID_ANY, "E&xit"), 0, wxRIGHT, 8);
    // wxID_OK plus SetDefault makes Log In the dialog's default button.
    auto* log_in = new wxButton(parent, wxID_OK, "&Log In");
    log_in->SetDefault();
    row->Add(log_in);
    return row;
}
} // namespace

class spLoginDialogApp : public wxApp
{
public:
    bool OnInit() override
    {
        // Without a picture path, OnInit returns false and the program ends without showing
        // anything.
        if (argc < 2)
            return false;
        wxImage::AddHandler(new wxPNGHandler);
        auto* dialog = new wxDialog(nullptr, wxID_ANY, "Log In");
        // Every control is a child of this white panel, not of the dialog itself.
        auto* panel = new wxPanel(dialog);
        panel->SetBackgroundColour(*wxWHITE);
        auto* column = new wxBoxSizer(wxVERTICAL);
        // Each row gets an 18-pixel margin at the left, right and top, which also spaces the rows
        // apart.
        column->Add(Header(panel, argv[1]), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 18);
        column->Add(Fields(panel), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 18);
        column->Add(new wxCheckBox(panel, wxID_ANY, "&Remember my account number and PIN"), 0,
                    wxLEFT | wxRIGHT | wxTOP, 18);
        column->Add(new wxCheckBox(panel, wxID_ANY, "Log in &automatically"), 0,
                    wxLEFT | wxRIGHT | wxTOP, 18);
        // Together with the buttons' own 18-pixel top border, this leaves 36 pixels above the
        // button row.
        column->AddSpacer(18);
        column->Add(Buttons(panel), 0, wxEXPAND | wxALL, 18);
        panel->SetSizer(column);
        auto* whole = new wxBoxSizer(wxVERTICAL);
        whole->Add(panel, 1, wxEXPAND);
        // SetSizerAndFit sizes the dialog to the minimum its sizers ask for.
        dialog->SetSizerAndFit(whole);
        dialog->Show();
        return true;
    }
};

wxIMPLEMENT_APP(spLoginDialogApp);
