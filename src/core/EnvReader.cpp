#include "core/EnvReader.h"

#include "core/MemoPathProbe.h"
#include "platform/FileSystemProbe.h"
#include "platform/PathProbe.h"
#include "platform/RegHive.h"
#include "platform/RegKey.h"

#include <wx/intl.h>
#include <wx/utils.h>

namespace {

EnvVariable ReadVariable(const RegKey& key, const wxString& name, PathRules rules,
                         const EnvReadOptions& options, const PathProbe& probe)
{
    EnvVariable variable;
    variable.name = name;
    variable.type = key.GetValueType(name);
    if (variable.type == REG_SZ || variable.type == REG_EXPAND_SZ ||
        variable.type == REG_MULTI_SZ) {
        // A value refused as text has been reported and stays empty.
        if (!key.QueryValue(name, variable.value, false))
            variable.value.clear();
    }

    const wxChar separator = ListSeparator(rules);
    if (options.classify) {
        variable.kind = ClassifyValue(variable.value, rules, probe);
    } else {
        variable.kind = IsListValue(variable.value, rules) ? ENV_KIND_MULTI : ENV_KIND_PLAIN;
    }

    if (variable.kind == ENV_KIND_MULTI) {
        std::vector<wxString> pieces = SplitEntries(variable.value, separator);
        variable.entries.reserve(pieces.size());
        for (wxString& piece : pieces) {
            EnvEntry entry;
            entry.kind = options.classify ? ClassifyEntry(piece, rules, probe) : ENV_KIND_PLAIN;
            entry.text = std::move(piece);
            variable.entries.push_back(std::move(entry));
        }
    }
    return variable;
}

EnvSection ReadSection(bool isSystem, const EnvReadOptions& options, const PathProbe& probe)
{
    EnvSection section;
    section.isSystem = isSystem;
    const PathRules rules = options.rules.value_or(PATH_RULES_POSIX);

    RegKey key(isSystem ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER,
               isSystem ? REG_SYSTEM_ENV_KEY : REG_USER_ENV_KEY);
    if (!key.Open(RegKey::Read))
        return section; // the key has logged why
    section.opened = true;

    size_t count = 0;
    key.GetKeyInfo(nullptr, nullptr, &count, nullptr);
    section.variables.reserve(count);
    wxString name;
    long index = 0;
    bool more = key.GetFirstValue(name, index);
    for (size_t i = 0; i < count && more; ++i) {
        section.variables.push_back(ReadVariable(key, name, rules, options, probe));
        more = key.GetNextValue(name, index);
    }
    key.Close();
    return section;
}

const PathProbe& BaseProbe(const EnvReadOptions& options)
{
    return options.probe ? *options.probe : FileSystemProbe::Get();
}

} // namespace

EnvSection ReadEnvSection(bool isSystem, const EnvReadOptions& options)
{
    const MemoPathProbe memo(BaseProbe(options));
    return ReadSection(isSystem, options, memo);
}

EnvTree ReadEnvTree(const EnvReadOptions& options)
{
    EnvTree tree;
    tree.userId = options.userId ? *options.userId : wxGetUserId();
    // One memo for both sections: the system's PATH repeats the user's directories.
    const MemoPathProbe memo(BaseProbe(options));
    tree.user = ReadSection(false, options, memo);
    tree.system = ReadSection(true, options, memo);
    return tree;
}

wxString ForUserText(const wxString& userId)
{
    return _("For user: ") + userId;
}

bool HasMissingPath(const EnvVariable& variable)
{
    if (variable.kind == ENV_KIND_BAD_PATH)
        return true;
    for (const EnvEntry& entry : variable.entries) {
        if (entry.kind == ENV_KIND_BAD_PATH)
            return true;
    }
    return false;
}
