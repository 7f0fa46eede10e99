/*
 * Turns a picked context into a tree. This session goes straight to ReadEnvTree; for any other
 * kind the registry row's read function supplies the variables, and ContextTreeFrom builds the
 * tree from them. The two stages share nothing but the EnvContextData passed between them.
 */
#include "core/contexts/EnvContextReader.h"

#include "core/model/Plural.h"

#include <wx/intl.h>

wxString EntriesWithoutEqualsNote(size_t count)
{
    return wxString::Format(wxPLURAL("%lu entry without \"=\" was left out.",
                                     "%lu entries without \"=\" were left out.",
                                     PluralCount(count)),
                            static_cast<unsigned long>(count));
}

EnvContextData ReadEnvContext(const EnvContextPick& pick, const EnvContextSources& sources)
{
    return EnvContextRowOf(pick.kind).read(pick, sources);
}

EnvTree ContextTreeFrom(const EnvContextPick& pick, const EnvContextData& data,
                        const EnvReadOptions& options)
{
    EnvReadOptions withUser = options;
    // A user the caller set wins over the one a saved report names.
    if (data.userId && !options.userId)
        withUser.userId = data.userId;
    EnvTree tree = ReadEnvTreeFrom(data.ok ? data.variables : EnvPairs(), withUser);
    // ReadEnvTreeFrom marks the User section opened even for the empty list a failed read gives,
    // so the flag is put right here.
    tree.user.opened = data.ok;
    tree.contextId = EnvContextId(pick);
    tree.contextLabel = data.label;
    tree.contextError = data.ok ? wxString() : data.error;
    return tree;
}

EnvTree ReadContextTree(const EnvContextPick& pick, const EnvReadOptions& options,
                        const EnvContextSources& sources, std::vector<wxString>* notes)
{
    if (pick.kind == ENV_CONTEXT_SESSION)
        return ReadEnvTree(options);
    const EnvContextData data = ReadEnvContext(pick, sources);
    if (notes)
        *notes = data.notes;
    return ContextTreeFrom(pick, data, options);
}

wxString ContextLabelOf(const EnvTree& tree)
{
    return tree.contextLabel.empty() ? EnvContextKindName(ENV_CONTEXT_SESSION) : tree.contextLabel;
}
