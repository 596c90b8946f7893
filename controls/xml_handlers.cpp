// The one list of layout handlers.
#include "controls/xml_handlers.h"

#include "controls/bitmap_volume_slider.h"
#include "controls/ext_link_html_window.h"
#include "controls/grid_xml_handler.h"
#include "controls/menu_xml_handler.h"
#include "controls/panel_xml_handler.h"
#include "controls/slider_xml_handler.h"
#include "controls/volume_slider.h"
#include "controls/wx_audio_meter_xml_handler.h"
#include "controls/wx_audio_scale_xml_handler.h"
#include "controls/wx_bitmap_toggle_button_xml_handler.h"
#include "controls/wx_bmp_slider_xml_handler.h"
#include "controls/wx_clickable_text_xml_handler.h"
#include "controls/wx_font_xml_handler.h"
#include "controls/wx_image_list_box_xml_handler.h"
#include "controls/wx_sp_bitmap_button_xml_handler.h"
#include "controls/wx_static_picture_xml_handler.h"

#include <wx/xrc/xh_bmp.h>
#include <wx/xrc/xh_bmpbt.h>
#include <wx/xrc/xh_bttn.h>
#include <wx/xrc/xh_cald.h>
#include <wx/xrc/xh_chckb.h>
#include <wx/xrc/xh_chckl.h>
#include <wx/xrc/xh_choic.h>
#include <wx/xrc/xh_choicbk.h>
#include <wx/xrc/xh_combo.h>
#include <wx/xrc/xh_datectrl.h>
#include <wx/xrc/xh_dlg.h>
#include <wx/xrc/xh_frame.h>
#include <wx/xrc/xh_gauge.h>
#include <wx/xrc/xh_gdctl.h>
#include <wx/xrc/xh_html.h>
#include <wx/xrc/xh_listb.h>
#include <wx/xrc/xh_listbk.h>
#include <wx/xrc/xh_listc.h>
#include <wx/xrc/xh_mdi.h>
#include <wx/xrc/xh_menu.h>
#include <wx/xrc/xh_notbk.h>
#include <wx/xrc/xh_panel.h>
#include <wx/xrc/xh_radbt.h>
#include <wx/xrc/xh_radbx.h>
#include <wx/xrc/xh_scrol.h>
#include <wx/xrc/xh_scwin.h>
#include <wx/xrc/xh_sizer.h>
#include <wx/xrc/xh_slidr.h>
#include <wx/xrc/xh_spin.h>
#include <wx/xrc/xh_split.h>
#include <wx/xrc/xh_statbar.h>
#include <wx/xrc/xh_stbmp.h>
#include <wx/xrc/xh_stbox.h>
#include <wx/xrc/xh_stlin.h>
#include <wx/xrc/xh_sttxt.h>
#include <wx/xrc/xh_text.h>
#include <wx/xrc/xh_tglbtn.h>
#include <wx/xrc/xh_toolb.h>
#include <wx/xrc/xh_tree.h>
#include <wx/xrc/xh_unkwn.h>
#include <wx/xrc/xh_wizrd.h>
#include <wx/xrc/xmlres.h>

// An object with outside linkage that names the classes: the linker keeps them, and with them
// their run-time type records, by which the loader finds them.
extern const wxClassInfo* const spLayoutSubclasses[] = {wxCLASSINFO(spExtLinkHtmlWindow),
                                                        wxCLASSINFO(spBitmapVolumeSlider),
                                                        wxCLASSINFO(spVolumeSlider)};

