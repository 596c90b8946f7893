// Generated layout fragments with unknown properties, wrong types, missing pictures and
// negative or huge sizes: the handlers load what they can, report the rest, and never assert
// (the test hooks fail on any assert) or crash.
#include "controls/image_list_box.h"
#include "controls/xml_handlers.h"
#include "tests/controls/layout_fixture.h"
#include "tests/support/test_support.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/fs_mem.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/xrc/xmlres.h>

namespace
{
// Seeds 1 to FRAGMENTS each make one fragment, so a failing seed gives the same text when run
// again.
const int FRAGMENTS = 300;

using Pool = std::vector<wxString>;
// The largest and smallest ints and their halves: sums and products of two such numbers leave
// int; in dialog units, so does their conversion to pixels.
const Pool INTEGERS = {"0",           "1",           "3",           "25",          "-1",
                       "-100",        "2147483648",  "99999999999", "abc",         "",
                       "12.5",        " 7 ",         "5d",          "-3d",         "0.01",
                       "2147483647",  "-2147483648", "1073741824",  "-1073741825", "2147483647d",
                       "-2147483648d"};
// Besides 0 and 1, words and the empty text reach the boolean readers.
const Pool BOOLS = {"0", "1", "true", "yes", ""};
// Well-formed, short, named, system and invalid colours, plus the empty text and a bare number.
const Pool COLOURS = {"#FF0000", "#12", "red", "wxSYS_COLOUR_HIGHLIGHT", "", "#GGGGGG", "5"};
// Empty, very long, escaped, non-ASCII and format-looking labels; none holds a bare < or &, so
// each fragment stays well-formed XML.
const Pool TEXTS = {"Hello",       "",      "_Under", "a\\nb", wxString('x', 300), "&amp;",
                    "Z\u00fcrich", "%s%n%d"};
const Pool PICTURES = {"memory:fuzz.png", "memory:none.png",    "memory:text.txt", "",
                       "/dev/null",       "../../../etc/passwd"};
// Negative, huge, malformed, one-number and dialog-unit sizes.
const Pool SIZES = {"10,10", "-5,-7", "100000,100000", "-1,40", "abc", "1", "5d,5d", "0,0"};
// Style names of several controls mixed freely, with one unknown name and a bare number.
const Pool STYLE_NAMES = {"wxBU_AUTODRAW",   "wxST_NO_AUTORESIZE", "wxALIGN_RIGHT",
                          "wxALIGN_CENTRE",  "wxHORIZONTAL",       "wxSL_VERTICAL",
                          "wxBORDER_SIMPLE", "wxTAB_TRAVERSAL",    "wxBOGUS",
                          "wxALIGN_CENTER",  "wxALIGN_BOTTOM",     "12"};
// Four of the eight entries are empty, so half the objects carry no subclass; the others name a
// wrong class, an unknown one or a real one.
const Pool SUBCLASSES = {
    "", "", "", "", "wxButton", "NoSuchClass", "spExtLinkHtmlWindow", "spClickableText"};

// Selects the pool Value draws from; FONT instead yields nested font elements.
enum Kind
{
    INTEGER,
    BOOL,
    COLOUR,
    TEXT,
    PICTURE,
    SIZE,
    STYLE,
    FONT,
};

// An element name and the kind of value it receives; one name may appear under two kinds.
struct Property
{
    const char* name;
    Kind kind;
};

struct ControlClass
{
    const char* name;
    std::vector<Property> properties;
};

// What every window reads, through the toolkit's common window setup.
const std::vector<Property> COMMON = {
    {"pos", SIZE},   {"size", SIZE},   {"style", STYLE},   {"fg", COLOUR},    {"bg", COLOUR},
    {"font", FONT},  {"hidden", BOOL}, {"enabled", BOOL},  {"tooltip", TEXT}, {"exstyle", STYLE},
    {"bogus", TEXT}, {"label", TEXT},  {"value", INTEGER},
};

// Extra properties per class, on top of COMMON; wxPanel has none of its own but gets a background
// and children in Object.
const std::vector<ControlClass> CLASSES = {
    {"spClickableText", {{"hover_color", COLOUR}}},
    {"spImageListBox", {{"text_gap", INTEGER}, {"cell_gap", INTEGER}, {"selection", INTEGER}}},
    {"wxStaticPicture", {{"bitmap", PICTURE}}},
    {"spBitmapButton",
     {{"up", PICTURE},
      {"down", PICTURE},
      {"hover", PICTURE},
      {"focus", PICTURE},
      {"disabled", PICTURE}}},
    {"spBitmapToggleButton", {{"checked", PICTURE}, {"unchecked", PICTURE}}},
    {"wxSlider",
     {{"min", INTEGER},
      {"max", INTEGER},
      {"tickfreq", INTEGER},
      {"pagesize", INTEGER},
      {"linesize", INTEGER},
      {"thumb", INTEGER},
      {"tick", INTEGER},
      {"selmin", INTEGER},
      {"selmax", INTEGER},
      {"type", INTEGER},
      {"device_id", INTEGER}}},
    {"wxGrid",
     {{"rows", INTEGER},
      {"cols", INTEGER},
      {"clabelsize", INTEGER},
      {"rlabelsize", INTEGER},
      {"editable", BOOL},
      {"gridlines", BOOL},
      {"linecolour", COLOUR},
      {"draggridsize", BOOL},
      {"selectionmode", TEXT},
      {"cellhighlight", BOOL},
      {"defaultrowsize", INTEGER},
      {"defaultcolsize", INTEGER},
      {"dragrow", BOOL},
      {"dragcol", BOOL},
      {"labelbgcolour", COLOUR},
      {"labeltextcolour", COLOUR},
      {"labelfont", FONT},
      {"defaultcellbgcolour", COLOUR},
      {"defaultcelltextcolour", COLOUR},
      {"defaultcellfont", FONT}}},
    {"wxHtmlWindow", {{"htmlcode", TEXT}}},
    {"spBitmapSlider",
     {{"bgbmp", PICTURE},
      {"trackbar_bmp", PICTURE},
      {"bgbmp_disabled", PICTURE},
      {"trackbar_bmp_disabled", PICTURE},
      {"range", INTEGER},
      {"type", INTEGER},
      {"device_id", INTEGER},
      {"track_pos", INTEGER},
      {"click_zone", INTEGER},
      {"trackbar_offset_low", INTEGER},
      {"trackbar_offset_high", INTEGER}}},
    {"spAudioScale",
     {{"range", INTEGER},
      {"bar_gap", INTEGER},
      {"steps", INTEGER},
      {"bar_color", COLOUR},
      {"shadow_color", COLOUR}}},
    {"spAudioMeter",
     {{"range", INTEGER}, {"bar_gap", INTEGER}, {"line_gap", INTEGER}, {"line", INTEGER}}},
    {"wxPanel", {}},
};

// Builds XML text from one seeded generator, so every choice, and so the whole fragment, follows
// from the seed and the order of calls.
class FragmentMaker
{
public:
    explicit FragmentMaker(unsigned seed) : m_random(seed) {}

