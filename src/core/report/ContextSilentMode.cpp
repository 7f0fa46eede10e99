/*
 * Writes the report of one chosen context, or of the comparison of two, and returns the exit
 * status. Both options are parsed first, so a bad one ends the run before any context is loaded.
 * Each pick is then loaded into a tree, its notes and errors going to err while the report goes to
 * out. For a comparison, the two user sections are compared first, and the result is then grouped
 * by what the startup files explain before it is written.
 */
#include "core/report/ContextSilentMode.h"
#include "core/contexts/EnvSnapshotLoad.h"

#include "core/model/EnvCatalogue.h"
#include "core/model/EnvDisplayText.h"
#include "core/provenance/EnvProvenance.h"
#include "core/report/EnvCompare.h"
#include "core/report/EnvCompareReport.h"

#include <wx/cmdline.h>

#include <optional>
#include <string>

namespace {

// An absent option and one that does not parse both give nullopt; only bad tells them apart. It is
// set on failure and never cleared, so one flag can serve several calls.
std::optional<EnvContextPick> Parse(const wxCmdLineParser& parser, const char* option,
                                    std::ostream& err, bool& bad)
{
    wxString text;
    if (!parser.Found(option, &text))
        return std::nullopt;
    wxString why;
    std::optional<EnvContextPick> pick = ParseEnvContext(text, why);
    if (!pick) {
        err << "morla: --" << option << ": " << EscapedUtf8(why) << "\n";
        bad = true;
    }
    return pick;
}

// Reads one context; what it left out and why it failed go to err.
EnvTree Read(const EnvContextPick& pick, const EnvContextSources& sources, std::ostream& err)
{
    EnvLoadRequest request;
    request.context = pick;
    request.sources = sources;
    EnvSnapshot snapshot = LoadSnapshot(std::move(request));
    // A reference into the snapshot: it is used for the messages only, before the tree is moved
    // out below.
    const EnvTree& tree = snapshot.tree;
    for (const wxString& note : snapshot.notes)
        err << "morla: " << EscapedUtf8(tree.contextLabel) << ": " << EscapedUtf8(note) << "\n";
    if (!tree.contextError.empty())
        err << "morla: " << EscapedUtf8(tree.contextError) << "\n";
    // A member is not moved by a plain return, so without std::move the whole tree would be
    // copied.
    return std::move(snapshot.tree);
}

} // namespace

bool WantsContextReport(const wxCmdLineParser& parser)
{
    return parser.Found("context") || parser.Found("compare");
}

int RunContextReport(const wxCmdLineParser& parser, const EnvReportOptions& options, bool json,
                     const EnvReportProgram& program, std::ostream& out, std::ostream& err,
                     const EnvContextSources& sources)
{
    // Both options are parsed before bad is looked at, so two wrong ones are both reported in one
    // run.
    bool bad = false;
    const std::optional<EnvContextPick> first = Parse(parser, "context", err, bad);
    const std::optional<EnvContextPick> second = Parse(parser, "compare", err, bad);
    if (bad)
        return ENV_REPORT_FAILURE;

    const EnvContextPick firstPick = first.value_or(EnvContextPick());
    const EnvTree tree = Read(firstPick, sources, err);
    if (!second) {
        if (json)
            return WriteEnvJsonReport(tree, out, program, options.failOn, nullptr, nullptr,
                                      options.showSecrets);
        const int status = WriteEnvReport(tree, out, options);
        // A context that could not be read has no paths to count: a count would read as a
        // verdict on an environment never seen.
        if (tree.user.opened)
            WriteMissingSummary(tree, err);
        return status;
    }

    const EnvTree other = Read(*second, sources, err);
    // The first context needs both its sections, the second only the user section, which is the
    // one compared.
    const bool readable = tree.user.opened && tree.system.opened && other.user.opened;
    EnvComparison comparison = CompareEnvSections(tree.user, other.user);
    // What the startup files set comes first, with their places; what only how an environment
    // is started explains, after.
    const StartupLocations files =
        sources.startupFiles.value_or(StartupLocations::FromEnvironment());
    // The places stored in the diffs are indexes into this object, so the same provenance is
    // handed to the writers below.
    const EnvProvenance provenance = EnvProvenance::Read(files, &EnvCatalogue::Shipped());
    GroupComparison(comparison, &provenance, StartupReadersOfShell(files.shell));
    // JSON is written even when a context could not be read, with a null comparison in place of
    // the result; the text form stops at the next test instead.
    if (json) {
        const EnvJsonComparison compare{&other, readable ? &comparison : nullptr, &provenance};
        return WriteEnvJsonReport(tree, out, program, options.failOn, &compare, nullptr,
                                  options.showSecrets);
    }
    if (!readable)
        return ENV_REPORT_FAILURE;
    return WriteEnvComparison(comparison, ContextLabelOf(tree), ContextLabelOf(other),
                              EnvContextKindName(firstPick.kind), EnvContextKindName(second->kind),
                              out, options.showSecrets, &provenance);
}
