// Catalogue files read whole and checked; only sound ones reach the toolkit's parser.
#include "app/catalogue_loader.h"

#include "app/trace_logger.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/strconv.h>
#include <wx/utils.h>

namespace
{
const uint32_t MAGIC = 0x950412de;
const size_t HEADER_BYTES = 28;
const size_t ENTRY_BYTES = 8; // length, offset
// The toolkit parses the header's plural-forms rule as it loads the catalogue, recursing once
// per parenthesis and per operator. Real languages' rules stay within a few hundred bytes and
// a handful of parentheses.
const size_t PLURAL_RULE_MAX_BYTES = 1024;
const int PLURAL_RULE_MAX_DEPTH = 16;
const char PLURAL_FORMS[] = "Plural-Forms:";
const char CONTENT_TYPE[] = "Content-Type: text/plain; charset=";

uint32_t Read32(const unsigned char* at, bool big_endian)
{
    return big_endian ? (uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 |
                         uint32_t(at[3]))
                      : (uint32_t(at[3]) << 24 | uint32_t(at[2]) << 16 | uint32_t(at[1]) << 8 |
                         uint32_t(at[0]));
}

// A table of count entries at offset: in the file, aligned as the reader takes it, and every
// string it points to within the file with its NUL.
std::string TableFault(const unsigned char* data, size_t size, bool big, uint32_t offset,
                       uint32_t count, const char* name)
{
    if (offset % 4 != 0 || uint64_t(offset) + uint64_t(count) * ENTRY_BYTES > size)
        return std::string("the table of ") + name + " lies outside the file";
    for (uint32_t i = 0; i < count; ++i)
    {
        const unsigned char* entry = data + offset + size_t(i) * ENTRY_BYTES;
        const uint64_t length = Read32(entry, big), start = Read32(entry + 4, big);
        if (start + length >= size || data[start + length] != '\0')
            return std::string("string ") + std::to_string(i) + " of the " + name +
                   " runs past the file";
    }
    return std::string();
}

// The catalogue's header entry, as the toolkit finds it: the translation of the first original
// when that is empty; null when there is none. The tables were checked: every string lies in
// the file with its NUL.
const char* HeaderEntry(const unsigned char* data, bool big)
{
    const unsigned char* first_original = data + Read32(data + 12, big);
    if (data[Read32(first_original + 4, big)] != '\0')
        return nullptr;
    const unsigned char* first_translation = data + Read32(data + 16, big);
    return reinterpret_cast<const char*>(data + Read32(first_translation + 4, big));
}

// The plural-forms rule of the header, from "Plural-Forms:" to the end of its line.
std::string PluralRuleFault(const char* header)
{
    const char* rule = strstr(header, PLURAL_FORMS);
    if (!rule)
        return std::string();
    rule += sizeof PLURAL_FORMS - 1;
    const size_t length = strcspn(rule, "\n");
    if (length > PLURAL_RULE_MAX_BYTES)
        return "a plural-forms rule of " + std::to_string(length) + " bytes";
    int depth = 0, deepest = 0;
    for (size_t i = 0; i < length; ++i)
    {
        if (rule[i] == '(')
            deepest = std::max(deepest, ++depth);
        else if (rule[i] == ')')
            --depth;
    }
    if (deepest > PLURAL_RULE_MAX_DEPTH)
        return "a plural-forms rule nested " + std::to_string(deepest) + " parentheses deep";
    return std::string();
}

// The character set the header names, read as the toolkit reads it: from the content type's
// "charset=" to the end of its line (none without one). The toolkit converts each string of the
// catalogue up to a NUL of the set's own width, but every string ends in one NUL byte: a set
// whose NUL is wider (UTF-16, UCS-4 and every other spelling of them that the toolkit's
// converter knows) would have it read past the catalogue.
std::string CharsetFault(const char* header)
{
    const char* charset = strstr(header, CONTENT_TYPE);
    if (!charset)
        return std::string();
    charset += sizeof CONTENT_TYPE - 1;
    const char* end = strchr(charset, '\n');
    if (!end)
        return std::string();
    const wxString name(charset, end - charset);
    if (name.empty() || name == "CHARSET") // the toolkit's default conversion
        return std::string();
    if (wxCSConv(name).GetMBNulLen() == 1)
        return std::string();
    return "the character set \"" + std::string(charset, std::min<size_t>(end - charset, 40)) +
           "\", wider than a byte";
}

bool ReadWhole(const wxString& path, std::vector<unsigned char>* bytes, std::string* fault)
{
    FILE* file = fopen(path.fn_str(), "rb");
    if (!file)
    {
        *fault = "it cannot be opened";
        return false;
    }
    std::vector<unsigned char> data;
    unsigned char chunk[65536];
    size_t n = 0;
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0 && data.size() <= CATALOGUE_MAX_BYTES)
        data.insert(data.end(), chunk, chunk + n);
    const bool failed = ferror(file) != 0;
    fclose(file);
    if (failed)
        *fault = "it cannot be read";
    else if (data.size() > CATALOGUE_MAX_BYTES)
        *fault = "it is larger than " + std::to_string(CATALOGUE_MAX_BYTES) + " bytes";
    else
        *bytes = std::move(data);
    return fault->empty();
}

