/*
 * Prints the environment tree as indented rows and derives the exit status from the rows, the
 * state of the sections and the success of the write. WriteSection appends to one shared string
 * and reports whether a path is missing; the stream is written once both sections are done. Silent
 * mode uses a single reading for both report and count, so the two agree.
 */
#include "core/EnvTextReport.h"

#include "core/EnvDisplayText.h"
#include "core/EnvReader.h"

#include <wx/intl.h>

#include <string>

namespace {

// One row per line, and nothing in a value may steer the terminal or reorder what is read.
std::string Printable(const wxString& text)
{
    return std::string(EscapeControls(text).utf8_str());
}

std::string KindTag(EnvKind kind)
{
    return "[" + Printable(EnvKindName(kind)) + "] ";
}

bool WriteSection(const wxString& label, const EnvSection& section, std::string& text)
{
    bool missing = false;
    text += "  " + Printable(label) + "\n";
    for (const EnvVariable& variable : section.variables) {
        text += "    " + KindTag(variable.kind) + Printable(variable.name) + "=" +
                Printable(variable.value) + "\n";
        for (const EnvEntry& entry : variable.entries)
            text += "      " + KindTag(entry.kind) + Printable(entry.text) + "\n";
        missing = missing || HasMissingPath(variable);
    }
    return missing;
}

} // namespace

int WriteEnvReport(const EnvTree& tree, std::ostream& out)
{
    std::string text =
        Printable(_("Environment Variables")) + ": " + Printable(ForUserText(tree.userId)) + "\n";
    bool missing = WriteSection(_("User"), tree.user, text);
    // WriteSection stands left of || so that the system rows are written even when the user
    // section already has a missing path.
    missing = WriteSection(_("System"), tree.system, text) || missing;

    out << text;
    out.flush();
    // Failure outranks a missing path: an unopened section gives 2 even when a row alone would
    // give 1.
    if (!out || !tree.user.opened || !tree.system.opened)
        return ENV_REPORT_FAILURE;
    return missing ? ENV_REPORT_MISSING_PATH : ENV_REPORT_OK;
}

void WriteMissingSummary(const EnvTree& tree, std::ostream& err)
{
    const unsigned long missing = CountMissingPaths(tree.user) + CountMissingPaths(tree.system);
    err << Printable(wxString::Format(
               wxPLURAL("%lu path not found", "%lu paths not found", missing), missing))
        << "\n";
    err.flush();
}

int RunSilent(std::ostream& out, std::ostream& err)
{
    const EnvTree tree = ReadEnvTree();
    const int status = WriteEnvReport(tree, out);
    WriteMissingSummary(tree, err);
    return status;
}
