// Reading the user's and the system's variables from the registry stand-in into the model,
// with every value and entry classified; no window needed.
#pragma once

#include "core/model/EnvModel.h"
#include "platform/EnvironBlock.h"

#include <memory>
#include <optional>

class EnvCatalogue;
class MemoPathProbe;
class PathProbe;

// How the reader works: the grid and the text report use the defaults; the benchmark
// measures the tree without classification, and tests give a probe of their own.
struct EnvReadOptions {
    // File-system queries; null means the machine's own file system.
    const PathProbe* probe = nullptr;
    // False: no path or URL tests, a list is only split (rows only).
    bool classify = true;
    // The login name shown in the top row; unset means the system's (wxGetUserId).
    std::optional<wxString> userId;
    // How paths and lists are written in the values; unset means this machine's own (POSIX),
    // which is where the hive's values come from outside tests.
    std::optional<PathRules> rules;
    // The well-known variables, read as the catalogue says; null reads every name by the
    // generic rules. The program hands over EnvCatalogue::Shipped().
    const EnvCatalogue* catalogue = nullptr;
};

// Reads one section: opens its key, enumerates the values in stored order, reads the text
// types (REG_SZ, REG_EXPAND_SZ expanded, REG_MULTI_SZ), classifies them under the options'
// rules and the catalogue, and judges them (findings; commands are looked up on the section's
// own PATH). A key that cannot be opened gives an empty section with opened false.
EnvSection ReadEnvSection(bool isSystem, const EnvReadOptions& options = EnvReadOptions());

// Reads the user, the User section and then the System section. The System section's commands
// are looked up on its own PATH, else on the user's.
EnvTree ReadEnvTree(const EnvReadOptions& options = EnvReadOptions());

// Reads the User section from the given variables (as bytes, in their order; a name given more
// than once is there once for each time, each judged as a duplicate) instead of the session's
// environment, and the System section as ReadEnvTree does. The values are read, classified and
// judged exactly as the session's are.
EnvTree ReadEnvTreeFrom(const EnvPairs& userVariables,
                        const EnvReadOptions& options = EnvReadOptions());

// ReadEnvTree in two steps, for a caller with work of its own to do while the file system is
// asked: Begin reads the values, splits the lists (their kind is set, the entries' are not)
// and starts asking the paths on a few threads; Finish classifies and judges the tree Begin
// gave, wherever it has been moved to since (its variables and entries stay where they are).
// The result is ReadEnvTree's. Finish once, on the reader's thread.
class EnvTreeLoad {
public:
    explicit EnvTreeLoad(const EnvReadOptions& options);
    ~EnvTreeLoad();
    EnvTreeLoad(const EnvTreeLoad&) = delete;
    EnvTreeLoad& operator=(const EnvTreeLoad&) = delete;

    EnvTree Begin();
    // With the User section from the given variables, as ReadEnvTreeFrom reads them.
    EnvTree Begin(const EnvPairs& userVariables);
    void Finish(EnvTree& tree);

private:
    void Prepare(EnvTree& tree);

    EnvReadOptions m_options;
    std::unique_ptr<MemoPathProbe> m_memo;
};

// For a variable as Begin leaves it: true when its classification gives one of the path kinds
// (found or not), which the text alone and the catalogue decide. Lets a view lay out a path's
// row before the file system has answered.
bool ClassifiedAsPath(const EnvVariable& variable, PathRules rules);

// The top row's value: "For user: " followed by the login name (which may be empty).
wxString ForUserText(const wxString& userId);

// The top row's value for a tree: ForUserText, then the context's label and, when it could not
// be read, why ("For user: ann - Login shell: runs your startup files"), escaped and bounded as
// a cell's text (EnvCellText).
wxString TopRowText(const EnvTree& tree);

// True when the variable's row or one of its entries is a path that was not found.
bool HasMissingPath(const EnvVariable& variable);
