// The rules of the drawn controls and the layout handlers that need no window.
#include "controls/background_rules.h"
#include "controls/clickable_text_rules.h"
#include "controls/drop_down_rules.h"
#include "controls/font_rules.h"
#include "controls/image_list_rules.h"
#include "controls/layout_limits.h"
#include "controls/link_rules.h"

#include <gtest/gtest.h>

namespace
{
// Every character 7 pixels wide, every line 13 high.
wxSize Measure(const wxString& text)
{
    // The fake measurer makes every extent a plain product, so each width in the cases below is 7
    // times a character count: 15 characters measure 105, and a cut text of n characters plus
    // three dots measures 7 * (n + 3).
    return wxSize(7 * static_cast<int>(text.length()), 13);
}
} // namespace

TEST(ClickableTextRules, ShortensWithThreeDotsToTheLongestBeginningThatFits)
{
    // Each case gives the label, the width offered, the text expected and whether it was
    // shortened. In the third case 83 pixels allow 8 characters plus dots (77) but not 9 (84).
    // Labels of four or fewer characters that overflow all fall back to "A...", and a single
    // character is never cut.
    struct Case
    {
        wxString label;
        int width;
        wxString shown;
        bool cut;
    } cases[] = {
        {"ABCDEFGHIJKLMNO", 105, "ABCDEFGHIJKLMNO", false}, // 15 characters just fit
        {"ABCDEFGHIJKLMNO", 104, "ABCDEFGHIJK...", true},   // 12 + "..." is 105: one fewer
        {"ABCDEFGHIJKLMNO", 105 - 1 - 7 * 3, "ABCDEFGH...", true},
        {"ABCDEFGHIJKLMNO", 10, "A...", true}, // down to one character, even when too wide
        {"ABCD", 27, "A...", true},
        {"ABC", 20, "A...", true}, // two or three characters: the first, unmeasured
        {"AB", 13, "A...", true},
        {"A", 3, "A", false}, // one character stays whole
        {"", 0, "", false},
    };
    for (const Case& c : cases)
    {
        // The label is fitted to the width before anything is checked, so the cut flag and the
        // extent both describe the same result.
        spFittedLabel fitted = spFitLabel(c.label, c.width, Measure);
        EXPECT_EQ(fitted.text, c.shown) << c.label << " in " << c.width;
        EXPECT_EQ(fitted.cut, c.cut) << c.label << " in " << c.width;
        // Comparing with Measure of the returned text rather than the label means the reported
        // extent must match what is shown, even when the shortest form still overflows, as in the
        // 10-pixel case where "A..." measures 28.
        EXPECT_EQ(fitted.extent, Measure(fitted.text));
    }
}

TEST(ClickableTextRules, PlacesTheTextByItsAlignmentOnlyWhenItFits)
{
    const long CENTRE_H = wxALIGN_CENTRE_HORIZONTAL, CENTRE_V = wxALIGN_CENTRE_VERTICAL;
    // Vertically the label is centred in every case: (20 - 13) / 2 gives 3 and (40 - 13) / 2 gives
    // 13, while a 10-high box gives 0 rather than a negative offset. Horizontally "ABCD" measures
    // 28, so right alignment gives 100 - 28 = 72.
    struct Case
    {
        wxString label;
        wxSize size;
        long style;
        wxPoint origin;
    } cases[] = {
        {"ABCD", wxSize(100, 20), 0, wxPoint(0, 3)},
        {"ABCD", wxSize(100, 20), wxALIGN_RIGHT, wxPoint(72, 3)},
        {"ABCD", wxSize(101, 20), CENTRE_H, wxPoint(36, 3)}, // 73 / 2 rounds toward zero
        {"ABCD", wxSize(101, 20), CENTRE_V, wxPoint(36, 3)}, // either flag centres across
        {"ABCD", wxSize(100, 10), wxALIGN_RIGHT | CENTRE_H, wxPoint(72, 0)}, // right first
        {"ABCDEFGH", wxSize(30, 13), wxALIGN_RIGHT, wxPoint(0, 0)},          // cut: left
        {"W", wxSize(3, 40), CENTRE_H, wxPoint(0, 13)}, // too wide, not cut: left
    };
    for (const Case& c : cases)
    {
        // Fitting first lets the origin see the cut flag. "ABCDEFGH" in 30 pixels becomes "A..."
        // (28), and a cut label goes to the left whatever the style. "W" (7) in 3 pixels is too
        // wide but not cut, and it also goes to the left.
        spFittedLabel fitted = spFitLabel(c.label, c.size.x, Measure);
        EXPECT_EQ(spLabelOrigin(fitted, c.size, c.style), c.origin)
            << c.label << " style " << c.style;
    }
}

