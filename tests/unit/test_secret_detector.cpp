// Telling secrets in an environment: the labelled table of real-looking secrets and look-alikes,
// what is masked of a value, the fingerprint that lets two hosts' secrets be compared, and the
// rules' own format.
#include "core/secrets/SecretDetector.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Text(const wxString& text)
{
    return std::string(text.utf8_str());
}

struct Labelled {
    bool secret;
    std::string name;
    std::string value;
};

std::vector<Labelled> ReadTable()
{
    std::ifstream in(std::string(MORLA_TEST_DATA_DIR) + "/secrets/labelled.txt");
    std::vector<Labelled> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t first = line.find('|');
        const size_t second = line.find('|', first + 1);
        std::string value = line.substr(second + 1);
        for (size_t at = value.find("\\n"); at != std::string::npos; at = value.find("\\n", at))
            value.replace(at, 2, "\n");
        rows.push_back(
            {line.substr(0, first) == "secret", line.substr(first + 1, second - first - 1), value});
    }
    return rows;
}

// At least 95 % of the secrets are found and at most 5 % of the look-alikes are masked.
TEST(SecretDetector, FindsTheSecretsOfTheLabelledTableAndFewLookAlikes)
{
    const std::vector<Labelled> rows = ReadTable();
    size_t secrets = 0, found = 0, plain = 0, masked = 0;
    std::ostringstream wrong;
    for (const Labelled& row : rows) {
        const bool judged = SecretDetector::Shipped()
                                .Judge(wxString::FromUTF8(row.name), wxString::FromUTF8(row.value))
                                .has_value();
        (row.secret ? secrets : plain) += 1;
        (row.secret ? found : masked) += judged ? 1 : 0;
        if (judged != row.secret)
            wrong << (row.secret ? "missed " : "masked ") << row.name << "\n";
    }
    ASSERT_GE(secrets, 100u);
    ASSERT_GE(plain, 100u);
    const double recall = static_cast<double>(found) / static_cast<double>(secrets);
    const double falsePositives = static_cast<double>(masked) / static_cast<double>(plain);
    std::printf("secrets found: %zu of %zu (%.1f %%); look-alikes masked: %zu of %zu (%.1f %%)\n",
                found, secrets, 100 * recall, masked, plain, 100 * falsePositives);
    std::printf("%s", wrong.str().c_str());
    EXPECT_GE(recall, 0.95) << wrong.str();
    EXPECT_LE(falsePositives, 0.05) << wrong.str();
}

