#include "core/contexts/EnvReader.h"

#include "core/secrets/SecretMarks.h"

#include "core/findings/EnvFindings.h"
#include "core/model/EnvCatalogue.h"
#include "core/model/EnvDisplayText.h"
#include "core/model/MemoPathProbe.h"
#include "core/sources/SystemEnvFile.h"
#include "platform/FileSystemProbe.h"
#include "platform/LenientUtf8.h"
#include "platform/PathProbe.h"
#include "platform/RegHive.h"
#include "platform/RegKey.h"

#include <wx/intl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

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

void AddPathQuery(const wxString& text, PathRules rules, MemoPathProbe& memo)
{
    wxString storage;
    if (const wxString* query = PathQueryText(text, rules, storage))
        memo.Expect(*query);
}

// Before any file-system question, for a variable whose name, type and value are set: what the
// catalogue says of it, whether the value is a list (which the text alone decides), the list's
// entries, and the paths its classification is going to ask about (a guess for a single value:
// one it does not ask only costs a question ahead). The list is split here once.
void PrepareVariable(EnvVariable& variable, PathRules rules, const EnvReadOptions& options,
                     MemoPathProbe* memo)
{
    const EnvCatalogueEntry* known =
        options.catalogue ? options.catalogue->Find(variable.name) : nullptr;
    if (known) {
        variable.valueType = known->type;
        variable.mayBeAbsent = known->mayBeAbsent;
        variable.catalogueLine = CatalogueLine(*known);
    }
    const wxChar separator = ListSeparator(rules);
    bool list;
    if (options.classify && known)
        list = (known->type == ENV_VALUE_DIRECTORIES || known->type == ENV_VALUE_PATHS) &&
               variable.value.find(separator) != wxString::npos;
    else
        list = IsListValue(variable.value, rules);
    variable.kind = list ? ENV_KIND_MULTI : ENV_KIND_PLAIN;
    if (!list) {
        if (memo)
            AddPathQuery(variable.value, rules, *memo);
        return;
    }
    std::vector<wxString> pieces = SplitEntries(variable.value, separator);
    variable.entries.resize(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        variable.entries[i].text = std::move(pieces[i]);
        if (memo)
            AddPathQuery(variable.entries[i].text, rules, *memo);
    }
}

