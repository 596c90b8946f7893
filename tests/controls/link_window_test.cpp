// The HTML window whose links open in the user's browser.
#include "app/url_opener.h"
#include "controls/ext_link_html_window.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

namespace
{
// Each test gets a shown frame holding the HTML window, with the URL opener replaced by a recorder
// so no browser is started.
class LinkWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda captures this, so TearDown resets the opener to nullptr before the fixture
        // goes away.
        spSetUrlOpener(
            [this](const wxString& url)
            {
                m_opened.push_back(url);
                return true;
            });
        m_frame = new wxFrame(nullptr, wxID_ANY, "page", wxPoint(50, 50), wxSize(400, 300));
        m_html = new spExtLinkHtmlWindow;
        m_html->Create(m_frame, wxID_ANY);
        m_frame->Show();
    }
    void TearDown() override
    {
        spSetUrlOpener(nullptr);
        spDestroyAndWait(m_frame);
    }

    wxFrame* m_frame = nullptr;
    spExtLinkHtmlWindow* m_html = nullptr;
    wxArrayString m_opened;
};
} // namespace

TEST_F(LinkWindowTest, AClickedLinkOpensInTheBrowserAndThePageStays)
{
    m_html->SetPage("<html><body><a href=\"https://vendor.test/rates\"><font size=7>"
                    "RATES RATES</font></a><p>the page</p></body></html>");
    // The page text is taken before the click so the last check can show the window did not
    // navigate away.
    const wxString page = m_html->ToText();
    ASSERT_TRUE(spPumpUntil([this] { return m_html->IsShownOnScreen(); }));
    // The server handles the move and the click in order.
    wxUIActionSimulator sim;
    // Offset (30, 20) from the window's corner lands on the size-7 link text that starts the page.
    sim.MouseMove(m_html->GetScreenPosition() + wxPoint(30, 20));
    sim.MouseClick();
    ASSERT_TRUE(spPumpUntil([this] { return !m_opened.empty(); }, 3000));
    EXPECT_EQ(m_opened[0], "https://vendor.test/rates");
    EXPECT_EQ(m_html->ToText(), page);
}

TEST_F(LinkWindowTest, OnlyWebLinksReachTheBrowser)
{
    m_html->SetPage("<p>no address of its own</p>");
    // Of these six addresses, only the http one should reach the opener; mail, file, relative,
    // option-like and script links are dropped.
    for (const char* href : {"mailto:sales@vendor.test", "file:///etc/passwd", "relative.htm",
                             "--help", "javascript:alert(1)", "http://vendor.test/a"})
        m_html->OnLinkClicked(wxHtmlLinkInfo(href));
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0], "http://vendor.test/a");
}
