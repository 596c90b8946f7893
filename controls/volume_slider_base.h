// The toolkit's native slider as a volume control: values are trackbar positions.
#pragma once

#include <wx/slider.h>

// Its GetValue and SetValue work in trackbar positions, counted from the left or top end
// whatever wxSL_INVERSE says: the toolkit's own accessors invert for that style, these invert
// once more. They stand beside the toolkit's own accessors, which the toolkit keeps using.
class spVolumeSliderBase : public wxSlider
{
public:
    // Creates the slider bound to the line of that kind on that device; true when bound.
    virtual bool Create(wxWindow* parent, wxWindowID id, int type, int device,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxSL_HORIZONTAL,
                        const wxValidator& validator = wxDefaultValidator,
                        const wxString& name = wxSliderNameStr) = 0;
    // The trackbar position (a const slider answers the toolkit's value).
    using wxSlider::GetValue;
    virtual int GetValue() { return GetTrackbarPosition(); }
    // Moves the trackbar to that position.
    void SetValue(int position) override { SetTrackbarPosition(position); }
    virtual void Decrease(int step) { SetValue(GetValue() - step); }
    virtual void Increase(int step) { SetValue(GetValue() + step); }
    // Binds the slider to the same kind of line on another device; true when bound.
    virtual bool SetDevice(int device) = 0;

protected:
    int GetTrackbarPosition() const { return ValueInvertOrNot(wxSlider::GetValue()); }
    void SetTrackbarPosition(int position) { wxSlider::SetValue(ValueInvertOrNot(position)); }
};