// Classifies a prepared variable and its entries.
void ClassifyVariable(EnvVariable& variable, PathRules rules, const EnvReadOptions& options,
                      const PathProbe& probe)
{
    if (!options.classify)
        return;
    if (variable.kind == ENV_KIND_MULTI) {
        for (EnvEntry& entry : variable.entries)
            entry.kind = ClassifyEntry(entry.text, rules, probe, &entry.isFile);
    } else if (variable.valueType) {
        variable.kind =
            ClassifyKnown(variable.value, *variable.valueType, rules, probe, variable.isFile);
    } else {
        variable.kind = ClassifyValue(variable.value, rules, probe, &variable.isFile);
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

// The paths to ask ahead are noted in memo (none when nothing is classified).
void PrepareSection(EnvSection& section, const EnvReadOptions& options, MemoPathProbe& memo)
{
    const PathRules rules = options.rules.value_or(PATH_RULES_POSIX);
    for (EnvVariable& variable : section.variables)
        PrepareVariable(variable, rules, options, options.classify ? &memo : nullptr);
}

void ClassifySection(EnvSection& section, const EnvReadOptions& options, const PathProbe& probe)
{
    const PathRules rules = options.rules.value_or(PATH_RULES_POSIX);
    for (EnvVariable& variable : section.variables)
        ClassifyVariable(variable, rules, options, probe);
}

// The User section from variables given as bytes, as the hive reads the session's: pairs of
// std::string or of std::string_view. A name given twice is there twice, each in its place:
// programs differ in which one they take, and the findings say which.
template <class Pairs> EnvSection SectionFrom(const Pairs& pairs)
{
    EnvSection section;
    section.opened = true;
    section.variables.resize(pairs.size());
    size_t count = 0;
    for (const auto& [name, value] : pairs) {
        EnvVariable& variable = section.variables[count++];
        variable.name = DecodeUtf8Lossless(name.data(), name.size());
        variable.type = REG_SZ;
        // Text ends at its first NUL, as a value of the environment does.
        variable.value = DecodeUtf8Lossless(value.data(), std::min(value.size(), value.find('\0')));
    }
    return section;
}

// Reads the values of a section's key, not yet classified.
EnvSection ReadSection(bool isSystem)
{
    // The session's variables straight from the start environment: the key would copy each
    // name and value twice on the way, which costs as much as classifying them.
    if (!isSystem && RegHive::Get().IsMachine())
        return SectionFrom(RegHive::StartEnvironment());

    EnvSection section;
    section.isSystem = isSystem;
    // Links the reader of the system file in wherever sections are read; it sets itself
    // before main.
    if (isSystem)
        SystemEnvFile::UseForTheHive();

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
    PrepareSection(section, options, memo);
    memo.StartAsking();
    ClassifySection(section, options, memo);
    if (options.classify)
        JudgeSection(section, SearchPathOf(section, DefaultSearchPath()), memo);
    return section;
}

EnvTreeLoad::EnvTreeLoad(const EnvReadOptions& options)
    : m_options(options), m_memo(std::make_unique<MemoPathProbe>(BaseProbe(options)))
{
}

EnvTreeLoad::~EnvTreeLoad() = default;

// One memo for both sections: the system's PATH repeats the user's directories.
EnvTree EnvTreeLoad::Begin()
{
    EnvTree tree;
    tree.userId = m_options.userId ? *m_options.userId : wxGetUserId();
    tree.user = ReadSection(false);
    tree.system = ReadSection(true);
    Prepare(tree);
    return tree;
}

EnvTree EnvTreeLoad::Begin(const EnvPairs& userVariables)
{
    EnvTree tree;
    tree.userId = m_options.userId ? *m_options.userId : wxGetUserId();
    tree.user = SectionFrom(userVariables);
    tree.system = ReadSection(true);
    Prepare(tree);
    return tree;
}

void EnvTreeLoad::Prepare(EnvTree& tree)
{
    PrepareSection(tree.user, m_options, *m_memo);
    PrepareSection(tree.system, m_options, *m_memo);
    // Once the lists are split: the entries are judged too.
    if (m_options.classify)
        MarkSecrets(tree);
    m_memo->StartAsking();
}

void EnvTreeLoad::Finish(EnvTree& tree)
{
    if (!m_memo)
        return; // finished already
    ClassifySection(tree.user, m_options, *m_memo);
    ClassifySection(tree.system, m_options, *m_memo);
    if (m_options.classify) {
        const wxString userPath = SearchPathOf(tree.user, DefaultSearchPath());
        JudgeSection(tree.user, userPath, *m_memo);
        JudgeSection(tree.system, SearchPathOf(tree.system, userPath), *m_memo);
        AddSecretFindings(tree);
    }
    m_memo.reset(); // its threads are done; a reload asks again
}

EnvTree ReadEnvTree(const EnvReadOptions& options)
{
    EnvTreeLoad load(options);
    EnvTree tree = load.Begin();
    load.Finish(tree);
    return tree;
}

EnvTree ReadEnvTreeFrom(const EnvPairs& userVariables, const EnvReadOptions& options)
{
    EnvTreeLoad load(options);
    EnvTree tree = load.Begin(userVariables);
    load.Finish(tree);
    return tree;
}

namespace {

// A probe that finds nothing: the classification with it gives a path kind exactly when the
// text is read as a path, whatever the file system holds.
class NothingThereProbe : public PathProbe {
public:
    Type Query(const wxString&) const override { return PATH_MISSING; }
};

} // namespace

bool ClassifiedAsPath(const EnvVariable& variable, PathRules rules)
{
    if (variable.kind == ENV_KIND_MULTI)
        return false;
    const NothingThereProbe nothing;
    bool isFile = false;
    const EnvKind kind =
        variable.valueType
            ? ClassifyKnown(variable.value, *variable.valueType, rules, nothing, isFile)
            : ClassifyValue(variable.value, rules, nothing, &isFile);
    return kind == ENV_KIND_PATH_SLASH || kind == ENV_KIND_PATH || kind == ENV_KIND_BAD_PATH;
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
    // The user and the label may come from a saved file: shown as any cell's text is.
    return EnvCellText(text);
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