TEST(ImageListRules, CellsStackPictureCaptionAndGaps)
{
    // 32-pixel pictures, one-line captions 13 high, the gaps 3 and 6: 32 + 3 + 3 + 13 + 6 = 57.
    std::vector<spImageCellPlace> places = spImageListLayout({13, 13, 13}, 32, 3, 6);
    // Each cell's height here is picture + 3 + first gap + caption + last gap, so equal captions
    // give starts in steps of 57.
    ASSERT_EQ(places.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        // Inside each cell the picture sits 2 below the start, and the caption starts after the
        // picture, the fixed 3 and the first gap: 32 + 3 + 3 = 38.
        EXPECT_EQ(places[i].start, 57 * i);
        EXPECT_EQ(places[i].picture_y, 57 * i + 2);
        EXPECT_EQ(places[i].caption_y, 57 * i + 38);
    }
    // Two-line and empty captions, other gaps.
    places = spImageListLayout({26, 0, 13}, 10, 0, 1);
    // The fixed 3 stays even with a first gap of 0, so the second cell starts at 10 + 3 + 26 + 1 =
    // 40. The empty caption of that cell adds nothing to where the third begins.
    EXPECT_EQ(places[1].start, 10 + 3 + 26 + 1);
    EXPECT_EQ(places[2].start, places[1].start + 10 + 3 + 0 + 1);
    // An empty caption list gives no cells, whatever the picture size and gaps.
    EXPECT_TRUE(spImageListLayout({}, 32, 3, 6).empty());
}

