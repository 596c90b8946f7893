// The language catalogues (gettext .mo files), checked before the toolkit reads them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>
#include <wx/translation.h>

// Catalogues larger than this are not read.
constexpr size_t CATALOGUE_MAX_BYTES = 16 * 1024 * 1024;

// What is wrong with a catalogue's bytes: its header (either byte order), revision and counts,
// every table, string and terminating NUL against its size, and in its header entry a
// plural-forms rule longer or more deeply nested than any language's or a character set whose
// characters are wider than a byte (the strings end in a single NUL byte); empty when nothing
// is.
std::string spCatalogueFault(const unsigned char* data, size_t size);

// The toolkit's catalogue search (the prefixes added to it, then its standard places; in each,
// "<language>/LC_MESSAGES" and "<language>"), where a file with a fault is logged and passed
// over like a missing one.
class spCheckedCatalogueLoader : public wxFileTranslationsLoader
{
public:
    explicit spCheckedCatalogueLoader(const wxString& prefix) : m_prefix(prefix) {}
    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& lang) override;

private:
    wxString m_prefix; // the program's own catalogue folder, searched first
};

// The names of the folders directly inside dir, sorted by their bytes; none when dir is not a
// folder. Each names a language by its code.
std::vector<wxString> spLanguageFolders(const wxString& dir);
