/*
 * Turns the text of the system variables file into registry values. Values replays the scanned
 * statements in file order into a list of slots, with a map from name to slot beside it, and
 * returns the slots not marked as removed. A static initialiser hands Values to the hive before
 * main.
 */
#include "core/sources/SystemEnvFile.h"

#include "core/sources/EnvFileScanner.h"
#include "platform/LenientUtf8.h"

#include <unordered_map>

#include <wx/hashmap.h>

namespace {

// Before main: the hive has no reader of the file's syntax of its own.
const bool s_hiveReadsThroughThis = (SystemEnvFile::UseForTheHive(), true);

} // namespace

std::vector<RegValue> SystemEnvFile::Values(const std::string& content,
                                            std::vector<RegHive::BadLine>& badLines)
{
    std::vector<StartupLeftOut> leftOut;
    const std::vector<StartupStatement> statements =
        EnvFileScanner::ScanPamEnvironment(content, &leftOut);
    for (const StartupLeftOut& left : leftOut)
        badLines.push_back({left.line, left.text});

    // pam_env's list: a value set again is replaced where it is, one removed leaves a gap.
    std::vector<RegValue> slots;
    std::vector<bool> removed;
    // Holds just the names set at this point; slots and removed grow together, so one index serves
    // both. A=1, B=2, A alone, A=3 fills slots A, B, A, marks the first removed and returns B=2,
    // A=3.
    std::unordered_map<wxString, size_t, wxStringHash, wxStringEqual> where;
    for (const StartupStatement& statement : statements) {
        const auto it = where.find(statement.name);
        if (statement.kind == StartupStatement::UNSET) {
            if (it != where.end()) {
                // Mark the slot before erase, which invalidates the iterator.
                removed[it->second] = true;
                where.erase(it);
            }
            continue;
        }
        std::string data = EncodeUtf8Lossless(statement.value.Written());
        if (it != where.end()) {
            slots[it->second].data = std::move(data);
            continue;
        }
        where.emplace(statement.name, slots.size());
        slots.push_back(RegValue::Text(statement.name, data));
        removed.push_back(false);
    }
    std::vector<RegValue> values;
    values.reserve(where.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        if (!removed[i])
            values.push_back(std::move(slots[i]));
    }
    return values;
}

void SystemEnvFile::UseForTheHive()
{
    RegHive::Get().SetSystemFileReader(&SystemEnvFile::Values);
}
