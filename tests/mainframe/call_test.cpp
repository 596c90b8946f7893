// Calls from the main window on the fake engine: dialing, what the window shows of the call,
// the end of the call and its message, hanging up, touch tones, and the minimal dialer's two
// screens.
#include "app/checked_format.h"
#include "app/clock.h"
#include "app/message_box.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "controls/bitmap_button.h"
#include "mainframe/dialing_rules.h"
#include "mainframe/key_rules.h"
#include "tests/mainframe/frame_fixture.h"
#include "tests/support/test_support.h"

#include <cstdlib>
#include <ctime>
#include <gtk/gtk.h>
#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace
{
// Looks a key up in the string table, so expectations follow the language set for the test instead
// of fixed English.
wxString S(const char* key)
{
    return spGetString(key);
}

// GLib handler whose user data is an int counter. It ignores the emitting object, so one function
// serves both the resize and the paint signal.
void Count(void*, gpointer count)
{
    ++*static_cast<int*>(count);
}

// The frames a shown window draws, and the times it measures and places its whole content.
class spWindowWork
{
public:
    // m_clock is taken from m_window, so m_window has to be declared, and therefore initialised,
    // first. The window must already be shown for it to have a frame clock. Both handlers write
    // into this object's public counters.
    explicit spWindowWork(wxWindow* window)
        : m_window(window->GetHandle()), m_clock(gtk_widget_get_frame_clock(m_window)),
          m_measured(g_signal_connect(m_window, "check-resize", G_CALLBACK(Count), &measures)),
          m_drawn(g_signal_connect(m_clock, "after-paint", G_CALLBACK(Count), &frames))
    {
    }
    // The handlers hold pointers into this object, so they are disconnected before its counters go
    // away.
    ~spWindowWork()
    {
        g_signal_handler_disconnect(m_clock, m_drawn);
        g_signal_handler_disconnect(m_window, m_measured);
    }
    // A copy would disconnect the same handler ids a second time, so copying is not allowed.
    spWindowWork(const spWindowWork&) = delete;
    spWindowWork& operator=(const spWindowWork&) = delete;

    // Waits until the next frame has been drawn.
    bool NextFrame()
    {
        // The frame count at the time of the call; any later after-paint emission moves past it.
        // The result is false when spPumpUntil gives up waiting.
        const int drawn = frames;
        return spPumpUntil([&] { return frames > drawn; });
    }
    // Waits until a frame drawn on request measures nothing: what changed has been placed.
    bool Settle()
    {
        // settled starts at -1 so at least one frame is always requested. A pass that saw
        // check-resize fire sets another baseline and draws again. For example, measures 3 leads
        // to a draw, 4 leads to a second draw, and 4 again ends the loop. A frame that measured
        // nothing means every pending layout has been placed.
        for (int settled = -1; settled != measures;)
        {
            settled = measures;
            // Asking for a draw makes a frame happen even when nothing else changed, so NextFrame
            // does not wait for a frame that never comes.
            gtk_widget_queue_draw(m_window);
            if (!NextFrame())
                return false;
        }
        return true;
    }

    // Public so a test can zero measures just before the step it watches and then read how many
    // layouts that step caused.
    int measures = 0;
    int frames = 0;

private:
    GtkWidget* m_window;
    GdkFrameClock* m_clock;
    gulong m_measured;
    gulong m_drawn;
};

// The boxes shown, and whether one was shown while the engine delivered a notification.
struct spWatchedBoxes : spMessageBoxRecorder
{
    explicit spWatchedBoxes(int answer = wxOK) : spMessageBoxRecorder(answer)
    {
        // Replaces the recorder's own handler with one that records the same fields and also notes
        // whether the fake engine was in the middle of a delivery.
        spSetMessageBoxHandler(
            [this](const wxString& message, const wxString& caption, long style, wxWindow* parent)
            {
                // Sticky: once any box appears inside a notification the flag stays true, even if
                // later boxes appear outside one.
                inside_notification = inside_notification || fake_engine::Delivering();
                m_boxes.push_back({message, caption, style, parent});
                // The preset answer stands in for the button the user would press, for example
                // wxNO in the trace test.
                return m_answer;
            });
    }
    bool inside_notification = false;
};

// 2030-06-01 09:05:00 UTC.
const int64_t NINE_OH_FIVE = 1906621500000LL;

class CallTest : public spFrameFixture
{
protected:
    void SetUp() override
    {
        spFrameFixture::SetUp();
        // A fixed zone makes the wall-clock texts such as "9:05 AM" the same on every machine.
        // tzset makes the C library read the new TZ before any time is formatted.
        setenv("TZ", "UTC", 1);
        tzset();
        m_now = NINE_OH_FIVE;
        // The program's clock reads m_now, so a test moves time forward by adding milliseconds (61
        // * 1000 is 61 seconds).
        spSetClock([this] { return m_now; });
    }

    // Logged in, the main window up; no dial tone unless a test plays one.
    void Online(const std::map<std::string, std::string>& globals = {})
    {
        BuildAndStart(globals);
        // A tone file that does not exist keeps the dial tone silent, so the engine calls stay as
        // the tests expect.
        spTheSettingsTable.WriteString(SETTING_DIAL_TONE_WAVE, "no-such-tone.wav", true);
        Fill("1000", "4321");
        ClickOk();
        // The login is answered before Settle, so the main window is laid out by the time the
        // assertion runs.
        AnswerLogin(2550, "sip1000");
        Settle();
        ASSERT_TRUE(m_frame->IsShown());
        // Drops everything logged while logging in, so EngineCalls in a test sees only that test's
        // calls.
        fake_engine::ClearCalls();
    }

    wxWindow* Widget(const char* id) const { return m_frame->FindWindow(XRCID(id)); }
    wxString Shown(const char* id) const
    {
        // A missing widget, or one that is not a control, gives "(none)". A wrong id then fails
        // the comparison instead of crashing.
        auto control = dynamic_cast<wxControl*>(Widget(id));
        return control ? spFlat(control->GetLabelText()) : wxString("(none)");
    }
    bool Visible(const char* id) const { return Widget(id) && Widget(id)->IsShown(); }

    // Types the number into the number box and presses Enter there.
    void Dial(const wxString& number, const char* input = "ID_COMBOBOX_INPUT_BOX")
    {
        wxWindow* box = Widget(input);
        ASSERT_NE(box, nullptr);
        // ChangeValue sets the text without sending a text-changed event, so only the Enter below
        // reaches the dialer, as when the user types a number and presses Enter.
        if (auto combo = dynamic_cast<wxComboBox*>(box))
            combo->ChangeValue(number);
        else if (auto text = dynamic_cast<wxTextCtrl*>(box))
            text->ChangeValue(number);
        Enter(input);
    }
    void Enter(const char* id) { Command(id, wxEVT_TEXT_ENTER); }
    void Click(const char* id) { Command(id, wxEVT_BUTTON); }
    // A command event as the widget sends it.
    void Command(const char* id, wxEventType type)
    {
        wxWindow* widget = Widget(id);
        ASSERT_NE(widget, nullptr);
        // The event carries the widget's id and object, as one the widget sent itself would.
        // ProcessEvent handles it synchronously, so its effects can be checked as soon as Command
        // returns.
        wxCommandEvent event(type, widget->GetId());
        event.SetEventObject(widget);
        widget->GetEventHandler()->ProcessEvent(event);
    }

    // The id the fake engine handed out for the most recent call. The notification helpers below
    // address that call.
    int CallId() const { return Seam::LastCallId(); }
    void Status(int status, int code, const char* reason = "", int warn_code = 0,
                const char* warn_text = "")
    {
        // The id is captured now. The texts are copied into strings captured by value, so the
        // pointers handed to the listener stay valid whenever Notify runs the lambda.
        const int id = CallId();
        const std::string why = reason, warning = warn_text;
        Notify([=](spEngineListener* l)
               { l->OnCallStatus(id, status, code, why.c_str(), warn_code, "", warning.c_str()); });
    }
    void Rate(int time_left, const char* country = "United Kingdom")
    {
        const int id = CallId();
        const std::string where = country;
        Notify(
            [=](spEngineListener* l)
            {
                // Money is in hundredths: a balance of 2500 shows as "USD 25.00" under the mask.
                // The rate 0.02 shows as "USD 0.02". A time_left of 600 seconds shows as "10"
                // minutes once the call connects.
                spRateInfo info{};
                info.balance = 2500;
                info.currency = "USD";
                info.display_mask = "#,##0.00";
                info.time_left = time_left;
                info.plan = "Demo";
                info.init_interval = 60;
                info.init_rate = 0.02;
                info.country = where.c_str();
                l->OnRateInfo(id, &info);
            });
    }
    void Detail(int duration, int cost, int balance, const char* dialed = "442071234567")
    {
        const int id = CallId();
        const std::string number = dialed;
        Notify(
            [=](spEngineListener* l)
            {
                // The same hundredths rule: a cost of 120 shows as "USD 1.20" and a balance of
                // 2430 as "USD 24.30". The duration in seconds becomes the record's "01:02" for
                // 62.
                spCallDetailInfo info{};
                info.call_id = id;
                info.status = "completed";
                info.account = "sip1000";
                info.balance = balance;
                info.display_mask = "#,##0.00";
                info.dialed_number = number.c_str();
                info.cost = cost;
                info.duration = duration;
                info.currency = "USD";
                info.date = "Sat, 01 Jun 2030 09:06:02 GMT";
                info.location = "United Kingdom";
                l->OnCallDetail(QVE_DETAIL_CALL, &info);
            });
    }
    // The calls to the engine since the last clear, without the notifications' deliveries.
    std::vector<std::string> EngineCalls()
    {
        std::vector<std::string> calls;
        // Event pumping and call-state polling show up in the log whenever the loop runs. They are
        // filtered out so the expected lists hold only the calls the window makes.
        for (const std::string& line : fake_engine::Calls())
            if (line != "ProcessEvents" && line.rfind("GetCallState", 0) != 0)
                calls.push_back(line);
        // Clearing makes each call return only what happened since the previous one, so a bare
        // EngineCalls() can serve to discard the log.
        fake_engine::ClearCalls();
        return calls;
    }

    // A click in the middle of a button, as the user's, once the toolkit has put the button
    // where the window's last layout placed it (a change of size reaches the screen later).
    void ClickByMouse(wxWindow* button)
    {
        wxPoint laid_out;
        // Sums each position up the parent chain to the frame, giving where the last layout put
        // the button in the frame's client coordinates. The button has to be inside m_frame for
        // the loop to end there.
        for (wxWindow* window = button; window != m_frame.get(); window = window->GetParent())
            laid_out += window->GetPosition();
        // Mouse simulation works in screen coordinates, so the click waits until the toolkit
        // reports the button at that laid-out place.
        EXPECT_TRUE(spPumpUntil(
            [&] { return button->GetScreenPosition() == m_frame->ClientToScreen(laid_out); }));
        Settle();
        wxUIActionSimulator sim;
        // Moves to the centre of the button's screen rectangle, so the click lands on it even if
        // its edges are off by a pixel.
        sim.MouseMove(button->GetScreenRect().GetPosition() + button->GetSize() / 2);
        sim.MouseClick();
    }

    // The compact dialer without a pad, online: a number typed and dialled by mouse, the call
    // ended by mouse, then a second call dialled the same way. The window's history button is
    // the local call history's (local) or the account page's.
    void TakeACompactCallByMouse(bool local)
    {
        // Both counters are zeroed for this run. The signal handlers count which destination, the
        // local history or the account page, the history button asked to open.
        m_history_shown = m_page_shown = 0;
        int& history_shown = m_history_shown;
        int& page_shown = m_page_shown;
        spSignalHub* hub = spSignalHub::GetInstance();
        hub->m_show_call_history.connect([this](wxWindow*) { ++m_history_shown; });
        hub->m_show_account_page.connect([this](wxWindow*) { ++m_page_shown; });
        Settle();
        // Nothing would handle the pad's keys: none is shown.
        for (const spDialPadKey& key : DIAL_PAD_KEYS)
            EXPECT_FALSE(Visible(key.id)) << key.id;
        wxWindow* calls = Widget("ID_BITMAPBUTTON_LOCAL_CALLHISTORY");
        // Sizes and visibility before the call, compared after it to show that ending the call
        // restores the layout.
        const wxSize calls_size = calls->GetSize();
        ASSERT_TRUE(calls->IsShownOnScreen());
        spBitmapButton* end = m_frame->GetDialScreens().CallHistoryButton();
        const wxSize end_size = end->GetSize();
        const bool end_shown = end->IsShown();

        auto text = dynamic_cast<wxTextCtrl*>(Widget("ID_TEXTCTRL_INPUT_BOX"));
        // ASSERT inside the lambda ends only the lambda. Each step here waits on the real widgets,
        // because typed text and mouse clicks arrive through the event loop. The last step ends on
        // the call-details screen.
        auto dial = [&]
        {
            ASSERT_TRUE(ClickInto(text));
            wxUIActionSimulator().Text("5551234");
            ASSERT_TRUE(spPumpUntil([text] { return text->GetValue() == "5551234"; }));
            ClickByMouse(Widget("ID_BITMAPBUTTON_DIAL"));
            ASSERT_TRUE(spPumpUntil([this] { return m_frame->GetName() == "CallDetailsScreen"; }));
        };
        dial();
        // Kept as a string for matching the "Hangup <id>" line in the engine log.
        const std::string id = std::to_string(CallId());
        Status(QVE_CALL_STAT_CONNECTED, 200);
        EXPECT_EQ(Shown("ID_STATIC_DETAIL_CALL_STATUS"), S("ID_STR_CALL_STATUS_CONNECTED"));

        // During the call the call-history button, in the dial button's place, ends it.
        Settle();
        EXPECT_TRUE(end->IsShownOnScreen());
        EXPECT_EQ(end->GetSize(), wxSize(104, 24));
        // During the call the history button shows the end-call face at a fixed 104 by 24.
        EXPECT_TRUE(end->m_bmp_up.IsSameAs(m_frame->GetDialScreens().EndCallFace()));
        EXPECT_EQ(calls->IsShown(), !local) << "the local call history's button goes";
        // Discards the calls logged so far, so the pump below collects only what the click causes.
        EngineCalls();
        ClickByMouse(end);
        std::vector<std::string> calls_made;
        // The mouse click is handled asynchronously, so the log is collected over several pumps
        // until the last line is the hangup of this call.
        EXPECT_TRUE(spPumpUntil(
            [&]
            {
                for (const std::string& call : EngineCalls())
                    calls_made.push_back(call);
                return !calls_made.empty() && calls_made.back() == "Hangup " + id;
            }));
        // Ending the call through the history button must not also open the history or the account
        // page.
        EXPECT_EQ(history_shown + page_shown, 0);

        // After the call: the dial screen as before it, the history buttons back as the layout
        // made them, and the dial button free to click.
        Status(QVE_CALL_STAT_ENDED, 200);
        EXPECT_EQ(m_frame->GetName(), "DialScreen");
        Settle();
        EXPECT_TRUE(Widget("ID_BITMAPBUTTON_DIAL")->IsShownOnScreen());
        EXPECT_TRUE(end->m_bmp_up.IsSameAs(m_frame->GetDialScreens().CallHistoryFace()));
        if (local)
            EXPECT_FALSE(end->IsShown()) << "the local call history's button stands for it";
        else
        {
            EXPECT_EQ(end->GetSize(), end_size);
            EXPECT_EQ(end->IsShown(), end_shown);
        }
        EXPECT_TRUE(calls->IsShownOnScreen());
        EXPECT_EQ(calls->GetSize(), calls_size);
        for (const spDialPadKey& key : DIAL_PAD_KEYS)
            EXPECT_FALSE(Visible(key.id)) << key.id;

        // A second call by mouse shows that the dial button works again and that the history
        // button still opens nothing while it ends calls.
        dial();
        EXPECT_EQ(history_shown + page_shown, 0);
        Status(QVE_CALL_STAT_CONNECTED, 200);
        Status(QVE_CALL_STAT_ENDED, 200);
        ASSERT_TRUE(spPumpUntil([this] { return m_frame->GetName() == "DialScreen"; }));
        ClickByMouse(calls);
        // After the call the history button goes to its own destination exactly once: the local
        // history when local, the account page otherwise.
        EXPECT_TRUE(spPumpUntil([&] { return (local ? history_shown : page_shown) == 1; }));
    }

    // Fifteen digits with a three-digit code, the longest number there is, and its country: each
    // value of the call shows whole, in a window as wide as before the call, in English and in
    // Spanish (a test sets its language up once: Spanish comes last).
    void ShowALongNumberWholeInEitherLanguage(const char* dialer)
    {
        // The fixture is torn down and set up again for each language with m_language set in
        // between, so each run builds the window in that language. It is cleared afterward.
        for (const char* language : {"", "es"})
        {
            SCOPED_TRACE(language);
            TearDown();
            m_language = language;
            SetUp();
            Online({{"LOCALE_DIR", "locale"}, {"LANGUAGE_CODE", "en"}, {"DIALER_TYPE", dialer}});
            ShowALongNumberWhole();
        }
        m_language.clear();
    }
    void ShowALongNumberWhole()
    {
        // Width before the call. Code 599 plus the 12 dialled digits gives 15 digits. Adding 3725
        // seconds gives "1:02:05", a duration that has an hours field.
        const int width = m_frame->GetSize().x;
        spSignalHub::GetInstance()->m_set_country_code.emit("599");
        Dial("900123456789");
        Rate(600, "United Kingdom");
        Status(QVE_CALL_STAT_CONNECTED, 200, "OK");
        m_now += 3725 * 1000;
        ASSERT_TRUE(
            spPumpUntil([this] { return Shown("ID_STATIC_CALL_DURATION") == "1:02:05"; }, 3000));
        // Lets pending idle work finish, so the sizes read below are those after layout.
        PumpIdle();
        std::vector<const char*> values = {"ID_STATIC_CALL_TO", "ID_STATIC_CALLING_DESTINATION",
                                           "ID_STATIC_COST_PER_MINUTE", "ID_STATIC_CALL_DURATION",
                                           "ID_STATIC_CALL_STARTED"};
        // The compact dialer shows no minutes left.
        if (!m_frame->IsMinimal())
            values.push_back("ID_STATIC_MINUTES_REMAINING");
        for (const char* id : values)
        {
            wxWindow* value = Widget(id);
            ASSERT_NE(value, nullptr) << id;
            EXPECT_TRUE(value->IsShownOnScreen()) << id;
            // Each value must lie within its parent's client area, and its text must be no wider
            // than its own client width, so nothing is clipped.
            EXPECT_TRUE(wxRect(value->GetParent()->GetClientSize()).Contains(value->GetRect()))
                << id << " lies inside its panel";
            const wxString text = spFlat(dynamic_cast<wxControl*>(value)->GetLabelText());
            EXPECT_LE(value->GetTextExtent(text).GetWidth(), value->GetClientSize().GetWidth())
                << id << " " << spText(text);
        }
        EXPECT_EQ(Shown("ID_STATIC_CALL_TO"), "+599 900123456789");
        EXPECT_EQ(Shown("ID_STATIC_CALLING_DESTINATION"), "United Kingdom");
        EXPECT_EQ(m_frame->GetSize().x, width);
    }

    int64_t m_now = 0;
    int m_history_shown = 0;
    int m_page_shown = 0;
};
} // namespace

