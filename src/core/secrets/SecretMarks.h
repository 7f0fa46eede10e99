// Marking the secrets of a tree, and keeping their bytes out of what is written from it.
#pragma once

#include "core/model/EnvModel.h"

#include <string>
#include <vector>

// The finding on a variable that holds a secret.
constexpr const char* kSecretRule = "secret-in-environment";

// Judges every variable and entry of both sections with the detector and sets their secret: a
// name and a text decide it, so a view can mask a row before the file system has answered.
void MarkSecrets(EnvTree& tree, const SecretDetector& detector = SecretDetector::Shipped());
// Adds a secret-in-environment warning to each variable that holds a secret (or has an entry
// that is one), saying that every program started from this environment inherits it.
void AddSecretFindings(EnvTree& tree);

// The value as outputs show it: masked where it holds a secret, unless shown is wanted.
wxString ShownSecretValue(const wxString& value, const std::optional<SecretMatch>& secret,
                          bool showSecrets);

// A value judged on its own (a side of a comparison): masked, with its fingerprint so that two
// sides can be told equal or not ("•••••••• (secret 1a2b3c4d5e6f)"), where it holds a secret.
wxString ShownJudgedValue(const wxString& name, const wxString& value, bool showSecrets);
// The same for an entry of a list.
wxString ShownJudgedEntry(const wxString& entry, bool showSecrets);

// Replaces the bytes of every secret of the trees, wherever they appear in a text (a startup
// file's line quoted by provenance, the other side of a comparison), by the mask. Secrets
// shorter than kMinScrubbed characters are masked only where they are the value itself: a
// short password would otherwise blank unrelated words.
class SecretScrubber {
public:
    static constexpr size_t kMinScrubbed = 6;

    SecretScrubber() = default;
    explicit SecretScrubber(const std::vector<const EnvTree*>& trees);

    bool Empty() const { return m_secrets.empty(); }
    void Scrub(std::string& utf8) const;

private:
    std::vector<std::string> m_secrets; // longest first, so that a longer one is never cut
};
