// The three key files: readable by OpenSSL, private ones owner-only, and a
// failed save never damages a file that was there before.
#include "component_objects.h"

#include <gtest/gtest.h>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

Pkey ReadPem(const std::string& path, bool privateKey)
{
    const std::string text = ReadWholeFile(path);
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())),
                                                  &BIO_free);
    return Pkey(privateKey ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                           : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
}

Bn KeyParam(const EVP_PKEY* key, const char* name)
{
    BIGNUM* value = nullptr;
    EVP_PKEY_get_bn_param(key, name, &value);
    return Bn(value);
}

mode_t PermissionsOf(const std::string& path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

class RsaKeyFiles : public ::testing::TestWithParam<std::uint32_t> {
protected:
    void SetUp() override
    {
        rsa = NewRsa();
        ASSERT_EQ(rsa->GenerateKey("Zoë 100% \"sure\"\n", GetParam()), S_OK);
        ASSERT_EQ(rsa->SetCode("60418", 5), S_OK);
    }

    ComPtr<IUserRSA> rsa;
    TempFolder folder;
};

TEST_P(RsaKeyFiles, SavesKeysOpenSslReadsBack)
{
    const std::string wky = folder.File("MyKey.wky"), rky = folder.File("MyKey.rky");
    ASSERT_EQ(rsa->SaveWkyFile(wky.c_str()), S_OK);
    ASSERT_EQ(rsa->SaveRkyFile(rky.c_str()), S_OK);

    EXPECT_EQ(ReadWholeFile(wky).rfind("-----BEGIN PUBLIC KEY-----\n", 0), 0u);
    EXPECT_EQ(ReadWholeFile(rky).rfind("-----BEGIN PRIVATE KEY-----\n", 0), 0u);
    EXPECT_EQ(PermissionsOf(rky), 0600u);

    const Bn n = ReadPartBn(rsa.Get(), &IUserRSA::GetBase);
    const Bn d = ReadPartBn(rsa.Get(), &IUserRSA::GetPrivateKey);
    const Pkey publicKey = ReadPem(wky, false);
    ASSERT_TRUE(publicKey);
    EXPECT_EQ(BN_cmp(KeyParam(publicKey.get(), OSSL_PKEY_PARAM_RSA_N).get(), n.get()), 0);
    EXPECT_TRUE(BN_is_word(KeyParam(publicKey.get(), OSSL_PKEY_PARAM_RSA_E).get(), 65537));

    const Pkey privateKey = ReadPem(rky, true);
    ASSERT_TRUE(privateKey);
    EXPECT_EQ(BN_cmp(KeyParam(privateKey.get(), OSSL_PKEY_PARAM_RSA_D).get(), d.get()), 0);
    // What "openssl pkey -check" runs.
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> check(EVP_PKEY_CTX_new(privateKey.get(), nullptr),
                                                                      &EVP_PKEY_CTX_free);
    EXPECT_EQ(EVP_PKEY_check(check.get()), 1);

    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"MyKey.rky", "MyKey.wky"})) << "no temporary files left";
}

TEST_P(RsaKeyFiles, AsyRecordLoadsBackIntoAnotherObject)
{
    const std::string asy = folder.File("MyKey.asy");
    ASSERT_EQ(rsa->SaveAsyFile(asy.c_str()), S_OK);
    EXPECT_EQ(PermissionsOf(asy), 0600u);
    EXPECT_EQ(ReadWholeFile(asy).rfind("tarvel-asy 1\n", 0), 0u);

    ComPtr<IUserRSA> loaded = NewRsa();
    ASSERT_EQ(loaded->LoadAsyFile(asy.c_str()), S_OK);
    for (RsaGetter getter : kRsaGetters)
        EXPECT_EQ(ReadPart(loaded.Get(), getter), ReadPart(rsa.Get(), getter));
    char text[64];
    std::uint32_t length = sizeof text;
    ASSERT_EQ(loaded->GetUserId(text, &length), S_OK);
    EXPECT_EQ(std::string(text, length), "Zoë 100% \"sure\"\n");
    length = sizeof text;
    ASSERT_EQ(loaded->GetCode(text, &length), S_OK);
    EXPECT_STREQ(text, "60418");
}

// Whether needle lies in the stack below the caller, where the frames of the
// calls it just made were. The probe is left uninitialised on purpose: it
// is what those calls left behind.
[[gnu::noinline]] bool StackBelowHolds(const std::string& needle)
{
    char probe[256 * 1024];
    asm volatile("" : : "r"(probe) : "memory");
    return memmem(probe, sizeof probe, needle.data(), needle.size()) != nullptr;
}

// The first line of a PEM file's body, read on another thread so that none
// of the reading is left in this thread's stack.
std::string FirstPemLine(const std::string& path)
{
    std::string line;
    std::thread([&] {
        const std::string text = ReadWholeFile(path);
        const auto from = text.find('\n') + 1;
        line = text.substr(from, text.find('\n', from) - from);
    }).join();
    return line;
}

