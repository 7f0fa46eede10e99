#include "core/secrets/SecretDetector.h"

#include "platform/LenientUtf8.h"

#include <wx/intl.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

// The rules' text, compiled in from secret-rules.txt by the build.
extern const char* const kMorlaSecretRules;

namespace {

// "••••••••": as many dots whatever the secret's length.
const wxString& MaskText()
{
    static const wxString mask =
        wxString::FromUTF8("\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");
    return mask;
}

bool IsTokenChar(wxUniChar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == '=' || c == '/';
}

bool IsBase64UrlChar(wxUniChar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '=';
}

bool IsRandomChar(wxUniChar c)
{
    return IsBase64UrlChar(c) || c == '+' || c == '/' || c == '.';
}

bool IsHexDigit(wxUniChar c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool Matches(const wxString& pattern, const wxString& name)
{
    const bool front = pattern.StartsWith("*");
    const bool back = pattern.length() > 1 && pattern.EndsWith("*");
    wxString core = pattern.Mid(front ? 1 : 0);
    if (back)
        core.RemoveLast();
    if (front && back)
        return name.find(core) != wxString::npos;
    if (front)
        return name.EndsWith(core);
    if (back)
        return name.StartsWith(core);
    return name == core;
}

bool LooksLikePath(const wxString& value)
{
    return value.StartsWith("/") || value.StartsWith("./") || value.StartsWith("../") ||
           value.StartsWith("~/");
}

bool IsSwitch(const wxString& value)
{
    static const char* const switches[] = {"0",  "1",  "true", "false", "yes",
                                           "no", "on", "off",  "y",     "n"};
    const wxString lower = value.Lower();
    for (const char* s : switches) {
        if (lower == s)
            return true;
    }
    return false;
}

// Three base64url parts joined by dots, the first a JSON object's header ("eyJ" is "{"").
bool IsJsonWebToken(const wxString& value)
{
    if (!value.StartsWith("eyJ"))
        return false;
    int dots = 0;
    size_t part = 0;
    for (wxUniChar c : value) {
        if (c == '.') {
            if (part < 4)
                return false;
            ++dots;
            part = 0;
        } else if (IsBase64UrlChar(c)) {
            ++part;
        } else {
            return false;
        }
    }
    return dots == 2 && part >= 4;
}

bool IsPrivateKey(const wxString& value)
{
    return value.find("-----BEGIN") != wxString::npos &&
           value.find("PRIVATE KEY-----") != wxString::npos;
}

// "Bearer <token>" or "token <token>", as an Authorization header carries it.
std::optional<size_t> BearerToken(const wxString& value)
{
    for (const char* scheme : {"bearer ", "token ", "basic "}) {
        const wxString start(scheme);
        if (value.length() < start.length() + 16 || value.Left(start.length()).Lower() != start)
            continue;
        const wxString rest = value.Mid(start.length());
        bool ok = true;
        for (wxUniChar c : rest) {
            if (!IsRandomChar(c)) {
                ok = false;
                break;
            }
        }
        if (ok)
            return start.length();
    }
    return std::nullopt;
}

// The password of "scheme://user:password@host...", as a position in the value.
std::optional<std::pair<size_t, size_t>> UrlPassword(const wxString& value)
{
    const size_t scheme = value.find("://");
    if (scheme == wxString::npos || scheme == 0)
        return std::nullopt;
    for (size_t i = 0; i < scheme; ++i) {
        const wxUniChar c = value[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '+' || c == '-' || c == '.'))
            return std::nullopt;
    }
    // The authority ends at the path. A password may hold "?" or "#" unencoded, and a URL that
    // has them unencoded is still the user's password: only "/" ends the search.
    const size_t authority = scheme + 3;
    size_t end = value.find('/', authority);
    if (end == wxString::npos)
        end = value.length();
    // The last "@" of the authority ends the user information (a password may hold "@").
    const size_t at = value.rfind('@', end == 0 ? 0 : end - 1);
    if (at == wxString::npos || at < authority)
        return std::nullopt;
    const size_t colon = value.find(':', authority);
    if (colon == wxString::npos || colon > at || colon + 1 == at)
        return std::nullopt;
    return std::make_pair(colon + 1, at - colon - 1);
}

bool IsUuid(const wxString& value)
{
    if (value.length() != 36)
        return false;
    for (size_t i = 0; i < value.length(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? value[i] != '-' : !IsHexDigit(value[i]))
            return false;
    }
    return true;
}

// Bits per character of the value's own character frequencies.
double Entropy(const wxString& value)
{
    std::array<unsigned, 128> counts{};
    for (wxUniChar c : value)
        ++counts[c.GetValue() & 127];
    double bits = 0;
    const double n = static_cast<double>(value.length());
    for (unsigned count : counts) {
        if (count) {
            const double p = count / n;
            bits -= p * std::log2(p);
        }
    }
    return bits;
}

// A long value of letters, digits and a few marks, with the spread of characters that random
// bytes in base64 or hex have and words and identifiers lack. Hexadecimal alone is a hash (of a
// commit, an image) or an identifier far more often than a key, and is left to the name rules.
bool LooksRandom(const wxString& value)
{
    if (value.length() < 24 || value.length() > 8192 || LooksLikePath(value) || IsUuid(value))
        return false;
    bool lower = false, upper = false, digit = false, hexOnly = true;
    for (wxUniChar c : value) {
        if (!IsRandomChar(c))
            return false;
        lower = lower || (c >= 'a' && c <= 'z');
        upper = upper || (c >= 'A' && c <= 'Z');
        digit = digit || (c >= '0' && c <= '9');
        hexOnly = hexOnly && IsHexDigit(c);
    }
    if (hexOnly || !digit || !(lower && upper))
        return false;
    return Entropy(value) >= 4.3;
}

SecretMatch Whole(const wxString& value, const wxString& what)
{
    return SecretMatch{what, 0, value.length()};
}

} // namespace

