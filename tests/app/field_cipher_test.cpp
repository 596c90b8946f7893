// Saved-password scrambler: triple DES known answers, round trips, and what must not decode.
#include "app/field_cipher.h"
#include "app/global_settings.h"
#include "tests/app/hex_text.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace
{
// Each test gets settings loaded from the file and a machine-text source that reads m_machine when
// it is called, so a case can encode under one machine text and decode under another just by
// setting the field in between.
class FieldCipherTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The second key below is built from the app name these settings hold, so a failed load
        // stops the test at once.
        ASSERT_TRUE(spGlobalSettings::GetInstance()->Load("Settings.xrc"));
        spFieldCipher::SetMachineTextSource([this] { return m_machine; });
    }
    // The source captures this fixture, which is destroyed after the test, so it is replaced with
    // nullptr here.
    void TearDown() override { spFieldCipher::SetMachineTextSource(nullptr); }
    wxString m_machine;
};
} // namespace

// Each case is run both ways through TripleDesBlocks: the last argument 0 must turn plain into
// cipher, and 1 must turn cipher back into plain.
TEST(TripleDes, PublishedVectors)
{
    struct Case
    {
        const char *k1, *k2, *k3, *plain, *cipher;
    } cases[] = {
        // Triple DES example of NIST SP 800-67 ("The qufck brown fox jump").
        {"0123456789ABCDEF", "23456789ABCDEF01", "456789ABCDEF0123",
         "5468652071756663"
         "6B2062726F776E20"
         "666F78206A756D70",
         "A826FD8CE53B855F"
         "CCE21C8112256FE6"
         "68D5C05DD9B6B900"},
        // Three equal keys are single DES; the low bit of each key byte is parity.
        {"133457799BBCDFF1", "133457799BBCDFF1", "133457799BBCDFF1", "0123456789ABCDEF",
         "85E813540F0AB405"},
        {"123456789BBCDFF0", "133457799BBCDFF1", "133457799BBCDFF1", "0123456789ABCDEF",
         "85E813540F0AB405"},
    };
    for (const Case& c : cases)
    {
        std::vector<unsigned char> k1 = spFromHex(c.k1), k2 = spFromHex(c.k2), k3 = spFromHex(c.k3);
        std::vector<unsigned char> plain = spFromHex(c.plain), cipher = spFromHex(c.cipher);
        // The same buffer takes both directions; plain and cipher have equal lengths in every
        // case, e.g. 24 bytes give 24 / 8 = 3 blocks for the first case.
        std::vector<unsigned char> out(plain.size());
        TripleDesBlocks(k1.data(), k2.data(), k3.data(), plain.data(), out.data(), plain.size() / 8,
                        0);
        EXPECT_EQ(cipher, out) << c.k1;
        TripleDesBlocks(k1.data(), k2.data(), k3.data(), cipher.data(), out.data(),
                        plain.size() / 8, 1);
        EXPECT_EQ(plain, out) << c.k1;
    }
}

TEST(HexToBytes, ReadsPairsLikeStrtol)
{
    struct Case
    {
        const char* text;
        int count;
        // Each expected list ends with one extra zero after the decoded bytes: "0A1" gives 0x0A,
        // then 0x01 from the lone last digit, then 0. Where a pair does not start with a hex digit
        // it reads as 0, and "5z" reads as 0x05.
        std::vector<unsigned char> expected;
    } cases[] = {
        {"0A1bFF", 6, {0x0A, 0x1B, 0xFF, 0}},
        {"0A1", 3, {0x0A, 0x01, 0}},
        {"zz5zx9", 6, {0x00, 0x05, 0x00, 0}},
    };
    for (const Case& c : cases)
    {
        // The buffer is left uninitialised, so every compared byte, the trailing zero included,
        // must have been written by HexToBytes.
        unsigned char out[8];
        HexToBytes(c.text, out, c.count);
        EXPECT_EQ(c.expected, std::vector<unsigned char>(out, out + c.expected.size())) << c.text;
    }
}