TEST_P(RsaKeyFiles, KeyTextLeavesNoCopyOnTheStack)
{
    // d as the record writes it: lowercase hex without a leading zero.
    const Bn d = ReadPartBn(rsa.Get(), &IUserRSA::GetPrivateKey);
    char* hex = BN_bn2hex(d.get());
    std::string privateHex = std::string("private-key=") + (hex + (hex[0] == '0'));
    OPENSSL_free(hex);
    std::transform(privateHex.begin(), privateHex.end(), privateHex.begin(), ::tolower);

    const std::string asy = folder.File("MyKey.asy"), rky = folder.File("MyKey.rky");
    ASSERT_EQ(rsa->SaveAsyFile(asy.c_str()), S_OK);
    EXPECT_FALSE(StackBelowHolds(privateHex)) << "after SaveAsyFile";
    ComPtr<IUserRSA> loaded = NewRsa();
    ASSERT_EQ(loaded->LoadAsyFile(asy.c_str()), S_OK);
    EXPECT_FALSE(StackBelowHolds(privateHex)) << "after LoadAsyFile";
    ASSERT_EQ(loaded->SaveRkyFile(rky.c_str()), S_OK);
    EXPECT_FALSE(StackBelowHolds(FirstPemLine(rky))) << "after SaveRkyFile";
}

INSTANTIATE_TEST_SUITE_P(KeyWords, RsaKeyFiles, ::testing::Values(1u, 2u, 64u));

TEST(RsaKeyFileFailures, MalformedAsyRecordLeavesTheHeldKeyAlone)
{
    TempFolder folder;
    ComPtr<IUserRSA> source = NewRsa();
    ASSERT_EQ(source->GenerateKey("Alice", 2), S_OK);
    const std::string asy = folder.File("good.asy");
    ASSERT_EQ(source->SaveAsyFile(asy.c_str()), S_OK);
    const std::string good = ReadWholeFile(asy);

    ComPtr<IUserRSA> rsa = NewRsa();
    ASSERT_EQ(rsa->GenerateKey("Bob", 1), S_OK);
    const std::vector<std::uint32_t> base = ReadPart(rsa.Get(), &IUserRSA::GetBase);

    const std::string bad[] = {
        "tarvel-asy 2" + good.substr(good.find('\n')),                                         // unknown version
        good + "base=1\n",                                                                     // a field twice
        good.substr(0, good.rfind("coefficient=")),                                            // a field missing
        good + "colour=red\n",                                                                 // an unknown field
        good.substr(0, good.find("base=") + 5) + "xyz" + good.substr(good.find("base=") + 5),  // not hex
    };
    const std::string path = folder.File("bad.asy");
    for (const std::string& text : bad) {
        WriteWholeFile(path, text);
        EXPECT_LT(rsa->LoadAsyFile(path.c_str()), 0) << text;
        EXPECT_EQ(ReadPart(rsa.Get(), &IUserRSA::GetBase), base);
    }
    EXPECT_LT(rsa->LoadAsyFile(folder.File("missing.asy").c_str()), 0);
    EXPECT_LT(rsa->LoadAsyFile(folder.Path().c_str()), 0) << "a folder is no record";
    // Refused at once: opening a FIFO for reading would wait for a writer.
    const std::string fifo = folder.File("pipe.asy");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(rsa->LoadAsyFile(fifo.c_str()), E_FAIL);
    EXPECT_EQ(ReadPart(rsa.Get(), &IUserRSA::GetBase), base);
}

// A record whose public exponent does not belong to its private key: the
// numbers are otherwise consistent, and 2^d mod n is 48c39c0d07883829.
constexpr char kForeignExponentRecord[] = "tarvel-asy 1\n"
                                          "user-id=\n"
                                          "code=\n"
                                          "base=bf8e93fa78593ce3\n"
                                          "public-key=10002\n"
                                          "private-key=3d3246919bac6de9\n"
                                          "prime-p=debba9ef\n"
                                          "prime-q=dc2ae04d\n"
                                          "exponent-p=de30752f\n"
                                          "exponent-q=a4306d79\n"
                                          "coefficient=d9956b4\n";

std::string WithField(std::string record, const std::string& name, const std::string& value)
{
    const auto start = record.find("\n" + name + "=") + name.size() + 2;
    return record.replace(start, record.find('\n', start) - start, value);
}

