// What the RSA checks read from a component's files and numbers, without
// trusting any of it: the .asy record (written and read back, and every way
// a saved one can be wrong), a key's eight numbers judged by arithmetic, and
// a private number found in a file in whatever encoding it hides in.
#include "suites/asy_text.h"
#include "suites/key_audit.h"
#include "suites/key_file_scan.h"

#include <component/openssl_ptr.h>

#include <gtest/gtest.h>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using checks::support::AsyRecord;
using checks::support::Words;

AsyRecord SmallRecord()
{
    AsyRecord record;
    record.userId = "J\xc3\xbcrgen 50% <a@b>";
    record.code = std::string("\xff\x00\n\x7f", 4);
    record.numbers = {
        Words{0x1},        Words{0x10001},      Words{0, 1}, Words{}, Words{0}, Words{0x0abcdef1, 0x23456789, 0x1},
        Words{0xffffffff}, Words{0xdeadbeef, 0}};
    return record;
}

TEST(AsyRecord, IsWrittenAsDocumentedAndReadsBackAsWritten)
{
    const std::string text = checks::support::FormatAsyRecord(SmallRecord());
    EXPECT_EQ(text, "tarvel-asy 1\n"
                    "user-id=J\xc3\xbcrgen 50%25 <a@b>\n"
                    "code=%ff%00%0a%7f\n"
                    "base=1\npublic-key=10001\nprivate-key=100000000\nprime-p=\nprime-q=0\n"
                    "exponent-p=1234567890abcdef1\nexponent-q=ffffffff\ncoefficient=deadbeef\n");
    const checks::support::AsyReading reading = checks::support::ReadAsyRecord(text);
    EXPECT_EQ(reading.problem, "");
    EXPECT_EQ(reading.record.userId, SmallRecord().userId);
    EXPECT_EQ(reading.record.code, SmallRecord().code);
    // Numbers come back without leading zero words: the value is what counts.
    const std::array<Words, 8> numbers = {Words{0x1},        Words{0x10001},   Words{0, 1},
                                          Words{},           Words{},          Words{0x0abcdef1, 0x23456789, 0x1},
                                          Words{0xffffffff}, Words{0xdeadbeef}};
    EXPECT_EQ(reading.record.numbers, numbers);
    EXPECT_EQ(checks::support::EscapeAsyText("\xed\xa0\x80 \xe2\x82\xac"), "%ed%a0%80 \xe2\x82\xac")
        << "a surrogate is no UTF-8 and is escaped byte by byte";
}

