// The one way the program opens an address or a file in the user's browser, or a folder in the
// file manager, so that tests can answer it.
#pragma once

#include <functional>
#include <wx/string.h>

class wxWindow;

// Opens an http or https address, a file:// URL or an absolute path of an existing local file
// in the user's default browser. Anything else (other schemes, relative paths, text that could
// be taken for an option) is refused with false. Callable from any thread: off the GUI thread the
// opening is posted to the GUI thread and the answer is whether the text was accepted. Nothing is
// logged and no message is shown.
bool OpenUrlInBrowser(wxWindow* owner, const wxString& url);

// Opens an existing local folder, given by its absolute path, in the user's file manager; the
// same threads and refusals as above. The test opener receives the folder's file:// URL.
bool spOpenFolder(wxWindow* owner, const wxString& dir);

// What OpenUrlInBrowser would hand to the browser for a text: the URL, or empty when refused.
// No window header, no display: the rule alone.
wxString spBrowserTarget(const wxString& url);

using spUrlOpener = std::function<bool(const wxString& url)>;

// Replaces the opener (tests); it receives the accepted URL on the GUI thread. An empty opener
// restores the real one. Answers the old one.
spUrlOpener spSetUrlOpener(spUrlOpener opener);

// text as one component of a URL: every byte of its UTF-8 form other than a letter, a digit,
// "-", ".", "_" and "~" as "%XX".
wxString spPercentEncode(const wxString& text);
