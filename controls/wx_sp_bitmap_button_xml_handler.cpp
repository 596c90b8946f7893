// Layout handler of the bitmap-drawn push button.
#include "controls/wx_sp_bitmap_button_xml_handler.h"

#include "controls/bitmap_button.h"

#include <wx/artprov.h>
#include <wx/button.h>

wxIMPLEMENT_DYNAMIC_CLASS(wxSpBitmapButtonXmlHandler, wxXmlResourceHandler);

wxSpBitmapButtonXmlHandler::wxSpBitmapButtonXmlHandler()
{
    AddWindowStyles();
}

bool wxSpBitmapButtonXmlHandler::CanHandle(wxXmlNode* node)
{
    return IsOfClass(node, "spBitmapButton");
}

wxObject* wxSpBitmapButtonXmlHandler::DoCreateResource()
{
    spBitmapButton* button = MakeInstance<spBitmapButton>();
    button->Create(m_parentAsWindow, GetID(), GetBitmap("up", wxART_BUTTON),
                   GetBitmap("down", wxART_BUTTON), GetPosition(), GetSize(),
                   GetStyle("style", wxBU_AUTODRAW), wxDefaultValidator, GetName());
    SetupWindow(button);

    if (!GetParamValue("hover").empty())
    {
        // A hover picture that does not load leaves the button as it is.
        wxBitmap hover = GetBitmap("hover", wxART_OTHER);
        if (hover.IsOk())
        {
            if (!button->m_bmp_highlight.IsSameAs(hover))
                button->m_bmp_highlight = hover;
            button->m_hover_mode = true;
            button->OnSetBitmap();
        }
    }
    else if (!GetParamValue("focus").empty())
    {
        button->m_bmp_highlight = GetBitmap("focus", wxART_OTHER);
        button->OnSetBitmap();
    }

    if (!GetParamValue("disabled").empty())
    {
        button->m_bmp_disabled = GetBitmap("disabled", wxART_OTHER);
        button->OnSetBitmap();
    }
    return button;
}
