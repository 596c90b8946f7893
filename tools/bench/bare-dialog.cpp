// The toolkit alone, for comparison: a program that shows one empty dialog titled "Log In".
#include <wx/app.h>
#include <wx/dialog.h>

class spBareApp : public wxApp
{
public:
    bool OnInit() override
    {
        (new wxDialog(nullptr, wxID_ANY, "Log In"))->Show();
        return true;
    }
};

wxIMPLEMENT_APP(spBareApp);
