// Saved-password scrambler on nettle's triple DES.
#include "app/field_cipher.h"

#include "app/global_settings.h"

#include <algorithm>
#include <cstring>
#include <nettle/des.h>

const char* const PASSWORD_KEY_PART_SETTING = "PASSWORD_KEY_PART";
const char* const PASSWORD_CHECK_PREFIX_SETTING = "PASSWORD_CHECK_PREFIX";

namespace
{
// The plain and cipher fields hold 32 bytes, which is four 8-byte DES blocks, so the hexadecimal
// form has 64 digits.
const size_t FIELD_BYTES = 32;
const size_t FIXED_PART_BYTES = 8;
const size_t CHECK_PREFIX_BYTES = 4;

// This is a function-local static, so the stored source exists from its first use; until
// SetMachineTextSource runs, it is empty and MachineKeyText uses an empty text.
std::function<wxString()>& MachineTextSource()
{
    static std::function<wxString()> source;
    return source;
}

std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

std::string GlobalSetting(const char* key)
{
    return Utf8(spGlobalSettings::GetInstance()->Get(key));
}

// The first key text of both directions: the machine text followed by APP_NAME.
std::string MachineKeyText()
{
    wxString machine = MachineTextSource() ? MachineTextSource()() : wxString();
    return Utf8(machine) + Utf8(spGlobalSettings::GetInstance()->GetAppName());
}

// Only a value of exactly 8 UTF-8 bytes is taken, and it becomes the third DES key unchanged; any
// other length makes encoding and decoding fail.
bool FixedPart(unsigned char out[FIXED_PART_BYTES])
{
    std::string part = GlobalSetting(PASSWORD_KEY_PART_SETTING);
    if (part.size() != FIXED_PART_BYTES)
        return false;
    memcpy(out, part.data(), FIXED_PART_BYTES);
    return true;
}

// The prefix must be exactly 4 UTF-8 bytes; it is written before the password on encode and
// checked on decode.
bool CheckPrefix(std::string* prefix)
{
    *prefix = GlobalSetting(PASSWORD_CHECK_PREFIX_SETTING);
    return prefix->size() == CHECK_PREFIX_BYTES;
}

// Copies at most FIELD_BYTES of text; with whole_characters the cut falls between characters.
void CopyIntoField(unsigned char field[FIELD_BYTES], const std::string& text, bool whole_characters)
{
    size_t count = text.size();
    if (count > FIELD_BYTES)
    {
        count = FIELD_BYTES;
        // Steps back while the byte at the cut is a UTF-8 continuation byte. For example, with a
        // two-byte character at bytes 31 and 32, text[32] is a continuation byte, so count drops
        // to 31 and byte 31 keeps the record's zero.
        while (whole_characters && count > 0 && ((unsigned char)text[count] & 0xC0) == 0x80)
            --count;
    }
    memcpy(field, text.data(), count);
}

// Takes the fixed key part and fills the two key texts of a cleared record.
bool StartRecord(const std::string& first_key, const std::string& second_key,
                 spTripleDesRecord* record, unsigned char fixed_part[FIXED_PART_BYTES])
{
    if (!FixedPart(fixed_part))
        return false;
    // The record must arrive zeroed (both callers pass record{}), so texts shorter than their
    // field are padded with zero bytes.
    CopyIntoField(record->first_key, first_key, false);
    CopyIntoField(record->second_key, second_key, false);
    return true;
}

// Gives the value of one hexadecimal digit in either case, or -1 for any other character, which
// ends the current pair in HexToBytes.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

void spFieldCipher::SetMachineTextSource(std::function<wxString()> source)
{
    MachineTextSource() = std::move(source);
}

bool spFieldCipher::EncodeSavedPassword(const wxString& account, const wxString& password,
                                        wxString& result)
{
    result.clear();
    std::string prefix;
    if (!CheckPrefix(&prefix))
        return false;
    // With the 4-byte prefix, a password of up to 28 UTF-8 bytes fits; 29 bytes would make 33 and
    // are refused.
    std::string plain = prefix + Utf8(password);
    // A cut password would read back as another one: refuse what the field cannot hold.
    if (plain.size() > FIELD_BYTES)
        return false;
    return EncryptField(Utf8(account), MachineKeyText(), plain, result);
}

bool spFieldCipher::DecodeSavedPassword(const wxString& account, const wxString& saved,
                                        wxString& result)
{
    result.clear();
    std::string prefix, plain;
    // Decoding with the wrong key still succeeds at this step; only the prefix test below tells a
    // wrong key apart.
    if (!CheckPrefix(&prefix) || !DecryptField(Utf8(account), MachineKeyText(), saved, plain))
        return false;
    // A plain text shorter than the prefix also compares unequal, so the skip on the next line
    // never passes its end.
    if (plain.compare(0, prefix.size(), prefix) != 0)
        return false;
    result = wxString::FromUTF8(plain.c_str() + prefix.size());
    return true;
}

bool spFieldCipher::EncryptField(const std::string& first_key, const std::string& second_key,
                                 const std::string& plain, wxString& result)
{
    result.clear();
    unsigned char fixed_part[FIXED_PART_BYTES];
    spTripleDesRecord record{};
    if (!StartRecord(first_key, second_key, &record, fixed_part))
        return false;
    CopyIntoField(record.plain, plain, true);
    TripleDesField(&record, 0, fixed_part);
    for (unsigned char byte : record.cipher)
        result += wxString::Format("%02X", byte);
    return true;
}

bool spFieldCipher::DecryptField(const std::string& first_key, const std::string& second_key,
                                 const wxString& hex, std::string& result)
{
    result.clear();
    unsigned char fixed_part[FIXED_PART_BYTES];
    spTripleDesRecord record{};
    if (!StartRecord(first_key, second_key, &record, fixed_part))
        return false;
    // Only the first 64 digits count. Fewer digits leave the remaining bytes zero, since
    // HexToBytes fills only (count + 1) / 2 values.
    std::string digits(hex.Left(2 * FIELD_BYTES).utf8_str());
    // One spare byte holds the zero that HexToBytes writes after 32 values.
    unsigned char bytes[FIELD_BYTES + 1] = {};
    HexToBytes(digits.c_str(), bytes, (int)std::min(digits.size(), 2 * FIELD_BYTES));
    memcpy(record.cipher, bytes, FIELD_BYTES);
    TripleDesField(&record, 1, fixed_part);
    // The plain field may be full with no zero byte, so strnlen stops at 32.
    result.assign((const char*)record.plain, strnlen((const char*)record.plain, FIELD_BYTES));
    return true;
}

void HexToBytes(const char* text, unsigned char* out, int count)
{
    int n = 0;
    // For example, "A3" gives 0xA3, "G3" stops at G and gives 0, and "3G" gives 3. With count 3,
    // "A3F" gives 0xA3 and then 0x0F.
    for (int i = 0; i < count; i += 2)
    {
        int value = 0;
        for (int j = i; j < i + 2 && j < count; ++j)
        {
            int digit = HexDigit(text[j]);
            if (digit < 0)
                break;
            value = value * 16 + digit;
        }
        out[n++] = (unsigned char)value;
    }
    out[n] = 0;
}

void TripleDesField(spTripleDesRecord* record, int direction, const unsigned char fixed_part[8])
{
    unsigned char lowered[8];
    // Only ASCII capitals are lowered, so account names that differ only in the case of those
    // letters give the same second DES key.
    for (int i = 0; i < 8; ++i)
    {
        unsigned char c = record->first_key[i];
        lowered[i] = (c >= 'A' && c <= 'Z') ? (unsigned char)(c - 'A' + 'a') : c;
    }
    // Both directions run over four blocks with the same three keys, so deciphering a field
    // enciphered under the same texts restores it.
    if (direction == 0)
        TripleDesBlocks(record->second_key, lowered, fixed_part, record->plain, record->cipher,
                        FIELD_BYTES / DES_BLOCK_SIZE, 0);
    else
        TripleDesBlocks(record->second_key, lowered, fixed_part, record->cipher, record->plain,
                        FIELD_BYTES / DES_BLOCK_SIZE, 1);
}

void TripleDesBlocks(const unsigned char k1[8], const unsigned char k2[8],
                     const unsigned char k3[8], const unsigned char* in, unsigned char* out,
                     size_t blocks, int direction)
{
    // The three 8-byte keys are laid end to end, the 24-byte form that des3_set_key takes.
    unsigned char keys[3 * DES_KEY_SIZE];
    memcpy(keys, k1, DES_KEY_SIZE);
    memcpy(keys + DES_KEY_SIZE, k2, DES_KEY_SIZE);
    memcpy(keys + 2 * DES_KEY_SIZE, k3, DES_KEY_SIZE);
    des3_ctx context;
    // nettle answers 0 for a weak key (an empty account name gives one) but keys it all the
    // same, as the published algorithm does.
    des3_set_key(&context, keys);
    if (direction == 0)
        des3_encrypt(&context, blocks * DES_BLOCK_SIZE, out, in);
    else
        des3_decrypt(&context, blocks * DES_BLOCK_SIZE, out, in);
}
