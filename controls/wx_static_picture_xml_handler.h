// Layout handler of "wxStaticPicture" elements.
#pragma once

#include "controls/xml_handler_base.h"

// Reads "bitmap", scaled to "size" when given, and "style" (the common window styles, default
// wxNO_BORDER).
class wxStaticPictureXmlHandler : public spXmlHandler<wxXmlResourceHandler>
{
public:
    wxStaticPictureXmlHandler();
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

private:
    wxDECLARE_DYNAMIC_CLASS(wxStaticPictureXmlHandler);
};
