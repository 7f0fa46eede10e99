// Saving the report of the environment shown into a file: the same text or JSON silent mode
// writes, and written so that a reader never sees half a file.
#pragma once

#include "core/model/EnvSnapshot.h"
#include "core/report/EnvJsonReport.h"

#include <wx/string.h>

#include <string>

enum ReportFormat {
    REPORT_FORMAT_JSON,
    REPORT_FORMAT_TEXT,
};

// The format a file name asks for by its extension (".json", ".txt", any case), else chosen.
// The name itself is kept as the user gave it: adding an extension could replace another file
// than the one the user agreed to replace.
ReportFormat ReportFormatFor(const wxString& path, ReportFormat chosen);

// What "morla -s" (text) or "morla -s --format json" writes on standard output for the
// snapshot, with the default --fail-on level; the JSON with the snapshot's provenance.
std::string ReportContent(const EnvSnapshot& snapshot, ReportFormat format,
                          const EnvReportProgram& program);

// Writes content to path through a temporary file in the same directory that then replaces
// it, so that the file is either the old one or the whole new one. False with the reason in
// words when it cannot be written; the old file, if any, is left as it was.
bool WriteFileAtomically(const wxString& path, const std::string& content, wxString& reason);