TEST(ImageListRules, HitTestFindsTheCellUnderThePointer)
{
    // Only the start positions decide the hit. A cell runs from its start to one below the next
    // start, points above the first start fall to cell 0, and points past the last start fall to
    // the last cell.
    const std::vector<int> starts = {0, 57, 114};
    struct Case
    {
        int y, cell;
    } cases[] = {
        {-5, 0}, {0, 0}, {56, 0}, {57, 1}, {113, 1}, {114, 2}, {500, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spImageListHitTest(starts, c.y), c.cell) << "y=" << c.y;
    EXPECT_EQ(spImageListHitTest({0}, 300), 0);
    // -1 is expected only for a list with no starts.
    EXPECT_EQ(spImageListHitTest({}, 10), -1);
    // The spare room is halved, so (101 - 50) / 2 gives 25; when there is no spare room the start
    // is 0, never negative.
    EXPECT_EQ(spCentredStart(101, 50), 25);
    EXPECT_EQ(spCentredStart(40, 50), 0);
}

TEST(BackgroundRules, PictureSitsByItsAlignmentWhereThePanelIsLarger)
{
    const long CENTRE = wxALIGN_CENTER, RIGHT_BOTTOM = wxALIGN_RIGHT | wxALIGN_BOTTOM;
    // The picture is always 100 x 50, so a 300 x 200 panel leaves 200 x 150 spare. Centring halves
    // that to (100, 75), and right-bottom uses all of it. In a direction where the panel is
    // smaller the offset there is 0, and when centring and right-bottom are both set, centring
    // wins.
    struct Case
    {
        wxSize client;
        long align;
        wxPoint at;
    } cases[] = {
        {wxSize(300, 200), CENTRE, wxPoint(100, 75)},
        {wxSize(300, 200), RIGHT_BOTTOM, wxPoint(200, 150)},
        {wxSize(300, 200), wxALIGN_LEFT, wxPoint(0, 0)},
        {wxSize(80, 200), CENTRE, wxPoint(0, 75)}, // no centring where the picture is larger
        {wxSize(201, 50), CENTRE, wxPoint(50, 0)}, // odd difference rounds toward zero
        {wxSize(300, 200), CENTRE | RIGHT_BOTTOM, wxPoint(100, 75)}, // centring tested first
        {wxSize(300, 200), wxALIGN_CENTER_HORIZONTAL | wxALIGN_BOTTOM, wxPoint(100, 150)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spPictureOffset(c.client, wxSize(100, 50), c.align), c.at)
            << c.client.x << "x" << c.client.y << " align " << c.align;
}

TEST(DropDownRules, VisibleRowsFollowTheCountOrTheItems)
{
    // With a visible count of zero or below, the rows follow the items, capped at 25, and the
    // empty list with -1 gives 10. A positive count is used as it stands, even above the items or
    // above 25.
    struct Case
    {
        int visible, items, rows;
    } cases[] = {
        {-1, 0, 10}, {0, 3, 3}, {-1, 25, 25}, {-1, 40, 25}, {5, 40, 5}, {5, 0, 5}, {30, 2, 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spDropDownRows(c.visible, c.items), c.rows)
            << "visible " << c.visible << " items " << c.items;
}

TEST(LinkRules, OnlyWebAddressesOpenAndRelativeLinksFollowThePage)
{
    const wxString PAGE = "https://vendor.test/help/index.htm";
    // Absolute http and https addresses are kept exactly as given, whatever the case of the
    // scheme. Other text has its surrounding spaces trimmed and is resolved against the page's
    // directory, or against the host root when it starts with a slash. Any other scheme, an
    // address without a host, or a relative link on a page without a web address gives an empty
    // target.
    struct Case
    {
        wxString page, href, target;
    } cases[] = {
        {"", "http://vendor.test/a", "http://vendor.test/a"},
        {"", "HTTPS://vendor.test/a?b=1#c", "HTTPS://vendor.test/a?b=1#c"},
        {PAGE, "rates.htm", "https://vendor.test/help/rates.htm"},
        {PAGE, "/rates.htm", "https://vendor.test/rates.htm"},
        {PAGE, "  rates.htm ", "https://vendor.test/help/rates.htm"},
        {PAGE, "-new-window", "https://vendor.test/help/-new-window"},
        {"", "rates.htm", ""},                   // a page without an address
        {"file:/opt/page.htm", "rates.htm", ""}, // a page of local files
        {"", "--help", ""},
        {PAGE, "mailto:sales@vendor.test", ""},
        {PAGE, "javascript:alert(1)", ""},
        {PAGE, "file:///etc/passwd", ""},
        {PAGE, "ftp://vendor.test/", ""},
        {"", "http:///nohost", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spExternalLinkTarget(c.page, c.href), c.target) << c.page << " + " << c.href;
}

TEST(FontRules, WordsAreComparedExactlyAndFacesWithoutCase)
{
    // Style and weight names match only in lower case, and anything else falls back to normal, as
    // "Italic" and "Bold" show. Family names likewise need exact lower case and otherwise fall
    // back to the default family.
    EXPECT_EQ(spFontStyleFromName("italic"), wxFONTSTYLE_ITALIC);
    EXPECT_EQ(spFontStyleFromName("slant"), wxFONTSTYLE_SLANT);
    EXPECT_EQ(spFontStyleFromName("Italic"), wxFONTSTYLE_NORMAL);
    EXPECT_EQ(spFontWeightFromName("bold"), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(spFontWeightFromName("light"), wxFONTWEIGHT_LIGHT);
    EXPECT_EQ(spFontWeightFromName("Bold"), wxFONTWEIGHT_NORMAL);
    const struct
    {
        const char* name;
        wxFontFamily family;
    } families[] = {
        {"decorative", wxFONTFAMILY_DECORATIVE},
        {"roman", wxFONTFAMILY_ROMAN},
        {"script", wxFONTFAMILY_SCRIPT},
        {"swiss", wxFONTFAMILY_SWISS},
        {"modern", wxFONTFAMILY_MODERN},
        {"Swiss", wxFONTFAMILY_DEFAULT},
        {"", wxFONTFAMILY_DEFAULT},
    };
    for (const auto& f : families)
        EXPECT_EQ(spFontFamilyFromName(f.name), f.family) << f.name;

    // The face list is split at commas and tried in order. The match ignores case, but the answer
    // is the installed spelling, so "liberation serif" gives "Liberation Serif" although "DejaVu
    // Sans" comes later and matches exactly.
    wxArrayString installed;
    installed.Add("DejaVu Sans");
    installed.Add("Liberation Serif");
    EXPECT_EQ(spPickInstalledFace("No Such Face,liberation serif,DejaVu Sans", installed),
              "Liberation Serif");
    // Without any installed face in the list, or with an empty list, the answer is an empty name.
    EXPECT_EQ(spPickInstalledFace("No Such Face", installed), "");
    EXPECT_EQ(spPickInstalledFace("", installed), "");

    // Usable sizes run from 1 to 1000 inclusive, as the boundary values 0, 1, 1000 and 1001 show.
    for (long size : {1L, 12L, 1000L})
        EXPECT_TRUE(spIsUsableFontSize(size)) << size;
    for (long size : {0L, -5L, 1001L, 100000L})
        EXPECT_FALSE(spIsUsableFontSize(size)) << size;
}

TEST(LayoutLimits, PicturesScaleOnlyToPositiveScreenSizes)
{
    // Each side must lie from 1 to 8192, and one side out of range is enough to refuse the size.
    EXPECT_TRUE(spIsUsablePictureSize(wxSize(1, 1)));
    EXPECT_TRUE(spIsUsablePictureSize(wxSize(8192, 20)));
    for (wxSize size : {wxSize(0, 10), wxSize(10, -3), wxSize(8193, 10), wxSize(10, 100000)})
        EXPECT_FALSE(spIsUsablePictureSize(size)) << size.x << "x" << size.y;
}
