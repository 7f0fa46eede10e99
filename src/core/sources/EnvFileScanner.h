// EnvFileScanner: the assignments of the environment files that are not shell scripts (the PAM
// files and environment.d), each read with its own syntax; no window needed.
#pragma once

#include "core/sources/StartupStatement.h"

#include <string>
#include <vector>

class EnvFileScanner {
public:
    // /etc/environment and /etc/default/locale as pam_env reads them: NAME=value lines, an
    // "export " in front ignored, "#" starting a comment anywhere, one quote at each end of a
    // value removed, no expansion; a line with a name alone removes the variable.
    static std::vector<StartupStatement> ScanPamEnvironment(const std::string& text);

    // /etc/security/pam_env.conf and ~/.pam_environment: "NAME [DEFAULT=value] [OVERRIDE=value]"
    // with ${NAME} and @{HOME}-style references, "\$" and "\@" for the characters; a name
    // without either option removes the variable. A line pam_env refuses is left out.
    static std::vector<StartupStatement> ScanPamEnvConf(const std::string& text);

    // An environment.d file as systemd reads it: KEY=VALUE lines, "#" or ";" comments, quotes
    // and escapes, then $NAME, ${NAME}, ${NAME:-default} and ${NAME:+alternate}.
    static std::vector<StartupStatement> ScanEnvironmentD(const std::string& text);
};