    // One object element of a random class with random properties and, for panels, lists and
    // grids, random contents.
    wxString Object(int depth)
    {
        const ControlClass& kind = CLASSES[Pick(CLASSES.size())];
        wxString subclass = SUBCLASSES[Pick(SUBCLASSES.size())];
        // The id number comes from Pick(50), so names ID_0 to ID_49 can repeat within one
        // fragment.
        wxString xml = wxString::Format(
            "<object class=\"%s\" name=\"ID_%d\"%s>", kind.name, static_cast<int>(Pick(50)),
            subclass.empty() ? wxString() : " subclass=\"" + subclass + "\"");
        // Each common and class property appears with even odds, independently of the others.
        for (const Property& property : COMMON)
            xml += Maybe(property);
        for (const Property& property : kind.properties)
            xml += Maybe(property);
        const wxString name = kind.name;
        if (name == "spImageListBox")
            xml += Items();
        else if (name == "wxGrid")
            xml += Entries("row") + Entries("col");
        else if (name == "wxPanel")
        {
            xml += Background();
            // Pick(0) is 0, so a panel made at depth 0 gets no children; otherwise it gets 0 to 3,
            // each one level shallower.
            for (int i = Pick(depth > 0 ? 4 : 0); i > 0; --i)
                xml += Object(depth - 1);
        }
        return xml + "</object>";
    }

    // A menu of random items.
    wxString Menu(const wxString& name)
    {
        wxString xml = "<object class=\"wxMenu\" name=\"" + name + "\">";
        // Up to five entries, one in five a separator; item names use the countdown i, so a
        // separator leaves a gap in the numbers.
        for (int i = Pick(6); i > 0; --i)
        {
            if (Pick(5) == 0)
            {
                xml += "<object class=\"separator\"/>";
                continue;
            }
            xml += wxString::Format("<object class=\"wxMenuItem\" name=\"ID_ITEM_%d\">", i);
            // "checked" appears twice, as a picture and as a boolean, so an item may carry both
            // forms of it.
            for (const Property& property :
                 {Property{"label", TEXT}, Property{"checkable", BOOL}, Property{"radio", BOOL},
                  Property{"checked", PICTURE}, Property{"checked", BOOL},
                  Property{"unchecked", PICTURE}, Property{"bitmap", PICTURE},
                  Property{"accel", TEXT}, Property{"enabled", BOOL}, Property{"help", TEXT}})
                xml += Maybe(property);
            xml += "</object>";
        }
        return xml + "</object>";
    }

