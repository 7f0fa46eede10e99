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

EnvContextData ReadEnvContext(const EnvContextSpec& spec, const EnvContextSources& sources)
{
    return EnvContextRowOf(spec.kind).read(spec, sources);
}

EnvTree ContextTreeFrom(const EnvContextSpec& spec, const EnvContextData& data,
                        const EnvReadOptions& options)
{
    EnvReadOptions withUser = options;
    if (data.userId && !options.userId)
        withUser.userId = data.userId;
    EnvTree tree = ReadEnvTreeFrom(data.ok ? data.variables : EnvPairs(), withUser);
    tree.user.opened = data.ok;
    tree.contextId = EnvContextId(spec);
    tree.contextLabel = data.label;
    tree.contextError = data.ok ? wxString() : data.error;
    return tree;
}

EnvTree ReadContextTree(const EnvContextSpec& spec, const EnvReadOptions& options,
                        const EnvContextSources& sources, std::vector<wxString>* notes)
{
    if (spec.kind == ENV_CONTEXT_SESSION)
        return ReadEnvTree(options);
    const EnvContextData data = ReadEnvContext(spec, sources);
    if (notes)
        *notes = data.notes;
    return ContextTreeFrom(spec, data, options);
}

wxString ContextLabelOf(const EnvTree& tree)
{
    return tree.contextLabel.empty() ? EnvContextKindName(ENV_CONTEXT_SESSION) : tree.contextLabel;
}