TEST_F(CallTest, AWholeCallFromTheNumberToTheRecord)
{
    // Written before the window is built, so call-length mode is on from the start.
    spTheSettingsTable.WriteBool(SETTING_SHOW_CALL_LENGTH, true);
    std::vector<std::string> records;
    Online({{"DISPLAY_LAST_CALL_INFO", "true"}});
    // The sink receives each finished call's record as its fields, joined here with bars for one
    // comparison.
    m_frame->SetCallRecordSink(
        [&](int, const wxString& date, const wxString& location, const wxString& number,
            const wxString& cost, const wxString& duration) {
            records.push_back(
                spText(date + "|" + location + "|" + number + "|" + cost + "|" + duration));
        });
    std::vector<std::string> made;
    spSignalHub::GetInstance()->m_make_call.connect(
        [&](const wxString& dial, const wxString& contact)
        { made.push_back(spText(dial + "/" + contact)); });

    // The spaces and the part after the bar reach neither the dial string nor the contact: the
    // contact stays empty.
    Dial(" 2071234567 | Alice ");
    // Plain rule (no call formatting): country 1 is chosen for the number, and the engine gets
    // it with the international prefix rules applied.
    EXPECT_EQ(made, std::vector<std::string>{"+1 2071234567/"});
    // The engine is given the number without "+" and without the space ("12071234567").
    EXPECT_EQ(EngineCalls(), std::vector<std::string>{"Call \"12071234567\" user=\"sip1000\" "
                                                      "password=\"4321\" display=\"\" ext=null"});
    EXPECT_EQ(m_frame->GetCallId(), CallId());
    EXPECT_EQ(Shown("ID_STATIC_CALL_DURATION_LABEL"), S("ID_STR_CALL_STATUS_LABEL"));
    EXPECT_EQ(Shown("ID_STATIC_CALL_DURATION"), S("ID_STR_CALL_STATUS_DIALING"));
    EXPECT_EQ(Shown("ID_STATIC_CALL_TO"), "+1 2071234567");
    EXPECT_TRUE(Visible("ID_STATIC_CALLING_DESTINATION_LABEL"));
    EXPECT_FALSE(Visible("ID_STATIC_CALL_STARTED_LABEL"));
    spBitmapButton* dial = m_frame->GetDialScreens().DialButton();
    // While dialling, the dial button wears the end-call face.
    EXPECT_TRUE(dial->m_bmp_up.IsSameAs(m_frame->GetDialScreens().EndCallFace()))
        << "the end-call button";

    Status(QVE_CALL_STAT_RINGING, 180, "Ringing");
    EXPECT_EQ(Shown("ID_STATIC_CALL_DURATION"), S("ID_STR_CALL_STATUS_RINGING"));
    Rate(600);
    EXPECT_EQ(Shown("ID_STATIC_COST_PER_MINUTE"), "USD 0.02");
    EXPECT_EQ(Shown("ID_STATIC_CALLING_DESTINATION"), "United Kingdom");
    EXPECT_EQ(Shown("ID_STATIC_BALANCE"), "USD 25.00");

    // Connecting switches the label from status to duration and starts the timer at "00:00".
    // Minutes left start at 600 / 60 = 10, and the start time is the fixture clock's "9:05 AM".
    Status(QVE_CALL_STAT_CONNECTED, 200, "OK");
    EXPECT_EQ(Shown("ID_STATIC_CALL_DURATION_LABEL"), S("ID_STR_CALL_DURATION_LABEL"));
    EXPECT_EQ(Shown("ID_STATIC_CALL_DURATION"), "00:00");
    EXPECT_EQ(Shown("ID_STATIC_MINUTES_REMAINING"), "10");
    EXPECT_TRUE(Visible("ID_STATIC_CALL_STARTED_LABEL"));
    EXPECT_EQ(Shown("ID_STATIC_CALL_STARTED_LABEL"), S("ID_STR_CALL_STARTED_LABEL"));
    EXPECT_EQ(Shown("ID_STATIC_CALL_STARTED"), "9:05 AM");

    // The call timer ticks every second with the clock. The window draws the new texts without
    // measuring and placing its whole content again (its size stays).
    spWindowWork work(m_frame);
    ASSERT_TRUE(work.Settle()) << "what the answer changed is placed";
    work.measures = 0;
    // 61 seconds later the display reads "01:01", and (600 - 61) / 60 rounds down to 8 minutes
    // left.
    m_now += 61 * 1000;
    EXPECT_TRUE(spPumpUntil([this] { return Shown("ID_STATIC_CALL_DURATION") == "01:01"; }, 3000));
    EXPECT_EQ(Shown("ID_STATIC_MINUTES_REMAINING"), "8");
    EXPECT_TRUE(work.NextFrame());
    // A tick must only redraw texts. Any check-resize during it would mean the window laid itself
    // out again.
    EXPECT_EQ(work.measures, 0);

    // One more second makes 62, so the ended call shows "01:02" and ends at 9:06 AM.
    m_now += 1000;
    Status(QVE_CALL_STAT_ENDED, 200, "OK");
    EXPECT_EQ(m_frame->GetCallId(), -1);
    EXPECT_EQ(Seam::CallInSlot(), -1) << "the call slot is free again";
    EXPECT_EQ(Shown("ID_STATIC_CALL_DURATION"), "01:02");
    EXPECT_EQ(Shown("ID_STATIC_CALL_STARTED_LABEL"), S("ID_STR_CALL_ENDED_LABEL"));
    EXPECT_EQ(Shown("ID_STATIC_CALL_STARTED"), "9:06 AM");
    EXPECT_TRUE(dial->m_bmp_up.IsSameAs(m_frame->GetDialScreens().DialFace()))
        << "the dial button again";
    // The hidden colour widget supplies the ended colour that each value of a finished call takes
    // on.
    const wxColour ended = Widget("ID_STATIC_CALL_ENDED_COLOR")->GetForegroundColour();
    for (const char* value :
         {"ID_STATIC_CALLING_DESTINATION", "ID_STATIC_COST_PER_MINUTE", "ID_STATIC_CALL_TO",
          "ID_STATIC_CALL_DURATION", "ID_STATIC_CALL_STARTED", "ID_STATIC_MINUTES_REMAINING"})
        EXPECT_EQ(Widget(value)->GetForegroundColour(), ended) << value;
    EXPECT_FALSE(m_frame->GetCallDisplay().IsTimerRunning());

    // The service's account of the call: the balance, the length and the record.
    Detail(62, 120, 2430);
    EXPECT_EQ(Shown("ID_STATIC_BALANCE"), "USD 24.30");
    EXPECT_EQ(records, std::vector<std::string>{"Sat, 01 Jun 2030 09:06:02 GMT|United "
                                                "Kingdom|442071234567|USD 1.20|01:02"});
    // In call-length mode the recent numbers hold the call's summary, the newest first.
    auto numbers = dynamic_cast<wxComboBox*>(Widget("ID_COMBOBOX_INPUT_BOX"));
    ASSERT_GT(numbers->GetCount(), 0u);
    EXPECT_NE(numbers->GetString(0).Find("United Kingdom"), wxNOT_FOUND)
        << spText(numbers->GetString(0));
    EXPECT_NE(numbers->GetString(0).Find("USD 1.20"), wxNOT_FOUND) << spText(numbers->GetString(0));

    // The next call starts clean.
    Dial("5551234");
    EXPECT_EQ(Shown("ID_STATIC_CALL_DURATION"), S("ID_STR_CALL_STATUS_DIALING"));
    EXPECT_EQ(Shown("ID_STATIC_COST_PER_MINUTE"), "");
    EXPECT_FALSE(Visible("ID_STATIC_CALL_STARTED_LABEL"));
    EXPECT_EQ(Widget("ID_STATIC_CALL_DURATION")->GetForegroundColour(),
              Widget("ID_STATIC_CALL_DURATION_LABEL")->GetForegroundColour());
}

