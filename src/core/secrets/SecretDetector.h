// SecretDetector: which values of an environment are secrets (passwords, tokens, keys), told by
// the variable's name, by the value's shape and by how random it looks; and the texts shown in
// a secret's place. No window needed.
#pragma once

#include <wx/string.h>

#include <optional>
#include <string>
#include <vector>

// A secret found in a value.
struct SecretMatch {
    wxString what;    // "GitHub token", "password", "password in an address"
    size_t start = 0; // the part of the value that is secret: all of it, or a URL's password
    size_t length = 0;
};

class SecretDetector {
public:
    // Parses rules in the format of secret-rules.txt; a bad line is left out and described in
    // errors as "<source>:<line>: <reason>".
    static SecretDetector Parse(const wxString& text, const wxString& source,
                                std::vector<wxString>& errors);
    // The rules compiled into the program: no file that could be missing decides what leaks.
    static const SecretDetector& Shipped();

    // The secret in the variable's value, if any. The value's shape counts first (a known
    // token format, a URL with a password, a private key, a bearer string), then the name
    // (a "plain" name holds none; a secret's name holds one unless the value names a file or
    // is a switch such as "1" or "true"), then how random a long value looks.
    std::optional<SecretMatch> Judge(const wxString& name, const wxString& value) const;
    // An entry of a list value, by its shape alone: the name is the list's.
    std::optional<SecretMatch> JudgeEntry(const wxString& entry) const;

private:
    struct NameRule {
        wxString pattern; // upper case, "*" at the start and/or the end
        wxString what;
        bool secret = true;
    };
    struct ValueRule {
        wxString prefix;
        size_t minLength = 0;
        wxString what;
    };
    const NameRule* FindName(const wxString& upperName) const;
    std::optional<SecretMatch> ByShape(const wxString& value) const;

    std::vector<NameRule> m_names;
    std::vector<ValueRule> m_values;
};

// The value with its secret part replaced by "••••••••": "postgres://app:••••••••@db/x".
wxString MaskedValue(const wxString& value, const SecretMatch& match);
// What the mask stands for, in words: "GitHub token, 40 characters".
wxString SecretShapeText(const SecretMatch& match);
// The first 12 hexadecimal digits of the SHA-256 of the secret part's UTF-8 bytes: the same
// secret gives the same text on every host, and the text does not give the secret back.
std::string SecretFingerprint(const wxString& value, const SecretMatch& match);
// SHA-256 of bytes, as 64 lower-case hexadecimal digits.
std::string Sha256Hex(const std::string& bytes);