    // A font object.
    wxString Font(const wxString& name)
    {
        return "<object class=\"wxFont\" name=\"" + name + "\">" + FontBody() + "</object>";
    }

private:
    // A draw in [0, count); for count 0 it returns 0 without advancing the generator.
    size_t Pick(size_t count) { return count == 0 ? 0 : m_random() % count; }

    wxString Element(const wxString& name, const wxString& text)
    {
        return "<" + name + ">" + text + "</" + name + ">";
    }

    // Half the time nothing; otherwise the element with a value of the property's kind.
    wxString Maybe(const Property& property)
    {
        return Pick(2) == 0 ? wxString() : Element(property.name, Value(property.kind));
    }

    wxString Value(Kind kind)
    {
        switch (kind)
        {
        case INTEGER:
            return INTEGERS[Pick(INTEGERS.size())];
        case BOOL:
            return BOOLS[Pick(BOOLS.size())];
        case COLOUR:
            return COLOURS[Pick(COLOURS.size())];
        case TEXT:
            return TEXTS[Pick(TEXTS.size())];
        case PICTURE:
            return PICTURES[Pick(PICTURES.size())];
        case SIZE:
            return SIZES[Pick(SIZES.size())];
        case STYLE:
        {
            wxString style = STYLE_NAMES[Pick(STYLE_NAMES.size())];
            // One to three names joined by |: a first name plus Pick(3) = 2 more gives "a|b|c".
            for (int i = Pick(3); i > 0; --i)
                style += "|" + STYLE_NAMES[Pick(STYLE_NAMES.size())];
            return style;
        }
        case FONT:
            return FontBody();
        }
        return wxString();
    }

    wxString FontBody()
    {
        wxString xml;
        for (const Property& property :
             {Property{"size", INTEGER}, Property{"relativesize", INTEGER}, Property{"style", TEXT},
              Property{"weight", TEXT}, Property{"sysfont", TEXT}, Property{"inherit", BOOL},
              Property{"family", TEXT}, Property{"underlined", BOOL}, Property{"face", TEXT},
              Property{"encoding", TEXT}})
            xml += Maybe(property);
        // One time in three an extra encoding is appended, so a font can hold two encoding
        // elements, one possibly unknown.
        if (Pick(3) == 0)
            xml += Element("encoding", Pick(2) ? "no-such-charset" : "iso-8859-2");
        return xml;
    }

    wxString Items()
    {
        wxString items;
        // Zero to four items, each with its picture and its label present or not independently.
        for (int i = Pick(5); i > 0; --i)
            items += "<item>" + Maybe({"bitmap", PICTURE}) + Maybe({"label", TEXT}) + "</item>";
        if (Pick(4) == 0)
            items += Object(0); // a list among the items
        // One time in three the items stand directly in the list, otherwise inside a content
        // element; the handler tests load both forms.
        return Pick(3) == 0 ? items : Element("content", items);
    }

    wxString Entries(const char* kind)
    {
        // One time in three the grid gets no container of this kind at all.
        if (Pick(3) == 0)
            return wxString();
        wxString entries;
        // For "col", one entry in four is a row element placed among the columns; for "row" every
        // entry is a row.
        for (int i = Pick(5); i > 0; --i)
            entries += Element(Pick(4) ? kind : "row", Maybe({"index", INTEGER}) +
                                                           Maybe({"labelsize", INTEGER}) +
                                                           Maybe({"label", TEXT}));
        if (Pick(4) == 0)
            entries += Object(0); // a grid among the entries
        // Entries sit inside a container of the same name, as in <row><row>…</row></row>.
        return Element(kind, entries);
    }

    wxString Background()
    {
        // Half the panels get no background element.
        if (Pick(2) == 0)
            return wxString();
        return Element("bgimg",
                       Maybe({"bitmap", PICTURE}) + Maybe({"size", SIZE}) + Maybe({"flag", STYLE}));
    }