TEST_F(CallTest, EveryFinishedCallIsRecordedWhateverTheRecentNumbersShow)
{
    // The built-in edition's summary switch, and the user's default: no call lengths.
    Online({{"DISPLAY_LAST_CALL_INFO", "TRUE"}});
    std::vector<std::string> records;
    m_frame->SetCallRecordSink(
        [&](int, const wxString& date, const wxString& location, const wxString& number,
            const wxString& cost, const wxString& duration) {
            records.push_back(
                spText(date + "|" + location + "|" + number + "|" + cost + "|" + duration));
        });
    Dial("2071234567");
    Status(QVE_CALL_STAT_CONNECTED, 200, "OK");
    m_now += 62 * 1000;
    Status(QVE_CALL_STAT_ENDED, 200, "OK");
    // The summary says 65 seconds while the clock ran 62. The shown duration follows the summary
    // ("01:05") even without call lengths.
    Detail(65, 120, 2430);
    EXPECT_EQ(records, std::vector<std::string>{"Sat, 01 Jun 2030 09:06:02 GMT|United "
                                                "Kingdom|442071234567|USD 1.20|01:05"});
    // The display and the recent numbers stay as they are without call lengths.
    EXPECT_EQ(Shown("ID_STATIC_CALL_DURATION"), "01:05");
    EXPECT_EQ(Shown("ID_STATIC_BALANCE"), "USD 24.30");
    auto numbers = dynamic_cast<wxComboBox*>(Widget("ID_COMBOBOX_INPUT_BOX"));
    ASSERT_EQ(numbers->GetCount(), 1u);
    // Without call lengths the recent numbers keep only the dialled number, with no summary text.
    EXPECT_EQ(numbers->GetString(0), "+1 2071234567");
}