// Each handler is made with new and handed to res, which owns it from then on; a second call on
// the same resource adds every handler again, and the first copies keep answering.
void spInitAllXmlHandlers(wxXmlResource* resource)
{
    // A null resource means the process-wide one that wxXmlResource::Get returns.
    wxXmlResource* res = resource ? resource : wxXmlResource::Get();
    // The bitmap and icon handlers build the objects of class wxBitmap and wxIcon that a layout
    // defines.
    res->AddHandler(new wxBitmapXmlHandler);
    res->AddHandler(new wxIconXmlHandler);
    // The toolkit's own menu handler is not in this list; the program's takes its place, ahead of
    // the menu bar's handler.
    res->AddHandler(new spMenuXmlHandler);
    res->AddHandler(new wxMenuBarXmlHandler);
    res->AddHandler(new wxDialogXmlHandler);
    // The program's panel handler likewise stands in for the toolkit's, which is left out.
    res->AddHandler(new spPanelXmlHandler);
    // The sizer handler builds sizers of every kind it knows, along with the sizer items and
    // spacers inside them.
    res->AddHandler(new wxSizerXmlHandler);
    res->AddHandler(new wxStdDialogButtonSizerXmlHandler);
    res->AddHandler(new wxButtonXmlHandler);
    // The toolkit's picture button accepts elements of class wxBitmapButton and ours only
    // spBitmapButton, so neither can take the other's elements whatever their order.
    res->AddHandler(new wxBitmapButtonXmlHandler);
    // Our picture button right after the toolkit's, so that both are found early.
    res->AddHandler(new wxSpBitmapButtonXmlHandler);
    res->AddHandler(new wxStaticTextXmlHandler);
    res->AddHandler(new wxStaticBoxXmlHandler);
    res->AddHandler(new wxStaticBitmapXmlHandler);
    res->AddHandler(new wxTreeCtrlXmlHandler);
    res->AddHandler(new wxCalendarCtrlXmlHandler);
    res->AddHandler(new wxListCtrlXmlHandler);
    res->AddHandler(new wxCheckListBoxXmlHandler);
    res->AddHandler(new wxChoiceXmlHandler);
    // The program's slider handler is registered in place of the toolkit's slider handler.
    res->AddHandler(new spSliderXmlHandler);
    res->AddHandler(new wxGaugeXmlHandler);
    res->AddHandler(new wxCheckBoxXmlHandler);
    res->AddHandler(new wxToggleButtonXmlHandler);
    // The toolkit's HTML window handler; a layout that names spExtLinkHtmlWindow in a "subclass"
    // attribute still goes through it, the loader making that subclass by its type record.
    res->AddHandler(new wxHtmlWindowXmlHandler);
    res->AddHandler(new wxSpinButtonXmlHandler);
    res->AddHandler(new wxSpinCtrlXmlHandler);
    res->AddHandler(new wxScrollBarXmlHandler);
    res->AddHandler(new wxRadioBoxXmlHandler);
    res->AddHandler(new wxRadioButtonXmlHandler);
    res->AddHandler(new wxComboBoxXmlHandler);
    // The notebook, listbook and choicebook handlers also read their page elements, so pages need
    // no handler of their own.
    res->AddHandler(new wxNotebookXmlHandler);
    res->AddHandler(new wxListbookXmlHandler);
    res->AddHandler(new wxChoicebookXmlHandler);
    res->AddHandler(new wxTextCtrlXmlHandler);
    res->AddHandler(new wxListBoxXmlHandler);
    // The toolbar handler also reads the tool and separator entries inside a toolbar.
    res->AddHandler(new wxToolBarXmlHandler);
    res->AddHandler(new wxStaticLineXmlHandler);
    // Handles class "unknown" placeholders, into which a control is attached after loading.
    res->AddHandler(new wxUnknownWidgetXmlHandler);
    res->AddHandler(new wxGenericDirCtrlXmlHandler);
    res->AddHandler(new wxFrameXmlHandler);
    res->AddHandler(new wxScrolledWindowXmlHandler);
    res->AddHandler(new wxSplitterWindowXmlHandler);
    res->AddHandler(new wxWizardXmlHandler);
    res->AddHandler(new wxStatusBarXmlHandler);
    res->AddHandler(new wxDateCtrlXmlHandler);
    // The last of the toolkit's handlers; it builds MDI parent and child frames.
    res->AddHandler(new wxMdiXmlHandler);
    // The program's other handlers follow the toolkit's last one. The grid's stands in for the
    // toolkit's own grid handler, which is not registered.
    res->AddHandler(new spGridXmlHandler);
    res->AddHandler(new wxBitmapToggleButtonXmlHandler);
    res->AddHandler(new wxAudioMeterXmlHandler);
    res->AddHandler(new wxImageListBoxXmlHandler);
    res->AddHandler(new wxFontXmlHandler);
    res->AddHandler(new wxAudioScaleXmlHandler);
    res->AddHandler(new wxClickableTextXmlHandler);
    res->AddHandler(new wxBmpSliderXmlHandler);
    // Asked last, after every handler above has declined the element; it accepts only class
    // wxStaticPicture.
    res->AddHandler(new wxStaticPictureXmlHandler);
}