TEST(AsyRecord, ASavedRecordThatIsWrongSaysWhereAndWhetherItIsOnlySpelling)
{
    const std::string numbers = "base=1\npublic-key=3\nprivate-key=\nprime-p=\nprime-q=\nexponent-p=\n"
                                "exponent-q=\ncoefficient=\n";
    const std::string head = "tarvel-asy 1\nuser-id=me\ncode=c\n";
    const struct {
        std::string text;
        std::string problem;
        bool onlySpelling;
    } cases[] = {
        {"", "no field user-id", false},
        {"tarvel-asy 2\n" + head.substr(13) + numbers, "the first line is 'tarvel-asy 2', not 'tarvel-asy 1'", false},
        {"tarvel-asy 1\r\nuser-id=me\r\n", "the first line is 'tarvel-asy 1\r', not 'tarvel-asy 1'", false},
        {head + "garbage\n" + numbers, "a line without '=' (line 4): 'garbage'", false},
        {head + "colour=blue\n" + numbers, "an unknown field 'colour' (line 4)", false},
        {head + "code=d\n" + numbers, "the field code twice (lines 3 and 4)", false},
        {head + numbers + "base=2\n", "the field base twice (lines 4 and 12)", false},
        {"tarvel-asy 1\nuser-id=a%4\ncode=\n" + numbers, "a broken %-escape in user-id (line 2)", false},
        {"tarvel-asy 1\nuser-id=\ncode=%zz\n" + numbers, "a broken %-escape in code (line 3)", false},
        {head + "base=12g\npublic-key=3\n", "base is not hex (line 4)", false},
        {head + numbers.substr(0, numbers.find("coefficient")), "no field coefficient", false},
        // Readable as meant, only not written as documented.
        {"tarvel-asy 1\nuser-id=a\tb\ncode=\n" + numbers, "user-id holds bytes that should be written as %HH (line 2)",
         true},
        {head + "base=AB\n" + numbers.substr(7), "base is not lowercase hex without leading zeros (line 4)", true},
        {head + "base=0ab\n" + numbers.substr(7), "base is not lowercase hex without leading zeros (line 4)", true},
        // A spelling slip, then a field lost: more than spelling.
        {head + "base=AB\n", "base is not lowercase hex without leading zeros (line 4)", false},
        {head + "base=xyz\n" + numbers.substr(7) + "coefficient=AB\n", "base is not hex (line 4)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const checks::support::AsyReading reading = checks::support::ReadAsyRecord(c.text);
        EXPECT_EQ(reading.problem, c.problem);
        EXPECT_EQ(reading.onlySpelling, c.onlySpelling);
    }
    // What a spelling slip still reads as.
    const auto spelt = checks::support::ReadAsyRecord("tarvel-asy 1\nuser-id=a\tb\ncode=%41\n" + numbers.substr(0, 7) +
                                                      "public-key=0010001\n" + numbers.substr(20));
    EXPECT_TRUE(spelt.onlySpelling) << spelt.problem;
    EXPECT_EQ(spelt.record.userId, "a\tb");
    EXPECT_EQ(spelt.record.code, "A");
    EXPECT_EQ(spelt.record.numbers[1], Words{0x10001});
}

// The textbook key: p = 61, q = 53, n = 3233, e = 17, d = 2753,
// d mod 60 = 53, d mod 52 = 49, 53^-1 mod 61 = 38.
std::array<Words, 8> TextbookKey()
{
    return {Words{3233}, Words{17}, Words{2753}, Words{61}, Words{53}, Words{53}, Words{49}, Words{38}};
}

TEST(KeyAudit, NamesWhatIsWrongWithAKeyAndOnlyWhatFollowsFromIt)
{
    struct Case {
        const char* broken;
        std::size_t part;
        Words value;
        std::vector<std::string> problems;  // each the start of one problem, in order
    };
    const Case cases[] = {
        {"nothing", 0, Words{3233}, {}},
        {"e = 1", 1, Words{1}, {"e = 1: \"encryption\" leaves every number as it is", "d is not the inverse of e"}},
        {"e = 0", 1, Words{}, {"e = 0: there is no public exponent", "e = "}},
        {"e even", 1, Words{4}, {"e = ", "e = "}},
        // gcd(3, lcm(60, 52)) = 3.
        {"e shares a factor with lambda", 1, Words{3}, {"e = "}},
        {"d",
         2,
         Words{2752},
         {"d is not the inverse of e modulo \xce\xbb(n)", "the d mod (p-1) (GetKeyPart6): expected",
          "the d mod (q-1) (GetKeyPart7): expected"}},
        {"d mod (p-1)", 5, Words{54}, {"the d mod (p-1) (GetKeyPart6): expected"}},
        {"coefficient", 7, Words{37}, {"the q^-1 mod p (GetKeyPart8): expected"}},
        {"n", 0, Words{3234}, {"p\xc2\xb7q \xe2\x89\xa0 n: p\xc2\xb7q = "}},
        {"no n", 0, Words{}, {"the base n is 0 (no words)", "p\xc2\xb7q \xe2\x89\xa0 n"}},
        // 51 = 3 * 17: nothing past the primes means anything.
        {"q", 4, Words{51}, {"q is not prime: ", "p\xc2\xb7q \xe2\x89\xa0 n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.broken);
        std::array<Words, 8> key = TextbookKey();
        key[c.part] = c.value;
        const std::vector<std::string> problems = checks::support::AuditKeyNumbers(key, 0);
        ASSERT_EQ(problems.size(), c.problems.size()) << ::testing::PrintToString(problems);
        for (std::size_t i = 0; i < problems.size(); ++i)
            EXPECT_EQ(problems[i].rfind(c.problems[i], 0), 0u) << problems[i];
    }
    // p = q: n = p^2 is named once, and nothing after it.
    std::array<Words, 8> square = TextbookKey();
    square[0] = Words{61 * 61};
    square[4] = Words{61};
    const auto problems = checks::support::AuditKeyNumbers(square, 0);
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
    EXPECT_NE(problems[0].find("): n = p\xc2\xb2 is no RSA base"), std::string::npos) << problems[0];
    // The length is judged only when asked: 3233 has 12 bits, not 32.
    const auto length = checks::support::AuditKeyNumbers(TextbookKey(), 1);
    ASSERT_EQ(length.size(), 1u);
    EXPECT_EQ(length[0].rfind("the base of a 1-word key: expected 32 bits, got 12 bits (", 0), 0u) << length[0];
}

Words Part(const EVP_PKEY* pkey, const char* name)
{
    BIGNUM* value = nullptr;
    EVP_PKEY_get_bn_param(pkey, name, &value);
    const checks::support::Bignum owned(value);
    return owned ? checks::support::FromBignum(owned.get()) : Words{};
}

std::string Pem(EVP_PKEY* pkey, bool privateKey)
{
    tarvel::BioPtr bio(BIO_new(BIO_s_mem()));
    if (privateKey)
        PEM_write_bio_PrivateKey(bio.get(), pkey, nullptr, nullptr, 0, nullptr, nullptr);
    else
        PEM_write_bio_PUBKEY(bio.get(), pkey);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
}

TEST(KeyFileScan, FindsAPrivateNumberInEveryEncodingAndNothingInAPublicFile)
{
    const tarvel::PkeyPtr pkey(EVP_RSA_gen(512));
    ASSERT_TRUE(pkey);
    const std::array<Words, 8> key = {
        Part(pkey.get(), OSSL_PKEY_PARAM_RSA_N),         Part(pkey.get(), OSSL_PKEY_PARAM_RSA_E),
        Part(pkey.get(), OSSL_PKEY_PARAM_RSA_D),         Part(pkey.get(), OSSL_PKEY_PARAM_RSA_FACTOR1),
        Part(pkey.get(), OSSL_PKEY_PARAM_RSA_FACTOR2),   Part(pkey.get(), OSSL_PKEY_PARAM_RSA_EXPONENT1),
        Part(pkey.get(), OSSL_PKEY_PARAM_RSA_EXPONENT2), Part(pkey.get(), OSSL_PKEY_PARAM_RSA_COEFFICIENT1)};
    ASSERT_TRUE(checks::support::AuditKeyNumbers(key, 16).empty());

    // d in the encodings a careless component might write it in.
    const checks::support::Bytes d = checks::support::BigEndianBytes(key[2], key[2].size());
    std::string bigEndian(d.begin(), d.end()), littleEndian(d.rbegin(), d.rend()), colonHex, decimal;
    static const char digits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < d.size(); ++i)
        colonHex += std::string(i ? (i % 15 ? ":" : ":\n    ") : "") + digits[d[i] >> 4] + digits[d[i] & 15];
    {
        char* text = BN_bn2dec(checks::support::ToBignum(key[2]).get());
        decimal = text;
        OPENSSL_free(text);
        decimal.insert(decimal.size() / 2, "\n");
    }
    unsigned char* der = nullptr;
    const int derLength = i2d_PrivateKey(pkey.get(), &der);
    ASSERT_GT(derLength, 0);
    const std::string derText(reinterpret_cast<const char*>(der), static_cast<std::size_t>(derLength));
    OPENSSL_free(der);
    const std::string privatePem = Pem(pkey.get(), true);
    const std::string publicPem = Pem(pkey.get(), false);

    const struct {
        const char* file;
        std::string text;
        std::vector<std::string> found;  // each must be among the lines found; empty: nothing found
    } cases[] = {
        {"public key only", publicPem + "user-id=Checker\n", {}},
        {"nothing", "", {}},
        {"a PEM block that is not base64", "-----BEGIN PRIVATE KEY-----\n!!!\n-----END PRIVATE KEY-----\n", {}},
        {"PKCS#8 PEM",
         privatePem,
         {"a private key OpenSSL decodes from the PEM block 'PRIVATE KEY'",
          "d as big-endian bytes in the PEM block 'PRIVATE KEY'", "p as big-endian bytes in the PEM block"}},
        {"DER", derText, {"a private key OpenSSL decodes from the file", "d as big-endian bytes in the file"}},
        {"d as raw bytes", "d:" + bigEndian, {"d as big-endian bytes in the file"}},
        {"d reversed", "d:" + littleEndian, {"d as little-endian bytes in the file"}},
        {"d as openssl prints it", "privateExponent:\n    " + colonHex + "\n", {"d as hex digits in the file's text"}},
        {"d in decimal across lines", "d=" + decimal, {"d as decimal digits in the file's text"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<std::string> found = checks::support::FindPrivateMaterial(c.text, key);
        EXPECT_EQ(found.empty(), c.found.empty()) << ::testing::PrintToString(found);
        for (const std::string& line : c.found)
            EXPECT_TRUE(
                std::any_of(found.begin(), found.end(), [&](const std::string& f) { return f.rfind(line, 0) == 0; }))
                << line << " not in " << ::testing::PrintToString(found);
    }

    EXPECT_EQ(checks::support::FirstPemLabel(publicPem + privatePem), "PUBLIC KEY");
    EXPECT_EQ(checks::support::FirstPemLabel("-----BEGIN RSA PRIVATE KEY-----\n"), "RSA PRIVATE KEY");
    EXPECT_EQ(checks::support::FirstPemLabel("-----BEGIN RSA PRIVATE KEY"), "");
    EXPECT_EQ(checks::support::FirstPemLabel("tarvel-asy 1\n"), "");
}

}  // namespace