TEST_F(CallTest, InCallLengthModeOneCallIsOneRecentNumber)
{
    struct Case
    {
        const char* name;
        bool summary_first; // as the engine sends them: the summary, then the end
        const char* dialed; // the number in the engine's summary
    } cases[] = {
        {"the end, then the summary", false, "442071234567"},
        {"the summary, then the end", true, "442071234567"},
        {"the end, then the summary of a prefixed number", false, "011442071234567"},
        {"the summary of a prefixed number, then the end", true, "011442071234567"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the fixture, so the recent numbers start empty and exactly one entry
        // is expected.
        TearDown();
        SetUp();
        spTheSettingsTable.WriteBool(SETTING_SHOW_CALL_LENGTH, true);
        Online({{"DISPLAY_LAST_CALL_INFO", "TRUE"}});
        spSignalHub::GetInstance()->m_set_country_code.emit("44");
        Dial("2071234567");
        Status(QVE_CALL_STAT_CONNECTED, 200, "OK");
        m_now += 62 * 1000;
        // The summary goes before or after the end notification as the case says. Either order,
        // with a plain or a prefixed dialled number, must leave one merged entry.
        if (c.summary_first)
            Detail(62, 120, 2430, c.dialed);
        Status(QVE_CALL_STAT_ENDED, 200, "OK");
        if (!c.summary_first)
            Detail(62, 120, 2430, c.dialed);
        auto numbers = dynamic_cast<wxComboBox*>(Widget("ID_COMBOBOX_INPUT_BOX"));
        ASSERT_EQ(numbers->GetCount(), 1u) << spText(numbers->GetString(0));
        const wxString entry = numbers->GetString(0);
        EXPECT_NE(entry.Find("+44  2071234567"), wxNOT_FOUND) << spText(entry);
        EXPECT_NE(entry.Find("USD 1.20"), wxNOT_FOUND) << spText(entry);
    }
}

TEST_F(CallTest, TheNumberShownIsTheNumberDialled)
{
    struct Case
    {
        const char* typed;
        const char* shown;
        const char* destination; // the service names none: the first country of the code
    } cases[] = {
        {"011442079460000", "+44 2079460000", "Guernsey"},
        {"0114930123456", "+49 30123456", "Germany"},
        {"0033123456789", "+33 123456789", "France"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // Rebuilt for each case so each starts with FORMAT_CALL on and only its own make-call
        // handler connected.
        TearDown();
        SetUp();
        Online({{"FORMAT_CALL", "true"}});
        std::vector<std::string> made;
        spSignalHub::GetInstance()->m_make_call.connect([&](const wxString& dial, const wxString&)
                                                        { made.push_back(spText(dial)); });
        // An empty country code means the displayed code can come only from the typed
        // international prefix.
        spSignalHub::GetInstance()->m_set_country_code.emit("");
        Dial(c.typed);
        EXPECT_EQ(Shown("ID_STATIC_CALL_TO"), c.shown);
        // The rate names no country, so the destination shown is the first country listed for the
        // code.
        Rate(600, "");
        EXPECT_EQ(Shown("ID_STATIC_CALLING_DESTINATION"), c.destination);
        // What is dialled stays as the rules for dialing make it.
        EXPECT_EQ(made, std::vector<std::string>{spText(FormatCallNumber(c.typed, "", nullptr))});
    }
}

TEST_F(CallTest, ALongNumberAndItsCountryShowWholeInEitherLanguage)
{
    ShowALongNumberWholeInEitherLanguage("full");
}

TEST_F(CallTest, ALongNumberAndItsCountryShowWholeInEitherLanguageInTheCompactDialer)
{
    ShowALongNumberWholeInEitherLanguage("minimal");
}

TEST_F(CallTest, AnUnansweredEndShowsItsReasonOnceTheNotificationIsDone)
{
    struct Case
    {
        const char* name;
        std::vector<int> statuses; // before the end
        int code;                  // of the end
        int warn_code;
        const char* warn_text;
        const char* language; // the user's; the edition's is "en"
        const char* tech;     // TECH_DETAILS
        bool hang_up;         // the user ends it first
        const char* shown;    // the status text left on screen
        const char* message;  // the box's message key, or null for no box
        const char* details;  // the box's technical details, "" for none
    } cases[] = {
        // clang-format off
        {"not found", {}, 404, 0, "", "en", "true", false, "ID_STR_CALL_STATUS_FAILED",
         "ID_STR_CALL_TERM_MSG_4", "Technical details: 404 Not Here"},
        {"terminated", {QVE_CALL_STAT_RINGING}, 487, 0, "", "en", "true", false,
         "ID_STR_CALL_STATUS_FAILED", "ID_STR_CALL_TERM_MSG_6", "Technical details: 487 Not Here"},
        {"busy here", {}, 486, 0, "", "en", "true", false, "ID_STR_CALL_STATUS_BUSY",
         "ID_STR_CALL_TERM_MSG_7", "Technical details: 486 Not Here"},
        {"listed nowhere", {}, 599, 0, "", "en", "true", false, "ID_STR_CALL_STATUS_FAILED",
         "ID_STR_CALL_TERM_MSG_1", "Technical details: 599 Not Here"},
        {"busy, then the end", {QVE_CALL_STAT_BUSY}, 486, 0, "", "en", "true", false,
         "ID_STR_CALL_STATUS_BUSY", nullptr, ""},
        {"hung up while ringing", {QVE_CALL_STAT_RINGING}, 487, 0, "", "en", "true", true,
         "ID_STR_CALL_STATUS_NOT_ANSWERED", nullptr, ""},
        {"warning text", {}, 403, 399, "Blocked number", "es", "true", false,
         "ID_STR_CALL_STATUS_FAILED", "ID_STR_CALL_TERM_MSG_3",
         "Technical details: 403 Blocked number"},
        {"another language", {}, 404, 0, "", "es", "true", false, "ID_STR_CALL_STATUS_FAILED",
         "ID_STR_CALL_TERM_MSG_4", "Technical details: 404 Not Found"},
        {"another language, no text for the code", {}, 599, 0, "", "es", "true", false,
         "ID_STR_CALL_STATUS_FAILED", "ID_STR_CALL_TERM_MSG_1",
         "Technical details: 599 Unknown reason"},
        {"no technical details", {}, 404, 0, "", "en", "FALSE", false,
         "ID_STR_CALL_STATUS_FAILED", "ID_STR_CALL_TERM_MSG_4", ""},
        // clang-format on
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The edition's language is fixed to "en", while the user's language comes from each case.
        // That is how the "es" cases get technical details from the code's own text instead of the
        // engine's reason.
        Online({{"TECH_DETAILS", c.tech}, {"LANGUAGE_CODE", "en"}});
        spTheSettingsTable.WriteString(SETTING_LANGUAGE, c.language, true);
        Dial("5551234");
        for (int status : c.statuses)
            Status(status, status == QVE_CALL_STAT_BUSY ? 486 : 180);
        if (c.hang_up)
        {
            // With a call up, the dial button is the end-call button, so this click asks the
            // engine to hang up.
            Click("ID_BITMAPBUTTON_DIAL");
            EXPECT_EQ(EngineCalls().back(), "Hangup " + std::to_string(CallId()));
        }
        // Created just before the end, so only boxes caused by the end are recorded.
        spWatchedBoxes boxes;
        // Every end carries "Not Here" as its reason. The expected details show it replaced by the
        // warning text when one is given, and by the code's own text in Spanish.
        Status(QVE_CALL_STAT_ENDED, c.code, "Not Here", c.warn_code, c.warn_text);
        EXPECT_EQ(Shown("ID_STATIC_CALL_DURATION"), S(c.shown));
        EXPECT_EQ(m_frame->GetCallId(), -1);
        // The box must appear only after the notification has returned and the idle queue has run.
        PumpIdle();
        if (!c.message)
        {
            EXPECT_TRUE(boxes.m_boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.m_boxes.size(), 1u);
        EXPECT_FALSE(boxes.inside_notification);
        wxString expected = S(c.message);
        // The message key follows spCallTermGroup: 404 is group 4 and MSG_4, 487 is group 6, 486
        // is group 7, 599 is group 1, 403 is group 3. Non-empty details follow after a blank line.
        if (*c.details)
            expected += wxString("\n\n") + c.details;
        EXPECT_EQ(boxes.m_boxes[0].message, expected);
        EXPECT_EQ(boxes.m_boxes[0].caption, S("ID_STR_MSG_BOX_TITLE_CALLING"));
        EXPECT_EQ(boxes.m_boxes[0].style, wxOK | wxICON_ERROR);
        EXPECT_EQ(boxes.m_boxes[0].parent, m_frame.get());
    }
}

TEST_F(CallTest, HangingUpAsksOnceAndTheCallStaysUntilItHasEnded)
{
    // With REVERSE_MUTE set, the expected log below also holds SetOutputVolumeScale calls at 0.
    Online({{"REVERSE_MUTE", "TRUE"}});
    Dial("5551234");
    const std::string id = std::to_string(CallId());
    Status(QVE_CALL_STAT_CONNECTED, 200);
    // The fake engine then reports the call as connected when polled.
    fake_engine::SetCallState(CallId(), QVE_CALL_STAT_CONNECTED);
    EngineCalls();

    // Enter in the number box ends the call on screen; a second Enter changes nothing.
    Enter("ID_COMBOBOX_INPUT_BOX");
    Enter("ID_COMBOBOX_INPUT_BOX");
    Click("ID_BITMAPBUTTON_CALLHISTORY"); // the call-history button also ends a call
    // Three requests to end the call produce a single Hangup; the other lines are only the volume
    // scaling.
    EXPECT_EQ(EngineCalls(),
              (std::vector<std::string>{"SetOutputVolumeScale " + id + " 0.000000", "Hangup " + id,
                                        "SetOutputVolumeScale " + id + " 0.000000"}));
    // The window keeps the call until the engine's end notification, and so does the handler's
    // count.
    EXPECT_EQ(m_frame->GetCallId(), CallId()) << "on screen until the engine ends it";
    EXPECT_EQ(m_handler->GetCallCount(), 1);
    Status(QVE_CALL_STAT_ENDED, 200);
    EXPECT_EQ(m_handler->GetCallCount(), 0);

    // The next Enter dials again.
    Dial("5551234");
    const std::vector<std::string> calls = EngineCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().rfind("Call ", 0), 0u);
}

TEST_F(CallTest, RefusedCallsShowOneBoxAndLeaveTheWindowIdle)
{
    Online();
    struct Case
    {
        int code;
        wxString message;
    } cases[] = {
        {QVE_ERR_TOO_MANY_CALLS,
         spFormat(S("ID_STR_VOIP_CALL_ERROR_TOO_MANY_CALLS"), "+1 5551234", 1)},
        {QVE_FAILED_TO_ALLOCATE_PORT_IN_RANGE,
         spFormat(S("ID_STR_VOIP_CALL_ERROR_VOICE_PORTS"), "+1 5551234")},
        {-1, spFormat(S("ID_STR_VOIP_CALL_ERROR"), "+1 5551234", -1)},
    };
    for (const Case& c : cases)
    {
        // Makes the fake engine answer the next Call with the case's code.
        fake_engine::ScriptResults("Call", {c.code});
        spMessageBoxRecorder boxes;
        Dial("5551234");
        ASSERT_EQ(boxes.m_boxes.size(), 1u) << c.code;
        EXPECT_EQ(boxes.m_boxes[0].message, c.message);
        EXPECT_EQ(boxes.m_boxes[0].caption, S("ID_STR_MSG_BOX_TITLE_CALLING"));
        EXPECT_EQ(m_frame->GetCallId(), -1);
        EXPECT_TRUE(m_frame->IsIdle());
        EXPECT_EQ(Seam::CallInSlot(), -1);
        // The number was remembered before the engine was asked, and stays.
        auto numbers = dynamic_cast<wxComboBox*>(Widget("ID_COMBOBOX_INPUT_BOX"));
        ASSERT_GT(numbers->GetCount(), 0u);
        // The number went into the recent numbers before the engine refused, so it is there after
        // the refusal.
        EXPECT_EQ(numbers->GetString(0), "+1 5551234");
    }

    // An offered call that the program holds takes the one slot: dialing is refused before the
    // engine is asked.
    spSignalHub::GetInstance()->m_incoming_call.connect(
        [](int, const wxString&, const wxString&) {});
    Notify(
        [](spEngineListener* l)
        {
            spIncomingCallInfo info{};
            info.caller_id = "5550000";
            l->OnIncomingCall(77, &info);
        });
    EngineCalls();
    spMessageBoxRecorder boxes;
    Dial("5551234");
    ASSERT_EQ(boxes.m_boxes.size(), 1u);
    // The refusal reuses the too-many-calls text, and no line of the log starts with "Call ".
    EXPECT_EQ(boxes.m_boxes[0].message, cases[0].message);
    for (const std::string& call : EngineCalls())
        EXPECT_NE(call.rfind("Call ", 0), 0u) << call;

    // No number: its own box, and nothing is asked of anyone.
    boxes.m_boxes.clear();
    // A number of blanks only gets the null-number box, and nothing is dialled.
    Dial("  ");
    ASSERT_EQ(boxes.m_boxes.size(), 1u);
    EXPECT_EQ(boxes.m_boxes[0].message, S("ID_STR_NULL_PHONE_NUMBER"));
    EXPECT_EQ(boxes.m_boxes[0].caption, S("ID_STR_PHONE_NUMBER"));
}

// A number typed or pasted in the digits of another script is the number those digits stand
// for; one without a single digit is no number, never a call to the country code alone.
TEST_F(CallTest, DigitsOfEveryScriptDialTheirNumberAndNoDigitsIsNoNumber)
{
    Online();
    struct Case
    {
        const char* what;
        const char* typed;  // UTF-8
        const char* dialed; // what the engine is asked to call; null: the no-number box
    } cases[] = {
        {"Arabic-Indic",
         "\xd9\xa2\xd9\xa1\xd9\xa2\xd9\xa5\xd9\xa5\xd9\xa5\xd9\xa1\xd9\xa2"
         "\xd9\xa3\xd9\xa4",
         "12125551234"},
        {"Eastern Arabic-Indic",
         "\xdb\xb2\xdb\xb1\xdb\xb2 \xdb\xb5\xdb\xb5\xdb\xb5 "
         "\xdb\xb1\xdb\xb2\xdb\xb3\xdb\xb4",
         "12125551234"},
        {"fullwidth",
         "\xef\xbc\x92\xef\xbc\x91\xef\xbc\x92\xef\xbc\x95\xef\xbc\x95"
         "\xef\xbc\x95\xef\xbc\x91\xef\xbc\x92\xef\xbc\x93\xef\xbc\x94",
         "12125551234"},
        {"Devanagari",
         "\xe0\xa5\xa8\xe0\xa5\xa7\xe0\xa5\xa8\xe0\xa5\xab\xe0\xa5\xab"
         "\xe0\xa5\xab\xe0\xa5\xa7\xe0\xa5\xa8\xe0\xa5\xa9\xe0\xa5\xaa",
         "12125551234"},
        {"scripts mixed",
         "(\xef\xbc\x92\xef\xbc\x91\xef\xbc\x92) 555-\xe0\xa5\xa7"
         "\xe0\xa5\xa8\xe0\xa5\xa9\xe0\xa5\xaa",
         "12125551234"},
        {"no digit at all", "\xe9\x9b\xbb\xe8\xa9\xb1", nullptr},
        {"only signs", "+ (-) .", nullptr},
        {"digit-like signs", "\xc2\xb2\xc2\xb9\xe2\x91\xa0", nullptr}, // superscripts, circled
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        spMessageBoxRecorder boxes;
        Dial(wxString::FromUTF8(c.typed));
        std::vector<std::string> placed;
        for (const std::string& call : EngineCalls())
            if (call.rfind("Call ", 0) == 0)
                placed.push_back(call.substr(0, call.find('"', 6) + 1));
        if (!c.dialed)
        {
            EXPECT_TRUE(placed.empty()) << placed.front();
            ASSERT_EQ(boxes.m_boxes.size(), 1u);
            EXPECT_EQ(boxes.m_boxes[0].message, S("ID_STR_NULL_PHONE_NUMBER"));
            continue;
        }
        EXPECT_TRUE(boxes.m_boxes.empty());
        EXPECT_EQ(placed, std::vector<std::string>{"Call \"" + std::string(c.dialed) + "\""});
        // Country 1 is chosen, so each number is shown as "+1 2125551234".
        EXPECT_EQ(Shown("ID_STATIC_CALL_TO"), "+1 2125551234");
        // Each call is ended so the next case dials with no call up.
        Status(QVE_CALL_STAT_ENDED, 200, "OK");
        ASSERT_EQ(m_frame->GetCallId(), -1);
    }
}

TEST_F(CallTest, DialCharactersAreTonesHereAndInTheCall)
{
    Online();
    spSignalHub* hub = spSignalHub::GetInstance();
    // With no call up, a dial character only plays its tone locally.
    hub->m_dial_char.emit('5');
    EXPECT_EQ(EngineCalls(), std::vector<std::string>{"PlayTouchTone 5"});
    Dial("5551234");
    const std::string id = std::to_string(CallId());
    EngineCalls();
    hub->m_dial_char.emit('#');
    hub->m_dial_char_combo.emit('7');
    // During a call, characters from both signals play locally and are also sent into the call by
    // its id, in that order.
    EXPECT_EQ(EngineCalls(),
              (std::vector<std::string>{"PlayTouchTone #", "TouchTone " + id + " #",
                                        "PlayTouchTone 7", "TouchTone " + id + " 7"}));
}

TEST_F(CallTest, MinimalDialerSwitchesBetweenItsTwoScreens)
{
    struct Case
    {
        bool hide_call_buttons;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hide_call_buttons);
        TearDown();
        SetUp();
        // Each case rebuilds the compact dialer with the call buttons shown or hidden.
        Online({{"DIALER_TYPE", "minimal"},
                {"HIDECALLBUTTONS", c.hide_call_buttons ? "true" : "false"}});
        spBitmapButton* history = m_frame->GetDialScreens().CallHistoryButton();
        wxWindow* panel = Widget("ID_PANEL_CALLDETAILS");
        ASSERT_NE(panel, nullptr);
        const wxPoint balance_at = Widget("ID_STATIC_BALANCE")->GetPosition();
        EXPECT_EQ(m_frame->GetName(), "DialScreen");
        EXPECT_FALSE(panel->IsShown());

        Dial("5551234");
        EXPECT_EQ(m_frame->GetName(), "CallDetailsScreen");
        EXPECT_TRUE(panel->IsShown());
        EXPECT_EQ(Shown("ID_STATIC_DETAIL_CALL_STATUS"), S("ID_STR_CALL_STATUS_DIALING"));
        EXPECT_TRUE(history->IsShown());
        EXPECT_EQ(history->GetSize(), wxSize(104, 24));
        EXPECT_TRUE(history->m_bmp_up.IsSameAs(m_frame->GetDialScreens().EndCallFace()));
        for (const char* gone : {"ID_BITMAPBUTTON_DIAL", "ID_COMBO_BAR", "ID_BITMAPBUTTON_5",
                                 "ID_BITMAPBUTTON_LOCAL_CALLHISTORY", "ID_COMBOBOX_INPUT_BOX"})
            EXPECT_FALSE(Visible(gone)) << gone;
        // Hidden pad keys shrink to 1 by 1, and they come back at 57 by 20 after the call.
        EXPECT_EQ(Widget("ID_BITMAPBUTTON_5")->GetSize(), wxSize(1, 1));
        // The hidden text control takes the focus, so an Enter on this screen reaches it.
        EXPECT_EQ(wxWindow::FindFocus(), Widget("ID_FAKE_TEXTCTRL"));
        // With the call buttons hidden, the balance moves up 30 during the call. It returns to its
        // recorded place afterward.
        EXPECT_EQ(Widget("ID_STATIC_BALANCE")->GetPosition().y,
                  balance_at.y - (c.hide_call_buttons ? 30 : 0));

        Status(QVE_CALL_STAT_CONNECTED, 200);
        EXPECT_EQ(Shown("ID_STATIC_DETAIL_CALL_STATUS"), S("ID_STR_CALL_STATUS_CONNECTED"));
        EXPECT_EQ(Shown("ID_STATIC_CALL_DURATION"), "00:00");

        // Enter on the call-details screen ends the call; its end brings the dial screen back.
        Enter("ID_FAKE_TEXTCTRL");
        EXPECT_EQ(EngineCalls().back(), "Hangup " + std::to_string(CallId()));
        Status(QVE_CALL_STAT_ENDED, 200);
        EXPECT_EQ(m_frame->GetName(), "DialScreen");
        EXPECT_FALSE(panel->IsShown());
        for (const char* back : {"ID_BITMAPBUTTON_DIAL", "ID_COMBO_BAR", "ID_BITMAPBUTTON_5",
                                 "ID_BITMAPBUTTON_LOCAL_CALLHISTORY", "ID_COMBOBOX_INPUT_BOX"})
            EXPECT_TRUE(Visible(back)) << back;
        EXPECT_EQ(Widget("ID_BITMAPBUTTON_5")->GetSize(), wxSize(57, 20));
        EXPECT_TRUE(history->m_bmp_up.IsSameAs(m_frame->GetDialScreens().CallHistoryFace()));
        EXPECT_FALSE(history->IsShown()) << "the local history button stands for it";
        EXPECT_EQ(Widget("ID_STATIC_BALANCE")->GetPosition(), balance_at);
    }
}

TEST_F(CallTest, CompactDialerWithoutPadTakesAWholeCallByMouse)
{
    // The edition's call history: the one kept on this computer, or the account page.
    for (const bool local : {true, false})
    {
        SCOPED_TRACE(local ? "local call history" : "account page");
        TearDown();
        SetUp();
        // Both history editions take the same call; only which destination the history button
        // opens afterward differs.
        Online({{"DIALER_TYPE", "minimal"},
                {"KEYPAD", "false"},
                {"HISTORY", "true"},
                {"DISPLAY_LOCAL_CALL_HISTORY", local ? "TRUE" : "FALSE"}});
        TakeACompactCallByMouse(local);
    }
}

TEST_F(CallTest, TracedCallsNameTheirCaptureWhenTheyEnd)
{
    // Both trace settings are on before the window is built.
    spTheSettingsTable.WriteBool(SETTING_ENABLE_TRACE, true);
    spTheSettingsTable.WriteBool(SETTING_ENABLE_QRT_TRACE, true);
    Online();
    Dial("5551234");
    const int id = CallId();
    // Answers No to the capture box.
    spWatchedBoxes boxes(wxNO);
    Status(QVE_CALL_STAT_CONNECTED, 200);
    EngineCalls();
    Status(QVE_CALL_STAT_ENDED, 200);
    // The box is shown after the end notification, not during it.
    ASSERT_TRUE(spPumpUntil([&] { return !boxes.m_boxes.empty(); }));
    EXPECT_FALSE(boxes.inside_notification);
    EXPECT_EQ(boxes.m_boxes[0].message, wxString::Format("CALL_ID = %d", id));
    EXPECT_EQ(boxes.m_boxes[0].caption, "");
    EXPECT_EQ(boxes.m_boxes[0].style, wxYES_NO | wxICON_EXCLAMATION);
    std::vector<std::string> calls;
    for (const std::string& call : EngineCalls())
        if (call.rfind("SetParameter", 0) == 0)
            calls.push_back(call);
    ASSERT_EQ(calls.size(), 2u);
    // Two capture-file settings follow the end: first an empty name, then a name that starts with
    // the log directory and "CALL".
    EXPECT_EQ(calls[0], "SetParameter " + std::to_string(ENGINE_PARAM_CAPTURE_FILE) + " text:");
    EXPECT_EQ(calls[1].rfind("SetParameter " + std::to_string(ENGINE_PARAM_CAPTURE_FILE) +
                                 " text:" + spText(LogDir()) + "CALL",
                             0),
              0u)
        << calls[1];

    // Without both trace settings, no box and the capture is left alone.
    spTheSettingsTable.WriteBool(SETTING_ENABLE_QRT_TRACE, false);
    Dial("5551234");
    Status(QVE_CALL_STAT_CONNECTED, 200);
    Status(QVE_CALL_STAT_ENDED, 200);
    PumpIdle();
    EXPECT_EQ(boxes.m_boxes.size(), 1u);
}
