// Registration of every layout handler, the toolkit's and the program's, in one order.
#pragma once

class wxClassInfo;
class wxXmlResource;

// Registers the handlers on resource (the process-wide one by default) in place of the
// toolkit's InitAllHandlers. The loader asks them in this order and the first that
// accepts an element creates it, so the order binds.
void spInitAllXmlHandlers(wxXmlResource* resource = nullptr);

// The classes that a layout names only in "subclass" attributes (such as the HTML window whose
// links open in the browser).
extern const wxClassInfo* const spLayoutSubclasses[];
