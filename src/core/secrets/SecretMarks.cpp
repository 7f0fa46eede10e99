/*
 * Decides which variables and list entries hold a secret, and uses those marks to warn, to mask
 * and to scrub text. MarkSecrets sets the marks that AddSecretFindings and SecretScrubber read, so
 * it has to run before them. ShownSecretValue masks by a mark it is given, while the ShownJudged
 * functions judge the text afresh with the shipped rules and need no tree. The scrubber copies the
 * secrets' bytes when built, so later changes to a tree don't reach it.
 */
#include "core/secrets/SecretMarks.h"

#include "platform/LenientUtf8.h"

#include <wx/intl.h>

#include <algorithm>

namespace {

// An entry of a variable that holds a secret is masked where it holds part of it: an address
// split at its colons keeps its scheme and port, and loses its password.
std::optional<SecretMatch> EntrySecret(const wxString& entry, const EnvVariable& variable,
                                       const SecretDetector& detector)
{
    // An empty entry would be found inside any secret and get a match of length 0, so it goes to
    // the detector instead.
    if (!variable.secret || entry.empty())
        return detector.JudgeEntry(entry);
    const wxString part = variable.value.Mid(variable.secret->start, variable.secret->length);
    const size_t at = entry.find(part);
    if (at != wxString::npos)
        return SecretMatch{variable.secret->what, at, part.length()};
    // A secret with the separator in it is split as well: of "ab:cd" the entries "ab" and "cd" are
    // each masked whole.
    if (part.find(entry) != wxString::npos)
        return SecretMatch{variable.secret->what, 0, entry.length()};
    return detector.JudgeEntry(entry);
}

void MarkSection(EnvSection& section, const SecretDetector& detector)
{
    for (EnvVariable& variable : section.variables) {
        // Set before the entries, because EntrySecret reads it.
        variable.secret = detector.Judge(variable.name, variable.value);
        for (EnvEntry& entry : variable.entries)
            entry.secret = EntrySecret(entry.text, variable, detector);
    }
}

void AddFindings(EnvSection& section)
{
    for (EnvVariable& variable : section.variables) {
        // The variable's own match wins, else the first entry's, so one warning is added however
        // many entries hold secrets.
        std::optional<SecretMatch> found = variable.secret;
        for (const EnvEntry& entry : variable.entries) {
            if (!found && entry.secret)
                found = entry.secret;
        }
        if (!found)
            continue;
        variable.findings.push_back(
            {kSecretRule, ENV_SEVERITY_WARNING,
             wxString::Format(_("Holds a secret (%s): every program started from here "
                                "inherits it."),
                              SecretShapeText(*found))});
    }
}

void Collect(const EnvSection& section, std::vector<std::string>& into)
{
    for (const EnvVariable& variable : section.variables) {
        if (variable.secret)
            into.push_back(EncodeUtf8Lossless(
                variable.value.Mid(variable.secret->start, variable.secret->length)));
        for (const EnvEntry& entry : variable.entries) {
            if (entry.secret)
                into.push_back(
                    EncodeUtf8Lossless(entry.text.Mid(entry.secret->start, entry.secret->length)));
        }
    }
}

} // namespace

void MarkSecrets(EnvTree& tree, const SecretDetector& detector)
{
    MarkSection(tree.user, detector);
    MarkSection(tree.system, detector);
}

void AddSecretFindings(EnvTree& tree)
{
    AddFindings(tree.user);
    AddFindings(tree.system);
}

wxString ShownSecretValue(const wxString& value, const std::optional<SecretMatch>& secret,
                          bool showSecrets)
{
    return secret && !showSecrets ? MaskedValue(value, *secret) : value;
}

namespace {

wxString WithFingerprint(const wxString& value, const std::optional<SecretMatch>& secret)
{
    if (!secret)
        return value;
    return MaskedValue(value, *secret) + " (" +
           wxString::Format(_("secret %s"), SecretFingerprint(value, *secret)) + ")";
}

} // namespace

wxString ShownJudgedValue(const wxString& name, const wxString& value, bool showSecrets)
{
    return showSecrets ? value
                       : WithFingerprint(value, SecretDetector::Shipped().Judge(name, value));
}

wxString ShownJudgedEntry(const wxString& entry, bool showSecrets)
{
    return showSecrets ? entry
                       : WithFingerprint(entry, SecretDetector::Shipped().JudgeEntry(entry));
}

SecretScrubber::SecretScrubber(const std::vector<const EnvTree*>& trees)
{
    for (const EnvTree* tree : trees) {
        if (!tree)
            continue;
        Collect(tree->user, m_secrets);
        Collect(tree->system, m_secrets);
    }
    // Sizes are in UTF-8 bytes: three two-byte letters reach the minimum of 6.
    m_secrets.erase(std::remove_if(m_secrets.begin(), m_secrets.end(),
                                   [](const std::string& s) { return s.size() < kMinScrubbed; }),
                    m_secrets.end());
    // Equal strings end up side by side, which std::unique needs to drop duplicates.
    std::sort(m_secrets.begin(), m_secrets.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    m_secrets.erase(std::unique(m_secrets.begin(), m_secrets.end()), m_secrets.end());
}

void SecretScrubber::Scrub(std::string& utf8) const
{
    static const std::string mask = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
    // The order matters: with "abcdef" replaced before "abcdef123", the "123" would stay readable.
    for (const std::string& secret : m_secrets) {
        // The search goes on behind the mask just written, so inserted text is not searched again
        // for this secret.
        for (size_t at = utf8.find(secret); at != std::string::npos;
             at = utf8.find(secret, at + mask.size()))
            utf8.replace(at, secret.size(), mask);
    }
}