SecretDetector SecretDetector::Parse(const wxString& text, const wxString& source,
                                     std::vector<wxString>& errors)
{
    SecretDetector detector;
    unsigned number = 0;
    for (size_t start = 0; start < text.length();) {
        size_t end = text.find('\n', start);
        if (end == wxString::npos)
            end = text.length();
        wxString line = text.Mid(start, end - start);
        start = end + 1;
        ++number;
        line.Trim(true).Trim(false);
        if (line.empty() || line.StartsWith("#"))
            continue;
        std::vector<wxString> fields;
        wxString field;
        for (wxUniChar c : line) {
            if (c == '|') {
                fields.push_back(field);
                field.clear();
            } else {
                field += c;
            }
        }
        fields.push_back(field);
        const auto bad = [&](const wxString& why) {
            errors.push_back(wxString::Format("%s:%u: %s", source, number, why));
        };
        if ((fields[0] == "name" || fields[0] == "plain") && fields.size() == 3 &&
            !fields[1].empty() && fields[1] != "*" && fields[1] != "**") {
            detector.m_names.push_back({fields[1].Upper(), fields[2], fields[0] == "name"});
        } else if (fields[0] == "value" && fields.size() == 4 && !fields[1].empty()) {
            unsigned long length = 0;
            if (!fields[2].ToULong(&length) || length < fields[1].length()) {
                bad(_("the length is not a number at least the prefix's"));
                continue;
            }
            detector.m_values.push_back({fields[1], static_cast<size_t>(length), fields[3]});
        } else {
            bad(_("not a name, plain or value rule"));
        }
    }
    return detector;
}

const SecretDetector& SecretDetector::Shipped()
{
    static const SecretDetector shipped = [] {
        std::vector<wxString> errors;
        return Parse(wxString::FromUTF8(kMorlaSecretRules), "secret-rules.txt", errors);
    }();
    return shipped;
}

const SecretDetector::NameRule* SecretDetector::FindName(const wxString& upperName) const
{
    // A plain rule wins over every secret one: it is the exception they are written against.
    const NameRule* found = nullptr;
    for (const NameRule& rule : m_names) {
        if (!Matches(rule.pattern, upperName))
            continue;
        if (!rule.secret)
            return &rule;
        if (!found)
            found = &rule;
    }
    return found;
}

