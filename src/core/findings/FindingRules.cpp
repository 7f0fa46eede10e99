/*
 * Ties each rule id to its two severities, its summary and its check, and hands the rows out in
 * one fixed order. Each check is given its own row, and JudgedSection::Add reads the id and the
 * severity from that row, so a rule's weight is set here and not in the check. The row order
 * decides the order of findings on a variable or entry, because Add appends. Only missing-path
 * weighs differently by place: an error on a value, a warning in a list.
 */
#include "core/findings/FindingRules.h"

#include "core/findings/EnvFindings.h"

#include <iterator>

namespace {

// Each variable's and entry's own rules (at most one applies to a piece) come before the ones
// that compare it with other entries, so that a finding on the piece itself is listed first.
// clang-format off
const FindingRule kRules[] = {
    {EnvRule::MISSING_PATH, ENV_SEVERITY_ERROR, ENV_SEVERITY_WARNING,
     "a path (JAVA_HOME, SSL_CERT_FILE), or an entry of a list, that does not exist",
     CheckMissingPath},
    {EnvRule::COMMAND_NOT_FOUND, ENV_SEVERITY_ERROR, ENV_SEVERITY_ERROR,
     "the program of a command value (EDITOR, LESSOPEN, ...) is neither a file at its path "
     "nor on PATH",
     CheckCommandNotFound},
    {EnvRule::EMPTY_ENTRY, ENV_SEVERITY_WARNING, ENV_SEVERITY_WARNING,
     "an empty entry, or a : at the end, in a list of directories (the current directory); "
     "not for MANPATH/INFOPATH, where it means the default",
     CheckEmptyEntry},
    {EnvRule::RELATIVE_ENTRY, ENV_SEVERITY_WARNING, ENV_SEVERITY_WARNING,
     "an entry of a known list that is not absolute",
     CheckRelativeEntry},
    {EnvRule::UNEXPANDED_TILDE, ENV_SEVERITY_WARNING, ENV_SEVERITY_WARNING,
     "a path or entry starting with ~",
     CheckUnexpandedTilde},
    {EnvRule::NOT_A_DIRECTORY, ENV_SEVERITY_WARNING, ENV_SEVERITY_WARNING,
     "a file where a directory belongs",
     CheckNotADirectory},
    {EnvRule::NOT_SEARCHABLE, ENV_SEVERITY_WARNING, ENV_SEVERITY_WARNING,
     "a directory the user cannot enter",
     CheckNotSearchable},
    {EnvRule::DUPLICATE_ENTRY, ENV_SEVERITY_WARNING, ENV_SEVERITY_WARNING,
     "an entry repeats an earlier one, literally or after following links (the message names "
     "it)",
     CheckDuplicateEntry},
    {EnvRule::WRITABLE_BEFORE_SYSTEM, ENV_SEVERITY_WARNING, ENV_SEVERITY_WARNING,
     "a PATH directory others can write to, before a system directory",
     CheckWritableBeforeSystem},
    {EnvRule::DUPLICATE_VARIABLE, ENV_SEVERITY_WARNING, ENV_SEVERITY_WARNING,
     "a name set more than once in one environment (a process's, a saved one, this session's "
     "start environment): every occurrence is shown, and the message says which one it is and "
     "which one programs take: getenv() and zsh the first, bash and dash the last, the dynamic "
     "loader the last LD_PRELOAD and LD_LIBRARY_PATH and every LD_AUDIT",
     CheckDuplicateVariable},
    {EnvRule::SECRET_IN_ENVIRONMENT, ENV_SEVERITY_WARNING, ENV_SEVERITY_WARNING,
     "the value (or an entry) holds a password, token or key: every program started from that "
     "environment inherits it; for this session, the message names the user's running programs "
     "(number and name, at most 8, of at most 512 read) whose environment holds a variable of "
     "that name too",
     CheckSecretInEnvironment},
};
// clang-format on

} // namespace

// The reference stays valid until the program ends, so a check may keep using the row it was
// passed.
const std::vector<FindingRule>& FindingRules()
{
    // Built on the first call and shared by later ones. The rows are copied, but their strings are
    // literals and their checks plain functions, so the copies point at things that live as long
    // as the program.
    static const std::vector<FindingRule> rules(std::begin(kRules), std::end(kRules));
    return rules;
}