TEST(SecretDetector, MasksTheSecretPartAndSaysWhatItIs)
{
    const struct {
        const char* name;
        const char* value;
        const char* masked; // nullptr: no secret
        const char* shape;
    } cases[] = {
        // Only the password of an address is secret.
        {"DATABASE_URL", "postgres://app:s3cr3t@db:5432/x",
         "postgres://app:\u2022\u2022\u2022\u2022"
         "\u2022\u2022\u2022\u2022@db:5432/x",
         "password in an address, 6 characters"},
        // A password holding "@": the last "@" before the path ends it.
        {"URL", "https://u:p@ss@host/p",
         "https://u:\u2022\u2022\u2022\u2022\u2022\u2022\u2022"
         "\u2022@host/p",
         "password in an address, 4 characters"},
        {"HTTP_PROXY", "http://proxy:3128", nullptr, nullptr},
        {"HTTP_PROXY", "http://ann@proxy:3128", nullptr, nullptr},
        {"AUTH", "Bearer abcdefghijklmnopqrstuvwxyz",
         "Bearer \u2022\u2022\u2022\u2022\u2022\u2022"
         "\u2022\u2022",
         "bearer token, 26 characters"},
        {"GITHUB_TOKEN", "ghp_0123456789abcdefghijklmnopqrstuvwxyz",
         "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022", "GitHub token, 40 characters"},
        {"MYSQL_PWD", "hunter2", "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022",
         "password, 7 characters"},
        // A key id's shape counts even under a name that is otherwise an identifier's.
        {"AWS_ACCESS_KEY_ID", "AKIAABCDEFGHIJKLMNOP",
         "\u2022\u2022\u2022\u2022\u2022\u2022\u2022"
         "\u2022",
         "AWS access key id, 20 characters"},
        // A secret's name with a file's name, a switch or nothing: no secret in it.
        {"DB_PASSWORD", "/run/secrets/db", nullptr, nullptr},
        {"BASIC_AUTH", "true", nullptr, nullptr},
        {"API_TOKEN", "", nullptr, nullptr},
        // An exception wins over the name rule it is written against.
        {"PASSWORD_STORE_DIR", "passwords", nullptr, nullptr},
        // Hashes and identifiers are not random-looking secrets.
        {"GIT_COMMIT", "0123456789abcdef0123456789abcdef01234567", nullptr, nullptr},
        {"SOME_ID", "123e4567-e89b-12d3-a456-426614174000", nullptr, nullptr},
        {"BLOB", "Xk9fQ2vL7mN3pR8sT1wY4zA6bC0dE5gH",
         "\u2022\u2022\u2022\u2022\u2022\u2022\u2022"
         "\u2022",
         "random-looking value, 32 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        const wxString value = wxString::FromUTF8(c.value);
        const std::optional<SecretMatch> match =
            SecretDetector::Shipped().Judge(wxString::FromUTF8(c.name), value);
        ASSERT_EQ(match.has_value(), c.masked != nullptr);
        if (!match)
            continue;
        EXPECT_EQ(Text(MaskedValue(value, *match)), c.masked);
        EXPECT_EQ(Text(SecretShapeText(*match)), c.shape);
    }
}

TEST(SecretDetector, EntriesOfAListAreJudgedByTheirShape)
{
    const SecretDetector& detector = SecretDetector::Shipped();
    EXPECT_TRUE(detector.JudgeEntry("ghp_0123456789abcdefghijklmnopqrstuvwxyz").has_value());
    EXPECT_FALSE(detector.JudgeEntry("/usr/local/bin").has_value());
    EXPECT_FALSE(detector.JudgeEntry("").has_value());
}

// The same secret gives the same fingerprint wherever it is; another, another one; the
// fingerprint is SHA-256 of the secret part only.
TEST(SecretDetector, FingerprintIsTheSecretPartsSha256)
{
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Two blocks of padding.
    EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");

    const SecretDetector& detector = SecretDetector::Shipped();
    const wxString a = "postgres://app:s3cr3t@db-1/x";
    const wxString b = "postgres://other:s3cr3t@db-2/y";
    const wxString c = "postgres://app:t0p@db-1/x";
    const SecretMatch ma = *detector.Judge("DATABASE_URL", a);
    const SecretMatch mb = *detector.Judge("DATABASE_URL", b);
    const SecretMatch mc = *detector.Judge("DATABASE_URL", c);
    EXPECT_EQ(SecretFingerprint(a, ma), SecretFingerprint(b, mb));
    EXPECT_NE(SecretFingerprint(a, ma), SecretFingerprint(c, mc));
    EXPECT_EQ(SecretFingerprint(a, ma), Sha256Hex("s3cr3t").substr(0, 12));
}

TEST(SecretDetector, RulesWithAFaultAreLeftOutAndNamed)
{
    std::vector<wxString> errors;
    const SecretDetector detector = SecretDetector::Parse("# comment\n"
                                                          "name|*_KEYFILE|key\n"
                                                          "value|zz_|2|too short\n"
                                                          "value|yy_|x|no number\n"
                                                          "name|*|everything\n"
                                                          "guess|FOO|bar\n"
                                                          "value|qq_|10|Q token\n",
                                                          "rules.txt", errors);
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(Text(errors[0]).rfind("rules.txt:3: ", 0), 0u) << Text(errors[0]);
    EXPECT_EQ(Text(errors[3]).rfind("rules.txt:6: ", 0), 0u) << Text(errors[3]);
    EXPECT_TRUE(detector.Judge("MY_KEYFILE", "abc").has_value());
    EXPECT_FALSE(detector.Judge("OTHER", "abc").has_value());
    EXPECT_TRUE(detector.Judge("OTHER", "qq_abcdefgh").has_value());
}

} // namespace