std::optional<SecretMatch> SecretDetector::ByShape(const wxString& value) const
{
    for (const ValueRule& rule : m_values) {
        if (value.length() < rule.minLength || !value.StartsWith(rule.prefix))
            continue;
        bool ok = true;
        for (size_t i = rule.prefix.length(); ok && i < value.length(); ++i)
            ok = IsTokenChar(value[i]);
        if (ok)
            return Whole(value, _(rule.what));
    }
    if (IsPrivateKey(value))
        return Whole(value, _("private key"));
    if (IsJsonWebToken(value))
        return Whole(value, _("JSON web token"));
    if (const std::optional<size_t> start = BearerToken(value))
        return SecretMatch{_("bearer token"), *start, value.length() - *start};
    if (const auto password = UrlPassword(value))
        return SecretMatch{_("password in an address"), password->first, password->second};
    return std::nullopt;
}

std::optional<SecretMatch> SecretDetector::Judge(const wxString& name, const wxString& value) const
{
    if (value.empty())
        return std::nullopt;
    if (std::optional<SecretMatch> shape = ByShape(value))
        return shape;
    const NameRule* rule = FindName(name.Upper());
    if (rule && !rule->secret)
        return std::nullopt;
    if (rule && !LooksLikePath(value) && !IsSwitch(value))
        return Whole(value, _(rule->what));
    if (LooksRandom(value))
        return Whole(value, _("random-looking value"));
    return std::nullopt;
}

std::optional<SecretMatch> SecretDetector::JudgeEntry(const wxString& entry) const
{
    if (entry.empty())
        return std::nullopt;
    if (std::optional<SecretMatch> shape = ByShape(entry))
        return shape;
    if (LooksRandom(entry))
        return Whole(entry, _("random-looking value"));
    return std::nullopt;
}

wxString MaskedValue(const wxString& value, const SecretMatch& match)
{
    return value.Left(match.start) + MaskText() + value.Mid(match.start + match.length);
}

wxString SecretShapeText(const SecretMatch& match)
{
    return wxString::Format(
        wxPLURAL("%s, %lu character", "%s, %lu characters", static_cast<unsigned>(match.length)),
        match.what, static_cast<unsigned long>(match.length));
}

std::string SecretFingerprint(const wxString& value, const SecretMatch& match)
{
    return Sha256Hex(EncodeUtf8Lossless(value.Mid(match.start, match.length))).substr(0, 12);
}

// FIPS 180-4, as published; no library of the program's has it.
std::string Sha256Hex(const std::string& bytes)
{
    static const uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
        0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
        0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
        0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
        0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
        0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
        0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
        0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
        0xc67178f2};
    uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::string message = bytes;
    const uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
    message.push_back(static_cast<char>(0x80));
    while (message.size() % 64 != 56)
        message.push_back('\0');
    for (int i = 7; i >= 0; --i)
        message.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
    const auto rotr = [](uint32_t x, unsigned n) { return (x >> n) | (x << (32 - n)); };
    for (size_t block = 0; block < message.size(); block += 64) {
        uint32_t w[64];
        for (size_t i = 0; i < 16; ++i) {
            w[i] = 0;
            for (size_t j = 0; j < 4; ++j)
                w[i] = (w[i] << 8) | static_cast<unsigned char>(message[block + 4 * i + j]);
        }
        for (size_t i = 16; i < 64; ++i) {
            const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (size_t i = 0; i < 64; ++i) {
            const uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
            const uint32_t ch = (e & f) ^ (~e & g);
            const uint32_t t1 = hh + s1 + ch + k[i] + w[i];
            const uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
            const uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
            const uint32_t t2 = s0 + maj;
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
        h[5] += f;
        h[6] += g;
        h[7] += hh;
    }
    std::string hex;
    char digits[9];
    for (uint32_t word : h) {
        std::snprintf(digits, sizeof digits, "%08x", word);
        hex += digits;
    }
    return hex;
}
