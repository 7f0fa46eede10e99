// EnvFileScanner: the one reader of each environment file that is not a shell script (the PAM
// files and environment.d), each read with its own program's syntax; no window needed. What a
// context shows of these files and what provenance says of them both come from these
// statements.
#pragma once

#include "core/sources/StartupStatement.h"

#include <string>
#include <vector>

// What differs between the versions of systemd that read environment.d.
struct EnvironmentDSyntax {
    // Before version 254 a comment line ending in "\" went on into the next line, which was
    // then part of the comment; since then the comment ends with its line.
    bool commentContinues = false;
};

class EnvFileScanner {
public:
    // /etc/environment and /etc/default/locale as pam_env reads them: lines assembled as for
    // every PAM file (blank and comment lines skipped, "#" ending a line anywhere, "\" at the
    // end joining the next line), blanks in front skipped, one "export " in front ignored, a
    // name of ASCII letters, digits and "_" (any other line is left out), no expansion. Of a
    // value that begins with a quote, that quote and a quote that ends the value go. A line
    // with a name alone removes the variable.
    static std::vector<StartupStatement>
    ScanPamEnvironment(const std::string& text, std::vector<StartupLeftOut>* leftOut = nullptr);

    // /etc/security/pam_env.conf and ~/.pam_environment: "NAME [DEFAULT=value] [OVERRIDE=value]"
    // with ${NAME} and @{HOME}-style references, "\$" and "\@" for the characters; a name
    // without either option removes the variable. A line pam_env refuses is left out.
    static std::vector<StartupStatement>
    ScanPamEnvConf(const std::string& text, std::vector<StartupLeftOut>* leftOut = nullptr);

    // An environment.d file as systemd reads it: KEY=VALUE lines, "#" or ";" comments, quotes
    // and escapes as in a shell, blanks around a key and at the end of a value dropped, the text
    // ending at its first NUL; then $NAME, ${NAME}, ${NAME:-default} and ${NAME:+alternate}
    // (nested at most kMaxWordDepth deep, the rest taken as written). A key that is no variable
    // name is left out. The work and the memory grow with the text's length, whatever it holds.
    static std::vector<StartupStatement>
    ScanEnvironmentD(const std::string& text, const EnvironmentDSyntax& syntax = {},
                     std::vector<StartupLeftOut>* leftOut = nullptr);
};
