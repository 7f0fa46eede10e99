// The classification of a value and its entries under both rule sets, against file systems
// that exist only in memory. The first byte picks the rules, the rest is the value.
#include "FuzzSupport.h"
#include "core/model/EnvClassify.h"
#include "core/model/EnvDisplayText.h"
#include "core/model/MemoPathProbe.h"
#include "platform/LenientUtf8.h"
#include "support/WindowsDrivesProbe.h"

#include <set>

namespace {

// A POSIX file system in memory: a few directories and files, relative paths from /home/u.
class PosixMemoryProbe : public PathProbe {
public:
    Type Query(const wxString& path) const override
    {
        ++queries;
        // A relative name is looked up under the home directory: "." becomes "/home/u/.", which is
        // why the directory set holds that spelling.
        const wxString full = path.StartsWith("/") ? path : "/home/u/" + path;
        if (m_dirs.count(full) || m_dirs.count(full + "/"))
            return PATH_DIRECTORY;
        return m_files.count(full) ? PATH_FILE : PATH_MISSING;
    }
    mutable size_t queries = 0;

private:
    std::set<wxString> m_dirs{"/", "/usr", "/usr/bin", "/home", "/home/u", "/home/u/.", "/tmp"};
    std::set<wxString> m_files{"/usr/bin/env", "/home/u/.profile"};
};

void CheckKind(EnvKind kind)
{
    // Relies on these two being the lowest and highest enumerators a classification may return; a
    // value numbered outside them stops the run.
    if (kind < ENV_KIND_PATH_SLASH || kind > ENV_KIND_PLAIN)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    // Without a first byte there are no rules to pick, and size - 1 below would wrap round to a
    // huge length.
    if (size == 0)
        return 0;
    // Only the lowest bit counts: "0" (0x30) picks the POSIX rules, "1" (0x31) the Windows ones.
    const PathRules rules = (data[0] & 1) ? PATH_RULES_WINDOWS : PATH_RULES_POSIX;
    const wxString text = DecodeUtf8Lossless(reinterpret_cast<const char*>(data + 1), size - 1);

    // Built on the first input and kept for the life of the process, so later inputs meet the same
    // drives.
    static WindowsDrivesProbe* windows = [] {
        auto* probe = new WindowsDrivesProbe("C:\\Work");
        probe->AddDir("C:\\Windows\\System32");
        probe->AddFile("C:\\Windows\\notepad.exe");
        probe->AddDir("D:\\Tools");
        return probe;
    }();
    static PosixMemoryProbe posix;
    // The casts give both arms of the conditional one type; the two probe classes do not convert
    // to each other.
    const PathProbe& base = rules == PATH_RULES_WINDOWS ? static_cast<const PathProbe&>(*windows)
                                                        : static_cast<const PathProbe&>(posix);
    // Made anew for each input, so nothing it holds carries over to the next one.
    const MemoPathProbe memo(base);

    bool found = false, isFile = false, noSlash = false, multi = false;
    IsPath(text, found, isFile, noSlash, multi, rules, memo);
    // Two routes to the same answer: the path check and the list test must agree on whether the
    // text is a list.
    if (multi != IsListValue(text, rules))
        std::abort();
    const EnvKind kind = ClassifyValue(text, rules, memo);
    CheckKind(kind);
    // A URL may still be classed as a list, but as nothing else.
    if (IsURL(text) && kind != ENV_KIND_MULTI && kind != ENV_KIND_URL)
        std::abort();
    EnvVariable variable;
    variable.name = "V";
    variable.value = text;
    variable.kind = kind;
    if (kind == ENV_KIND_MULTI) {
        for (const wxString& entry : SplitEntries(text, ListSeparator(rules))) {
            const EnvKind entryKind = ClassifyEntry(entry, rules, memo);
            CheckKind(entryKind);
            // An entry is already split off, so it may be neither a list again nor a URL.
            if (entryKind == ENV_KIND_MULTI || entryKind == ENV_KIND_URL)
                std::abort();
            variable.entries.push_back(EnvEntry{entry, entryKind, false, {}, std::nullopt});
        }
        // Runs once the vector is full, since each call gets the whole variable and an index into
        // it.
        for (size_t i = 0; i < variable.entries.size(); ++i)
            DescribeEntry(variable, i);
    }
    // The result is dropped: the call only has to come through whatever the text holds.
    DescribeVariable(variable, rules);
    return 0;
}
