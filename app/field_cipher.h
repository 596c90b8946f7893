// The saved-password scrambler: triple DES of a 32-byte field, saved as 64 hexadecimal digits.
#pragma once

#include <functional>
#include <string>
#include <wx/string.h>

// Global settings that hold the deployment values of the scrambler.
extern const char* const PASSWORD_KEY_PART_SETTING;     // the third DES key, 8 characters
extern const char* const PASSWORD_CHECK_PREFIX_SETTING; // 4 characters before the password

// The field record: texts shorter than their field are followed by zero bytes.
struct spTripleDesRecord
{
    unsigned char first_key[32];
    unsigned char second_key[32];
    unsigned char cipher[32];
    unsigned char plain[32];
};

// A saved password reads back only for the same account name (first 8 characters, any letter
// case), the same machine text and APP_NAME (first 8 characters of the two together) and the
// same deployment values. Texts are UTF-8. GUI thread only.
class spFieldCipher
{
public:
    // The text that ties saved passwords to this machine (the voice engine's MAC address
    // text); read afresh at every encode and decode. Without a source it is empty.
    static void SetMachineTextSource(std::function<wxString()> source);

    // 64 upper-case hexadecimal digits of the check prefix and the password. False, with an
    // empty result, when the password does not fit whole in the field (28 bytes with the
    // shipped prefix) or the deployment values are missing.
    static bool EncodeSavedPassword(const wxString& account, const wxString& password,
                                    wxString& result);
    // The password, or false and the empty text when the digits do not decode to the check
    // prefix under this key material.
    static bool DecodeSavedPassword(const wxString& account, const wxString& saved,
                                    wxString& result);

    // Enciphers at most 32 bytes of plain (cut at a character boundary) under the two key
    // texts and the fixed key part. False when the fixed key part is missing.
    static bool EncryptField(const std::string& first_key, const std::string& second_key,
                             const std::string& plain, wxString& result);
    // Deciphers the first 64 hexadecimal digits; result is the plain field up to its first
    // zero byte. False when the fixed key part is missing.
    static bool DecryptField(const std::string& first_key, const std::string& second_key,
                             const wxString& hex, std::string& result);
};

// For each pair of characters below count: the value of its leading hexadecimal digits
// (0 when it starts with another character); an odd count ends with a one-digit pair.
// A zero byte follows the last value, so out holds (count + 1) / 2 + 1 bytes.
void HexToBytes(const char* text, unsigned char* out, int count);

// Direction 0 enciphers plain into cipher, 1 deciphers cipher into plain, block by block:
// C = E(K3, D(K2, E(K1, P))) with K1 the second key text, K2 the first key text lower-cased
// (ASCII letters), K3 = fixed_part, each its first 8 bytes.
void TripleDesField(spTripleDesRecord* record, int direction, const unsigned char fixed_part[8]);

// Triple DES in ECB (encrypt-decrypt-encrypt, three independent keys; the low bit of each key
// byte is parity and ignored) over blocks of 8 bytes; direction as above.
void TripleDesBlocks(const unsigned char k1[8], const unsigned char k2[8],
                     const unsigned char k3[8], const unsigned char* in, unsigned char* out,
                     size_t blocks, int direction);
