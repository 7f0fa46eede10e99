/*
 * Extends the secret findings already on the User section's variables with the running programs
 * whose environment has a variable of the same name. Findings are indexed by name, processes are
 * then read one by one and noted under the names they share, and the messages are written last.
 * The findings must be there before this runs, since it looks for them and creates none.
 */
#include "core/secrets/SecretHolders.h"

#include "core/secrets/SecretMarks.h"
#include "platform/LenientUtf8.h"

#include <wx/intl.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

void NoteSecretHolders(EnvTree& tree, uid_t uid, long selfPid, const ProcessTableOptions& options)
{
    // The map points into the variables' findings, so nothing may be added to those lists until
    // the messages are written.
    std::map<std::string, EnvFinding*> secrets; // name as bytes -> its finding
    for (EnvVariable& variable : tree.user.variables) {
        for (EnvFinding& finding : variable.findings) {
            if (std::strcmp(finding.rule, kSecretRule) == 0)
                secrets.emplace(EncodeUtf8Lossless(variable.name), &finding);
        }
    }
    if (secrets.empty())
        return;
    std::map<std::string, std::vector<wxString>> holders;
    size_t read = 0;
    for (const ProcessInfo& process : ListProcesses(uid, options)) {
        if (process.pid == selfPid || process.kernelThread)
            continue;
        // A process whose environment can't be read counts too: at most 512 reads are tried, and
        // the 513th candidate ends the loop.
        if (++read > kSecretHolderProcesses)
            break;
        const ProcessEnvironment environment =
            ReadProcessEnvironment(process.pid, uid, process.startTicks, options);
        if (!environment.ok)
            continue;
        std::set<std::string> seen; // a name given twice counts once for the process
        for (const auto& pair : environment.variables) {
            if (secrets.count(pair.first) && seen.insert(pair.first).second)
                holders[pair.first].push_back(
                    wxString::Format("%ld (%s)", process.pid, ShownText(process.name)));
        }
    }
    for (auto& [name, finding] : secrets) {
        const auto found = holders.find(name);
        if (found == holders.end())
            continue;
        const std::vector<wxString>& list = found->second;
        wxString named;
        for (size_t i = 0; i < list.size() && i < kSecretHoldersNamed; ++i)
            named << (i ? ", " : "") << list[i];
        // With 10 holders the first 8 are named, followed by "and 2 more".
        if (list.size() > kSecretHoldersNamed)
            named << wxString::Format(
                _(" and %lu more"), static_cast<unsigned long>(list.size() - kSecretHoldersNamed));
        finding->message << " "
                         << wxString::Format(_("Running programs that hold it too: %s."), named);
    }
}
