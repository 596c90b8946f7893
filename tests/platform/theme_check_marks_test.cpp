// Check marks of the built-in theme: a checked box and a chosen radio button show without
// loading the vector picture renderer.
#include "platform/theme_check_marks.h"
#include "tests/support/test_support.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

namespace
{
bool VectorRendererLoaded()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("librsvg") != std::string::npos)
            return true;
    return false;
}

TEST(ThemeCheckMarksTest, CheckedControlsShowWithoutVectorRenderer)
{
    ASSERT_FALSE(VectorRendererLoaded());
    spUsePrerenderedCheckMarks();
    spUsePrerenderedCheckMarks(); // a second call changes nothing

    auto* frame = new wxFrame(nullptr, wxID_ANY, "marks");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxCheckBox(frame, wxID_ANY, "checked");
    box->SetValue(true);
    auto* mixed = new wxCheckBox(frame, wxID_ANY, "mixed", wxDefaultPosition, wxDefaultSize,
                                 wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER);
    mixed->Set3StateValue(wxCHK_UNDETERMINED);
    auto* radio =
        new wxRadioButton(frame, wxID_ANY, "chosen", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    radio->SetValue(true);
    sizer->Add(box);
    sizer->Add(mixed);
    sizer->Add(radio);
    frame->SetSizerAndFit(sizer);
    // The pass that paints the frame draws its children too: wait for it.
    bool painted = false;
    frame->Bind(wxEVT_PAINT,
                [&](wxPaintEvent& event)
                {
                    painted = true;
                    event.Skip();
                });
    frame->Show();
    ASSERT_TRUE(spPumpUntil([&] { return painted; }));

    EXPECT_TRUE(box->GetValue());
    EXPECT_EQ(mixed->Get3StateValue(), wxCHK_UNDETERMINED);
    EXPECT_FALSE(VectorRendererLoaded());
    frame->Destroy();
}
} // namespace
