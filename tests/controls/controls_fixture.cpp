// Pictures and the frame of the drawn controls' tests.
#include "tests/controls/controls_fixture.h"

#include "tests/support/test_support.h"

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

wxBitmap spSolidBitmap(const wxColour& colour, int w, int h)
{
    wxImage image(w, h);
    // A wxImage made this way has no alpha channel, so filling the whole rectangle gives a picture
    // of exactly one colour for the pixel comparisons.
    image.SetRGB(wxRect(0, 0, w, h), colour.Red(), colour.Green(), colour.Blue());
    return wxBitmap(image);
}

void spControlsFixture::SetUp()
{
    m_frame = new wxFrame(nullptr, wxID_ANY, "controls", wxPoint(100, 100), wxSize(300, 200));
    m_panel = new wxPanel(m_frame);
    m_frame->Show();
}

void spControlsFixture::TearDown()
{
    // Destroying the frame also takes the panel and every control the test placed on it.
    spDestroyAndWait(m_frame);
}
