#include "core/report/ReportFile.h"

#include "core/model/EnvCatalogue.h"
#include "core/provenance/EnvProvenance.h"
#include "core/report/EnvTextReport.h"
#include "core/sources/StartupFileReader.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cerrno>
#include <cstring>
#include <sstream>

ReportFormat ReportFormatFor(const wxString& path, ReportFormat chosen)
{
    const wxString extension = wxFileName(path).GetExt().Lower();
    if (extension == "json")
        return REPORT_FORMAT_JSON;
    if (extension == "txt")
        return REPORT_FORMAT_TEXT;
    return chosen;
}

std::string ReportContent(const EnvSnapshot& snapshot, ReportFormat format,
                          const EnvReportProgram& program)
{
    std::ostringstream out;
    if (format == REPORT_FORMAT_JSON)
        // As silent mode writes it: with where the startup files set each value, as the
        // snapshot shown has it rather than as the files say by now.
        WriteEnvJsonReport(snapshot.tree, out, program, ENV_FAIL_ON_ERROR, nullptr,
                           snapshot.provenance.get());
    else
        WriteEnvReport(snapshot.tree, out);
    return out.str();
}

bool WriteFileAtomically(const wxString& path, const std::string& content, wxString& reason)
{
    // The toolkit would log each failure on its own; one message in the program's words says
    // what happened.
    wxLogNull quiet;
    errno = 0;
    wxTempFile file;
    if (!file.Open(path)) {
        reason = errno ? wxString(std::strerror(errno)) : _("the file cannot be created");
        return false;
    }
    errno = 0;
    if (!file.Write(content.data(), content.size())) {
        reason = errno ? wxString(std::strerror(errno)) : _("the file cannot be written");
        file.Discard();
        return false;
    }
    errno = 0;
    if (!file.Commit()) {
        reason = errno ? wxString(std::strerror(errno)) : _("the file cannot be replaced");
        return false;
    }
    return true;
}
