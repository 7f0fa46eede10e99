#include "core/EnvReader.h"

#include "core/EnvCatalogue.h"
#include "core/EnvFindings.h"
#include "core/MemoPathProbe.h"
#include "platform/FileSystemProbe.h"
#include "platform/LenientUtf8.h"
#include "platform/PathProbe.h"
#include "platform/RegHive.h"
#include "platform/RegKey.h"

#include <wx/intl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace {

bool HasBlank(const wxString& text)
{
    return text.find_first_of(" \t") != wxString::npos;
}

// A value the catalogue knows is read as what it is: a single path is never split into a
// list, a list of directories is one even when no entry reads as a path ("bin:tools"), and a
// command, an address or a locale is no path at all ("local/host:@/tmp/.ICE-unix/1",
// "/org/gnome/Terminal/screen/1").
EnvKind ClassifyKnown(const wxString& value, EnvValueType type, PathRules rules,
                      const PathProbe& probe, bool& isFile)
{
    isFile = false;
    switch (type) {
    case ENV_VALUE_DIRECTORY:
    case ENV_VALUE_FILE:
    case ENV_VALUE_EITHER:
    case ENV_VALUE_SOCKET:
        return ClassifyEntry(value, rules, probe, &isFile);
    case ENV_VALUE_DIRECTORIES:
    case ENV_VALUE_PATHS:
        if (value.find(ListSeparator(rules)) != wxString::npos)
            return ENV_KIND_MULTI;
        return ClassifyEntry(value, rules, probe, &isFile);
    case ENV_VALUE_COMMAND:
        // A program named by its path alone is shown as the file it is; with arguments the
        // value is a command line, judged by its program.
        if (!HasBlank(value))
            return ClassifyEntry(value, rules, probe, &isFile);
        return ENV_KIND_PLAIN;
    default:
        return IsURL(value) ? ENV_KIND_URL : ENV_KIND_PLAIN;
    }
}

// Classifies a variable whose name, type and value are set, and splits a list.
void ClassifyVariable(EnvVariable& variable, PathRules rules, const EnvReadOptions& options,
                      const PathProbe& probe)
{
    const wxChar separator = ListSeparator(rules);
    const EnvCatalogueEntry* known =
        options.catalogue ? options.catalogue->Find(variable.name) : nullptr;
    if (known) {
        variable.valueType = known->type;
        variable.mayBeAbsent = known->mayBeAbsent;
        variable.catalogueLine = CatalogueLine(*known);
    }
    if (!options.classify) {
        variable.kind = IsListValue(variable.value, rules) ? ENV_KIND_MULTI : ENV_KIND_PLAIN;
    } else if (known) {
        variable.kind = ClassifyKnown(variable.value, known->type, rules, probe, variable.isFile);
    } else {
        variable.kind = ClassifyValue(variable.value, rules, probe, &variable.isFile);
    }

    if (variable.kind == ENV_KIND_MULTI) {
        std::vector<wxString> pieces = SplitEntries(variable.value, separator);
        variable.entries.reserve(pieces.size());
        for (wxString& piece : pieces) {
            EnvEntry entry;
            if (options.classify)
                entry.kind = ClassifyEntry(piece, rules, probe, &entry.isFile);
            entry.text = std::move(piece);
            variable.entries.push_back(std::move(entry));
        }
    }
}

void ReadVariable(const RegKey& key, size_t position, EnvVariable& variable)
{
    variable.name = key.ValueNameAt(position);
    variable.type = key.GetValueTypeAt(position);
    if (variable.type == REG_SZ || variable.type == REG_EXPAND_SZ ||
        variable.type == REG_MULTI_SZ) {
        // A value refused as text has been reported and stays empty.
        if (!key.QueryValueAt(position, variable.value, false))
            variable.value.clear();
    }
}

void ClassifySection(EnvSection& section, const EnvReadOptions& options, const PathProbe& probe)
{
    const PathRules rules = options.rules.value_or(PATH_RULES_POSIX);
    for (EnvVariable& variable : section.variables)
        ClassifyVariable(variable, rules, options, probe);
}

void AddPathQuery(const wxString& text, PathRules rules, std::vector<wxString>& paths)
{
    wxString query;
    if (PathQueryText(text, rules, query))
        paths.push_back(std::move(query));
}