    std::mt19937 m_random;
};

// Counts what GTK and GLib complain of while the fragments load.
int ms_toolkit_warnings = 0;
// Keeps at most the first ten messages for the failure text while ms_toolkit_warnings counts every
// one; neither is reset between tests.
wxArrayString ms_toolkit_messages;

void CountToolkitWarning(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer)
{
    ++ms_toolkit_warnings;
    if (ms_toolkit_messages.size() < 10)
        ms_toolkit_messages.Add(wxString::Format("%s: %s", domain ? domain : "", message));
}

class LayoutFuzzTest : public testing::Test
{
protected:
    // The fuzz picture is 16 × 12 red; text.txt is a memory file that holds no picture, for the
    // PICTURES entry naming it.
    static void SetUpTestSuite()
    {
        spInitAllXmlHandlers();
        spAddMemoryPicture("fuzz.png", spSolidImage(16, 12, *wxRED));
        wxMemoryFSHandler::AddFile("text.txt", "not a picture");
    }

    void SetUp() override
    {
        // Shown, so the Update calls in the tests paint the loaded controls.
        m_frame = new wxFrame(nullptr, wxID_ANY, "fuzz", wxPoint(0, 0), wxSize(600, 400));
        m_frame->Show();
        // Critical and warning messages of these four domains go to CountToolkitWarning until
        // TearDown.
        for (const char* domain : {"Gtk", "Gdk", "GLib", "GLib-GObject"})
            m_handlers.push_back(g_log_set_handler(
                domain, GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                CountToolkitWarning, nullptr));
    }
    void TearDown() override
    {
        const char* domains[] = {"Gtk", "Gdk", "GLib", "GLib-GObject"};
        // Removes by index, so this domain list must match the one in SetUp in content and order.
        for (size_t i = 0; i < m_handlers.size(); ++i)
            g_log_remove_handler(domains[i], m_handlers[i]);
        spDestroyAndWait(m_frame);
    }

    wxFrame* m_frame = nullptr;
    std::vector<guint> m_handlers;
};
} // namespace

TEST_F(LayoutFuzzTest, GeneratedFragmentsLoadWhatTheyCanAndReportTheRest)
{
    spLogCapture log;
    int loaded = 0;
    for (int seed = 1; seed <= FRAGMENTS; ++seed)
    {
        // Failures name the seed that made the fragment.
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        FragmentMaker maker(seed);
        const wxString root = wxString::Format("FUZZ_%d", seed);
        // The menu and the font are top-level objects beside the root panel, in one document under
        // root.
        const wxString body = "<object class=\"wxPanel\" name=\"" + root + "\">" + maker.Object(2) +
                              maker.Object(2) + "</object>" + maker.Menu(root + "_MENU") +
                              maker.Font(root + "_FONT");
        // Every fragment must parse as XML; the pools keep it well-formed, so only the handlers'
        // reading is under test.
        ASSERT_TRUE(spLoadLayoutText(root, body)) << body;

        // LoadPanel returns null when the panel cannot be made; the count below expects every
        // panel to load.
        wxPanel* panel = wxXmlResource::Get()->LoadPanel(m_frame, root);
        if (panel)
        {
            ++loaded;
            // Sizing, laying out and updating the shown frame makes the controls place and paint
            // themselves with the generated numbers.
            panel->SetSize(m_frame->GetClientSize());
            panel->Layout();
            m_frame->Update();
            panel->Destroy();
        }
        // The caller owns the loaded menu and font; deleting null is harmless when they fail to
        // load.
        delete wxXmlResource::Get()->LoadMenu(root + "_MENU");
        delete wxXmlResource::Get()->LoadObject(nullptr, root + "_FONT", "wxFont");
        wxXmlResource::Get()->Unload(root);
        // HasFailure turns true once any check so far has failed, so the loop stops at the first
        // failing seed and prints its fragment.
        if (HasFailure())
        {
            ADD_FAILURE() << "the fragment: " << body;
            break;
        }
    }
    EXPECT_EQ(loaded, FRAGMENTS);
    // The capture spans all seeds, so more than 300 messages for 300 fragments are expected.
    EXPECT_GT(log.m_messages.size(), size_t(FRAGMENTS)) << "bad input is reported";
    wxString warnings;
    for (const wxString& message : ms_toolkit_messages)
        warnings += message + "\n";
    // The recorded toolkit messages, at most ten, are printed on failure.
    EXPECT_EQ(ms_toolkit_warnings, 0) << warnings;
}