TEST(RsaKeyFileRecords, LoadedKeysDecryptRightOrAreRefused)
{
    TempFolder folder;
    const std::string path = folder.File("key.asy");
    const std::string record = kForeignExponentRecord;
    const struct {
        std::string text;
        HRESULT status;
    } cases[] = {
        {record, S_OK},
        {WithField(record, "public-key", "0"), E_INVALIDARG},
        {WithField(record, "private-key", "000"), E_INVALIDARG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WriteWholeFile(path, c.text);
        ComPtr<IUserRSA> rsa = NewRsa();
        ASSERT_EQ(rsa->LoadAsyFile(path.c_str()), c.status);
        if (c.status != S_OK) {
            EXPECT_TRUE(ReadPart(rsa.Get(), &IUserRSA::GetBase).empty()) << "nothing was loaded";
            continue;
        }
        for (int i = 0; i < 3; ++i) {  // the same answer every time
            const std::uint32_t in[2] = {2, 0};
            std::uint32_t out[2] = {}, outWords = 2;
            ASSERT_EQ(rsa->Decrypt(in, 2, out, &outWords), S_OK);
            EXPECT_EQ(out[1], 0x48c39c0du);
            EXPECT_EQ(out[0], 0x07883829u);
        }
    }
}

TEST(RsaKeyFileFailures, SaveIntoMissingFolderFails)
{
    TempFolder folder;
    ComPtr<IUserRSA> rsa = NewRsa();
    ASSERT_EQ(rsa->GenerateKey("Alice", 1), S_OK);
    const std::string path = folder.File("no-such-folder/MyKey");
    EXPECT_LT(rsa->SaveWkyFile((path + ".wky").c_str()), 0);
    EXPECT_LT(rsa->SaveRkyFile((path + ".rky").c_str()), 0);
    EXPECT_LT(rsa->SaveAsyFile((path + ".asy").c_str()), 0);
    EXPECT_TRUE(folder.Entries().empty());
}

TEST(RsaKeyFileFailures, FailedSavesLeaveExistingFilesIntact)
{
    TempFolder folder;
    const std::string rky = folder.File("MyKey.rky");
    WriteWholeFile(rky, "the old key");
    const std::string wky = folder.File("MyKey.wky");
    std::filesystem::create_directory(wky);
    WriteWholeFile(wky + "/inside", "kept");

    // Nothing to save yet: the old file stays as it is.
    ComPtr<IUserRSA> rsa = NewRsa();
    EXPECT_LT(rsa->SaveRkyFile(rky.c_str()), 0);

    // A write that fails half way (even root is bound by the file size limit).
    ASSERT_EQ(rsa->GenerateKey("Alice", 64), S_OK);
    {
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = 100;
        setrlimit(RLIMIT_FSIZE, &small);
        const HRESULT hr = rsa->SaveRkyFile(rky.c_str());
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_LT(hr, 0);
    }
    EXPECT_EQ(ReadWholeFile(rky), "the old key");

    // The rename fails when a folder stands where the file should go.
    EXPECT_LT(rsa->SaveWkyFile(wky.c_str()), 0);
    EXPECT_EQ(ReadWholeFile(wky + "/inside"), "kept");

    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"MyKey.rky", "MyKey.wky"})) << "no temporary files left";
}

// A path of exactly length bytes under folder, its last name ending in
// suffix; the folders on the way are made.
std::string PathOfLength(const TempFolder& folder, std::size_t length, const std::string& suffix)
{
    std::string path = folder.Path().string();
    while (length - path.size() - 1 > 255) {
        path += "/" + std::string(std::min<std::size_t>(200, length - path.size() - 1 - 100), 'f');
        std::filesystem::create_directory(path);
    }
    const std::size_t nameLength = length - path.size() - 1;
    return path + "/" + std::string(nameLength - suffix.size(), 'k') + suffix;
}

TEST(RsaKeyFileNames, EveryLegalNameCanBeSavedAndLoaded)
{
    ComPtr<IUserRSA> rsa = NewRsa();
    ASSERT_EQ(rsa->GenerateKey("Alice", 2), S_OK);
    const std::vector<std::uint32_t> d = ReadPart(rsa.Get(), &IUserRSA::GetPrivateKey);
    const struct {
        const char* suffix;
        HRESULT (IUserRSA::*save)(const char*);
    } savers[] = {{".wky", &IUserRSA::SaveWkyFile}, {".rky", &IUserRSA::SaveRkyFile}, {".asy", &IUserRSA::SaveAsyFile}};
    for (const auto& saver : savers) {
        TempFolder folder;
        const std::string paths[] = {folder.File(std::string(245, 'k') + saver.suffix),
                                     folder.File(std::string(251, 'k') + saver.suffix),
                                     PathOfLength(folder, PATH_MAX - 1, saver.suffix)};
        for (const std::string& path : paths) {
            SCOPED_TRACE(std::string(saver.suffix) + " path of " + std::to_string(path.size()) + " bytes");
            EXPECT_EQ((rsa.Get()->*saver.save)(path.c_str()), S_OK);
            EXPECT_EQ((rsa.Get()->*saver.save)(path.c_str()), S_OK) << "over the file saved before";
        }
        ComPtr<IUserRSA> loaded = NewRsa();
        if (saver.suffix == std::string(".asy")) {
            ASSERT_EQ(loaded->LoadAsyFile(paths[2].c_str()), S_OK);
            EXPECT_EQ(ReadPart(loaded.Get(), &IUserRSA::GetPrivateKey), d);
        }
        // One byte more is a path the system refuses: saved no more than it
        // could be loaded.
        const std::filesystem::path tooLong = PathOfLength(folder, PATH_MAX, saver.suffix);
        EXPECT_LT((rsa.Get()->*saver.save)(tooLong.c_str()), 0) << saver.suffix;
        for (const auto& entry : std::filesystem::directory_iterator(tooLong.parent_path()))
            EXPECT_NE(entry.path().filename(), tooLong.filename()) << "written all the same";
        EXPECT_LT(loaded->LoadAsyFile(tooLong.c_str()), 0);
    }
}