// The paths the classification of the sections will ask about, in about the order it asks;
// a guess that misses one only leaves it to be asked when it comes.
std::vector<wxString> PathQueries(std::initializer_list<const EnvSection*> sections,
                                  const EnvReadOptions& options)
{
    std::vector<wxString> paths;
    if (!options.classify)
        return paths;
    const PathRules rules = options.rules.value_or(PATH_RULES_POSIX);
    const wxChar separator = ListSeparator(rules);
    for (const EnvSection* section : sections) {
        for (const EnvVariable& variable : section->variables) {
            if (!IsListValue(variable.value, rules)) {
                AddPathQuery(variable.value, rules, paths);
                continue;
            }
            for (const wxString& piece : SplitEntries(variable.value, separator))
                AddPathQuery(piece, rules, paths);
        }
    }
    return paths;
}

// The User section from variables given as bytes, as the hive reads the session's.
EnvSection SectionFrom(const EnvPairs& pairs)
{
    EnvSection section;
    section.opened = true;
    std::unordered_set<std::string> seen;
    section.variables.reserve(pairs.size());
    for (const auto& [name, value] : pairs) {
        if (!seen.insert(name).second)
            continue; // the first of two equal names counts, as for getenv()
        EnvVariable variable;
        variable.name = DecodeUtf8Lossless(name);
        variable.type = REG_SZ;
        // Text ends at its first NUL, as a value of the environment does.
        variable.value =
            DecodeUtf8Lossless(value.data(), std::min(value.size(), std::strlen(value.c_str())));
        section.variables.push_back(std::move(variable));
    }
    return section;
}

// Reads the values of a section's key, not yet classified.
EnvSection ReadSection(bool isSystem)
{
    EnvSection section;
    section.isSystem = isSystem;

    RegKey key(isSystem ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER,
               isSystem ? REG_SYSTEM_ENV_KEY : REG_USER_ENV_KEY);
    if (!key.Open(RegKey::Read))
        return section; // the key has logged why
    section.opened = true;

    // By position: the key's values in stored order, none looked up by name.
    const size_t count = key.ValueCount();
    section.variables.resize(count);
    for (size_t i = 0; i < count; ++i)
        ReadVariable(key, i, section.variables[i]);
    key.Close();
    return section;
}

const PathProbe& BaseProbe(const EnvReadOptions& options)
{
    return options.probe ? *options.probe : FileSystemProbe::Get();
}

wxString SearchPathOf(const EnvSection& section, const wxString& otherwise)
{
    const EnvVariable* path = FindVariable(section, "PATH");
    return path ? path->value : otherwise;
}

} // namespace

EnvSection ReadEnvSection(bool isSystem, const EnvReadOptions& options)
{
    MemoPathProbe memo(BaseProbe(options));
    EnvSection section = ReadSection(isSystem);
    memo.Prefetch(PathQueries({&section}, options));
    ClassifySection(section, options, memo);
    if (options.classify)
        JudgeSection(section, SearchPathOf(section, DefaultSearchPath()), memo);
    return section;
}

namespace {

// Classifies and judges both sections of a tree whose values are read, the file system asked
// ahead by the memo's threads. One memo for both: the system's PATH repeats the user's
// directories.
void ClassifyTree(EnvTree& tree, const EnvReadOptions& options)
{
    MemoPathProbe memo(BaseProbe(options));
    memo.Prefetch(PathQueries({&tree.user, &tree.system}, options));
    ClassifySection(tree.user, options, memo);
    ClassifySection(tree.system, options, memo);
    if (options.classify) {
        const wxString userPath = SearchPathOf(tree.user, DefaultSearchPath());
        JudgeSection(tree.user, userPath, memo);
        JudgeSection(tree.system, SearchPathOf(tree.system, userPath), memo);
    }
}

} // namespace

EnvTree ReadEnvTree(const EnvReadOptions& options)
{
    EnvTree tree;
    tree.userId = options.userId ? *options.userId : wxGetUserId();
    tree.user = ReadSection(false);
    tree.system = ReadSection(true);
    ClassifyTree(tree, options);
    return tree;
}

EnvTree ReadEnvTreeFrom(const EnvPairs& userVariables, const EnvReadOptions& options)
{
    EnvTree tree;
    tree.userId = options.userId ? *options.userId : wxGetUserId();
    tree.user = SectionFrom(userVariables);
    tree.system = ReadSection(true);
    ClassifyTree(tree, options);
    return tree;
}

wxString ForUserText(const wxString& userId)
{
    return _("For user: ") + userId;
}

wxString TopRowText(const EnvTree& tree)
{
    wxString text = ForUserText(tree.userId);
    if (!tree.contextLabel.empty())
        text << " - " << tree.contextLabel;
    if (!tree.contextError.empty())
        text << ": " << tree.contextError;
    return text;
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