TEST_F(LayoutFuzzTest, NumbersThatWouldLeaveIntInsideAControlAreClamped)
{
    // Each pair, taken as it stands, makes the control's drawing or its answer to a press add
    // or multiply past int.
    const struct
    {
        const char* control;
        const char* numbers;
    } cases[] = {
        {"spBitmapSlider", "<trackbar_offset_low>-1073741825</trackbar_offset_low>"
                           "<trackbar_offset_high>-1073741825</trackbar_offset_high>"},
        {"spBitmapSlider", "<track_pos>-2147483648</track_pos>"
                           "<click_zone>-2147483648</click_zone>"},
        {"spAudioScale", "<steps>1073741824</steps><bar_gap>1073741824</bar_gap>"},
        {"spAudioMeter", "<value>5</value><line>2147483647</line><line_gap>2147483647</line_gap>"},
        // Two cells, placed one under the other by the gaps.
        {"spImageListBox", "<content><item><bitmap>memory:fuzz.png</bitmap><label>a</label></item>"
                           "<item><bitmap>memory:fuzz.png</bitmap><label>b</label></item></content>"
                           "<text_gap>2147483647</text_gap><cell_gap>2147483647</cell_gap>"},
        {"spImageListBox", "<content><item><bitmap>memory:fuzz.png</bitmap><label>a</label></item>"
                           "<item><bitmap>memory:fuzz.png</bitmap><label>b</label></item></content>"
                           "<text_gap>-2147483648</text_gap><cell_gap>-1073741825</cell_gap>"},
        // In dialog units, which the toolkit would convert to pixels beyond int.
        {"spImageListBox", "<content><item><bitmap>memory:fuzz.png</bitmap><label>a</label></item>"
                           "<item><bitmap>memory:fuzz.png</bitmap><label>b</label></item></content>"
                           "<text_gap>2147483647d</text_gap><cell_gap>2147483647d</cell_gap>"},
        {"spImageListBox", "<content><item><bitmap>memory:fuzz.png</bitmap><label>a</label></item>"
                           "<item><bitmap>memory:fuzz.png</bitmap><label>b</label></item></content>"
                           "<text_gap>-2147483648d</text_gap><cell_gap>1073741824d</cell_gap>"},
        {"spAudioScale", "<steps>1073741824</steps><bar_gap>2147483647d</bar_gap>"},
        {"spAudioMeter",
         "<value>5</value><line>2147483647d</line><line_gap>-2147483648d</line_gap>"},
        {"spAudioMeter", "<value>5</value><bar_gap>1073741824d</bar_gap><line>9000d</line>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.numbers);
        // A capture per case, so each counts only its own messages.
        spLogCapture log;
        // Every case gets a 100 × 40 size and the bitmap slider's two pictures whatever its class,
        // so each control has room to draw.
        const wxString body =
            wxString::Format("<object class=\"wxPanel\" name=\"HUGE\"><object class=\"%s\" "
                             "name=\"ID_HUGE\"><size>100,40</size><bgbmp>memory:fuzz.png</bgbmp>"
                             "<trackbar_bmp>memory:fuzz.png</trackbar_bmp>%s</object></object>",
                             c.control, c.numbers);
        ASSERT_TRUE(spLoadLayoutText("HUGE", body));
        wxPanel* panel = wxXmlResource::Get()->LoadPanel(m_frame, "HUGE");
        ASSERT_NE(panel, nullptr);
        panel->SetSize(m_frame->GetClientSize());
        m_frame->Update();
        wxWindow* control = panel->FindWindow("ID_HUGE");
        ASSERT_NE(control, nullptr);
        // The image list places its cells as it paints (drawn here as on the screen), and a
        // press finds its cell among them.
        if (auto list = dynamic_cast<spImageListBox*>(control))
        {
            // The canvas matches the control's size, so Draw places the cells as on screen before
            // the press below looks them up.
            wxBitmap canvas(control->GetSize());
            wxMemoryDC dc(canvas);
            list->Draw(dc);
        }
        // A press then a release at (5, 5), sent straight to the control's handlers without a real
        // mouse.
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
        {
            wxMouseEvent press(type);
            press.SetPosition(wxPoint(5, 5));
            press.SetEventObject(control);
            control->ProcessWindowEvent(press);
        }
        // Exactly two messages per case, both about clamping; the pictures and size given to
        // classes that don't read them must pass without a message.
        EXPECT_EQ(log.m_messages.size(), 2u);
        for (const wxString& message : log.m_messages)
            EXPECT_TRUE(message.Contains("clamped")) << message;
        panel->Destroy();
        wxXmlResource::Get()->Unload("HUGE");
    }
}
