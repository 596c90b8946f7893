// What every layout handler of the program shares: safe instances, picture sizes, parents.
#pragma once

#include "controls/layout_limits.h"

#include <wx/xrc/xmlres.h>

// Base is wxXmlResourceHandler or a toolkit handler the program changes. The layout file is
// outside input: what does not fit is reported through the loader's error channel and left
// at its default, never asserted on.
template <class Base> class spXmlHandler : public Base
{
protected:
    // The object to fill: the one made beforehand (from a "subclass" attribute or by the
    // caller) when it is a T, else a new T.
    template <class T> T* MakeInstance()
    {
        T* object = dynamic_cast<T*>(this->m_instance);
        if (object)
            return object;
        if (this->m_instance)
            this->ReportError(wxString::Format("\"%s\" is no %s; a plain one is made",
                                               this->m_instance->GetClassInfo()->GetClassName(),
                                               wxCLASSINFO(T)->GetClassName()));
        return new T;
    }

    // The toolkit's setup of a window, and "hidden", which the toolkit itself reads only where
    // it makes the instance.
    void SetupWindow(wxWindow* window)
    {
        Base::SetupWindow(window);
        if (this->GetBool("hidden", 0))
            window->Hide();
    }

    // The size in param to scale a picture to, or wxDefaultSize (keep the picture's own)
    // when it is absent, leaves a side open (-1) or is unusable.
    wxSize GetPictureSize(const wxString& param = "size")
    {
        if (!this->HasParam(param))
            return wxDefaultSize;
        wxSize size = this->GetSize(param);
        if (size.x == wxDefaultCoord || size.y == wxDefaultCoord)
            return wxDefaultSize;
        if (spIsUsablePictureSize(size))
            return size;
        this->ReportParamError(param, "not a usable picture size; the picture keeps its own");
        return wxDefaultSize;
    }

    // A number of pixels inside the control read from param (value): pulled into the range
    // of spClampControlPixels, with a report when it was outside.
    int ClampPixels(const wxString& param, long value)
    {
        if (!spIsUsableControlPixels(value))
            this->ReportParamError(param, "beyond any control's size; clamped");
        return spClampControlPixels(value);
    }

    // A number of pixels inside the control read from param as the toolkit reads a dimension
    // (with a trailing "d", in dialog units of the parent), clamped as by ClampPixels. Dialog
    // units outside that range are clamped before the toolkit converts them (its conversion
    // asserts on a result beyond int): a dialog unit, a quarter of a character's width, is no
    // smaller than a pixel.
    int GetControlPixels(const wxString& param)
    {
        const wxString text = this->GetParamValue(param);
        long units = 0;
        wxWindow* parent = this->m_parentAsWindow;
        if (!parent || !text.EndsWith("d") || !text.Left(text.length() - 1).ToLong(&units))
            return ClampPixels(param, this->GetDimension(param, 0));
        if (!spIsUsableControlPixels(units))
            return ClampPixels(param, units);
        return ClampPixels(param, parent->ConvertDialogToPixels(wxSize(units, 0)).GetWidth());
    }

    // Whether there is a window to create a control in (there is none for an element among the
    // entries of a list or a grid).
    bool HasParentWindow()
    {
        if (this->m_parentAsWindow)
            return true;
        this->ReportError("a control needs a parent window; left out");
        return false;
    }
};
