// secret-in-environment: a variable whose value, or one of whose entries, holds a secret (as
// MarkSecrets found it before the rules ran): every program started from the environment
// inherits it.
#include "core/findings/JudgedSection.h"
#include "core/secrets/SecretDetector.h"

#include <wx/intl.h>

void CheckSecretInEnvironment(const FindingRule& rule, JudgedSection& section)
{
    for (EnvVariable& variable : section.Section().variables) {
        const SecretMatch* found = variable.secret ? &*variable.secret : nullptr;
        for (const EnvEntry& entry : variable.entries) {
            if (!found && entry.secret)
                found = &*entry.secret;
        }
        if (!found)
            continue;
        JudgedSection::Add(variable.findings, rule, false,
                           wxString::Format(_("Holds a secret (%s): every program started from "
                                              "here inherits it."),
                                            SecretShapeText(*found)));
    }
}
