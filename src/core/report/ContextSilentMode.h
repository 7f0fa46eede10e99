// Silent mode for another context than this session, alone or compared with a second one.
#pragma once

#include "core/contexts/EnvContextReader.h"
#include "core/report/EnvJsonReport.h"
#include "core/report/EnvTextReport.h"

#include <ostream>

class wxCmdLineParser;

// True when the command line names a context or a comparison.
bool WantsContextReport(const wxCmdLineParser& parser);

// Reads the context of --context (this session by default) and, with --compare, the second
// one, and writes the report (json: as WriteEnvJsonReport does) or what differs. What a reader
// left out goes to err as notes, and why a context could not be read as an error. Exit status:
// without --compare as the plain report's; with it 0 the same, 1 different, 2 when either
// could not be read, as diff does. A context that cannot be parsed: 2, with the reason.
int RunContextReport(const wxCmdLineParser& parser, const EnvReportOptions& options, bool json,
                     const EnvReportProgram& program, std::ostream& out, std::ostream& err,
                     const EnvContextSources& sources = EnvContextSources());