// The folders searched for a language's catalogues, in the toolkit's order.
wxArrayString SearchFolders(const wxString& prefix, const wxString& lang)
{
    const wxString install(wxGetInstallPrefix());
    wxArrayString prefixes;
    for (const wxString& p :
         {prefix, wxStandardPaths::Get().GetResourcesDir(), wxString(wxGetenv("LC_PATH")),
          install.empty() ? wxString() : install + "/share/locale"})
        if (!p.empty() && prefixes.Index(p) == wxNOT_FOUND)
            prefixes.Add(p);
    wxArrayString folders;
    for (const wxString& p : prefixes)
    {
        const wxString with_lang = wxFileName(p, lang).GetFullPath();
        folders.Add(with_lang + "/LC_MESSAGES");
        folders.Add(with_lang);
    }
    return folders;
}
} // namespace

std::string spCatalogueFault(const unsigned char* data, size_t size)
{
    if (size < HEADER_BYTES)
        return "shorter than its header";
    const bool big = Read32(data, false) != MAGIC;
    if (big && Read32(data, true) != MAGIC)
        return "not a message catalogue";
    const uint32_t revision = Read32(data + 4, big);
    if (revision >> 16 > 1)
        return "revision " + std::to_string(revision);
    const uint32_t count = Read32(data + 8, big);
    if (count == 0)
        return "no strings";
    std::string fault = TableFault(data, size, big, Read32(data + 12, big), count, "originals");
    if (fault.empty())
        fault = TableFault(data, size, big, Read32(data + 16, big), count, "translations");
    const uint64_t hash_size = Read32(data + 20, big), hash_offset = Read32(data + 24, big);
    if (fault.empty() && hash_size != 0 &&
        (hash_offset % 4 != 0 || hash_offset + hash_size * 4 > size))
        fault = "the hash table lies outside the file";
    const char* header = fault.empty() ? HeaderEntry(data, big) : nullptr;
    if (header)
        fault = PluralRuleFault(header);
    if (header && fault.empty())
        fault = CharsetFault(header);
    return fault;
}

wxMsgCatalog* spCheckedCatalogueLoader::LoadCatalog(const wxString& domain, const wxString& lang)
{
    for (const wxString& folder : SearchFolders(m_prefix, lang))
    {
        const wxString path = wxFileName(folder, domain, "mo").GetFullPath();
        if (!wxFileName::FileExists(path))
            continue;
        std::vector<unsigned char> bytes;
        std::string fault;
        if (ReadWhole(path, &bytes, &fault))
            fault = spCatalogueFault(bytes.data(), bytes.size());
        wxMsgCatalog* catalogue = nullptr;
        if (fault.empty())
        {
            wxCharBuffer copy(bytes.size());
            memcpy(copy.data(), bytes.data(), bytes.size());
            catalogue = wxMsgCatalog::CreateFromData(copy, domain);
            if (!catalogue)
                fault = "the toolkit does not take it";
        }
        if (catalogue)
            return catalogue;
        spTheTraceLogger.Print(TRACE_APP, 0, "GUI::OnInit(), catalog file '%s' skipped: %s.",
                               path.utf8_str().data(), fault.c_str());
    }
    return nullptr;
}

std::vector<wxString> spLanguageFolders(const wxString& dir)
{
    std::vector<std::string> names;
    wxDir folder;
    if (!wxDir::Exists(dir) || !folder.Open(dir))
        return {};
    wxString name;
    for (bool more = folder.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more;
         more = folder.GetNext(&name))
        names.push_back(std::string(name.utf8_str()));
    std::sort(names.begin(), names.end());
    std::vector<wxString> sorted;
    for (const std::string& each : names)
        sorted.push_back(wxString::FromUTF8(each.c_str()));
    return sorted;
}