TEST_F(FieldCipherTest, SavedPasswordReadsBackOnlyUnderTheSameKeyMaterial)
{
    const char* mac = "00:1A:2B:3C:4D:5E";
    struct Case
    {
        const char* account;
        const char* password;
        // The account is compared without regard to case, and the "SMyth" case still decodes even
        // though a later character differs.
        const char* decode_account;
        const char* encode_machine;
        const char* decode_machine;
        // An empty expected text means that decoding must fail, unless the password itself was
        // empty.
        const char* expected;
    } cases[] = {
        {"alice", "secret", "alice", mac, mac, "secret"},
        {"alice", "", "alice", mac, mac, ""},
        {"Alice", "secret", "aLICE", mac, mac, "secret"},
        {"alice.smith", "secret", "ALICE.SMyth", mac, mac, "secret"},
        {"alice", "p\xC3\xA4sswort!", "alice", mac, mac, "p\xC3\xA4sswort!"},
        {"alice", "123456789012345678901234567X", "alice", mac, mac,
         "123456789012345678901234567X"},
        {"alice", "secret", "bob", mac, mac, ""},
        {"alice", "secret", "alice", mac, "00:1C:2B:3C:4D:5E", ""},
        {"", "secret", "", "", "", "secret"},
    };
    // Every saved form has 64 upper-case hex digits, i.e. 32 bytes, whether the password is empty
    // or 28 bytes long.
    const std::regex saved_form("[0-9A-F]{64}");
    for (const Case& c : cases)
    {
        wxString saved, password;
        m_machine = c.encode_machine;
        ASSERT_TRUE(spFieldCipher::EncodeSavedPassword(wxString::FromUTF8(c.account),
                                                       wxString::FromUTF8(c.password), saved));
        EXPECT_TRUE(std::regex_match(saved.ToStdString(), saved_form)) << saved;
        m_machine = c.decode_machine;
        bool decoded = spFieldCipher::DecodeSavedPassword(wxString::FromUTF8(c.decode_account),
                                                          saved, password);
        // Decoding succeeds exactly when there is something to expect or the password was empty.
        // For example, "secret" read under another account or machine text gives false.
        EXPECT_EQ(*c.expected || !*c.password, decoded) << c.account << " / " << c.decode_account;
        // A failed decode must leave the password empty, not half decoded.
        EXPECT_EQ(c.expected, password.utf8_string()) << c.account << " / " << c.decode_account;
        if (decoded)
        {
            // Lower-case hex digits must read the same as the upper-case digits that were written.
            EXPECT_TRUE(spFieldCipher::DecodeSavedPassword(wxString::FromUTF8(c.decode_account),
                                                           saved.Lower(), password));
            EXPECT_EQ(c.expected, password.utf8_string()) << "lower-case digits";
        }
    }
}

TEST_F(FieldCipherTest, RefusesWhatWouldNotReadBack)
{
    // Starting from non-empty values shows that a failed call clears its output.
    wxString saved = "unchanged", password = "unchanged";
    // 28 bytes fit with the 4-character prefix; one byte more, or a character cut in two, not.
    EXPECT_FALSE(spFieldCipher::EncodeSavedPassword("alice", wxString(29, 'x'), saved));
    EXPECT_TRUE(saved.empty());
    // Here the password is 27 + 2 = 29 bytes, so it is refused even though it has only 28
    // characters.
    EXPECT_FALSE(spFieldCipher::EncodeSavedPassword(
        "alice", wxString::FromUTF8((std::string(27, 'x') + "\xC3\xA4").c_str()), saved));

    // Digits saved under another check prefix decode to nothing.
    std::string second_key =
        "00:1A:2B:3C:4D:5E" + spGlobalSettings::GetInstance()->GetAppName().ToStdString();
    ASSERT_TRUE(spFieldCipher::EncryptField("alice", second_key, "XXXXsecret", saved));
    EXPECT_FALSE(spFieldCipher::DecodeSavedPassword("alice", saved, password));
    EXPECT_TRUE(password.empty());
    // Too few digits: the missing bytes are zero, and the block of the prefix is damaged.
    ASSERT_TRUE(spFieldCipher::EncodeSavedPassword("alice", "secret", saved));
    // Twelve digits are only 6 bytes, less than one 8-byte block.
    EXPECT_FALSE(spFieldCipher::DecodeSavedPassword("alice", saved.Left(12), password));

    // EncryptField itself cuts a long text between characters, never inside one.
    std::string plain, long_text = std::string(31, 'y') + "\xC3\xA4" + "tail";
    // The text is 31 + 2 + 4 = 37 bytes, and only 32 fit. The two-byte character would end at byte
    // 33, so the cut falls before it and leaves the 31 'y's.
    ASSERT_TRUE(spFieldCipher::EncryptField("alice", second_key, long_text, saved));
    ASSERT_TRUE(spFieldCipher::DecryptField("alice", second_key, saved, plain));
    EXPECT_EQ(std::string(31, 'y'), plain);
}