TEST(RsaKeyFileFailures, SaveKilledHalfWayLeavesNothingBehind)
{
    TempFolder folder;
    ComPtr<IUserRSA> rsa = NewRsa();
    ASSERT_EQ(rsa->GenerateKey("Alice", 64), S_OK);
    const struct {
        const char* name;
        HRESULT (IUserRSA::*save)(const char*);
    } saves[] = {{"MyKey.rky", &IUserRSA::SaveRkyFile}, {"MyKey.asy", &IUserRSA::SaveAsyFile}};
    for (const auto& save : saves) {
        // The file size limit kills the saving process in the middle of its
        // write, as a kill -9 would.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit noCore{0, 0}, small{100, 100};
            setrlimit(RLIMIT_CORE, &noCore);
            setrlimit(RLIMIT_FSIZE, &small);
            std::signal(SIGXFSZ, SIG_DFL);
            (rsa.Get()->*save.save)(folder.File(save.name).c_str());
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << save.name << ": status " << status;
    }
    EXPECT_TRUE(folder.Entries().empty()) << folder.Entries().front();
}

// Sets the process's umask for as long as it lives.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_saved(umask(mask)) {}
    ~ScopedUmask() { umask(m_saved); }

private:
    mode_t m_saved;
};

TEST(RsaKeyFilePermissions, PublicKeysFollowTheUmaskPrivateOnesStayOwnerOnly)
{
    ComPtr<IUserRSA> rsa = NewRsa();
    ASSERT_EQ(rsa->GenerateKey("Alice", 2), S_OK);
    constexpr mode_t kNew = 01000;  // no file there before
    const struct {
        const char* name;
        mode_t umask, before, after;
    } cases[] = {
        {"MyKey.wky", 022, kNew, 0644},  {"MyKey.wky", 077, kNew, 0600}, {"MyKey.wky", 0, kNew, 0666},
        {"MyKey.wky", 022, 0640, 0640},  {"MyKey.wky", 077, 0664, 0664}, {"MyKey.rky", 0, kNew, 0600},
        {"MyKey.rky", 0277, kNew, 0600}, {"MyKey.rky", 022, 0644, 0600}, {"MyKey.asy", 0, kNew, 0600},
        {"MyKey.asy", 0277, 0666, 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << std::oct << std::showbase << " umask " << c.umask << " before "
                                        << c.before);
        TempFolder folder;
        const std::string path = folder.File(c.name);
        if (c.before != kNew) {
            WriteWholeFile(path, "old");
            ASSERT_EQ(chmod(path.c_str(), c.before), 0);
        }
        const ScopedUmask mask(c.umask);
        const HRESULT hr = c.name[6] == 'w'   ? rsa->SaveWkyFile(path.c_str())
                           : c.name[6] == 'r' ? rsa->SaveRkyFile(path.c_str())
                                              : rsa->SaveAsyFile(path.c_str());
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(PermissionsOf(path), c.after);
    }
}

TEST(RsaKeyFileFailures, PrivateKeyFileNeedsAConsistentKey)
{
    TempFolder folder;
    ComPtr<IUserRSA> source = NewRsa();
    ComPtr<IUserRSA> partial = NewRsa();
    ASSERT_EQ(source->GenerateKey("Alice", 2), S_OK);
    for (int i = 0; i < 2; ++i) {
        const std::vector<std::uint32_t> words = ReadPart(source.Get(), kRsaGetters[i]);
        ASSERT_EQ(WritePart(partial.Get(), kRsaSetters[i], words), S_OK);
    }
    EXPECT_EQ(partial->SaveWkyFile(folder.File("public.wky").c_str()), S_OK);
    EXPECT_LT(partial->SaveRkyFile(folder.File("private.rky").c_str()), 0);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"public.wky"});
}

}  // namespace
