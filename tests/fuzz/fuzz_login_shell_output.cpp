// What the login shell gave back, read the way the login context reads it: how the run ended,
// what it wrote on its standard error and the `env -0` block it printed; then the tree made of
// that environment and the text report of it, as silent mode prints it. Nothing the shell
// prints may reach the report's lines unescaped or make the reading fail other than with a
// message.
//
// Input: byte 0 how the run ended (see Ending), byte 1 its exit status or signal, bytes 2-3 the
// length of the standard error text (little-endian), then that text, then the output.
#include "FuzzSupport.h"
#include "core/contexts/EnvReader.h"
#include "core/contexts/LoginShellEnv.h"
#include "core/report/EnvTextReport.h"
#include "platform/PathProbe.h"
#include "platform/RegHive.h"

#include <sstream>

namespace {

// Nothing exists: the classification and the findings take the same course for every input,
// and no input makes the target ask the machine's file system.
class NothingThere : public PathProbe {
public:
    Type Query(const wxString&) const override { return PATH_MISSING; }
};

BoundedCommandResult Run(const uint8_t* data, size_t size)
{
    BoundedCommandResult run;
    const uint8_t ending = data[0] % 6;
    const uint8_t code = data[1];
    const size_t errorLength =
        std::min<size_t>(data[2] | static_cast<size_t>(data[3]) << 8, size - 4);
    run.errors.assign(reinterpret_cast<const char*>(data + 4), errorLength);
    run.output.assign(reinterpret_cast<const char*>(data + 4 + errorLength),
                      size - 4 - errorLength);
    run.started = ending != 0;
    run.startError = "No such file or directory";
    run.timedOut = ending == 1;
    run.outputTooLong = ending == 2;
    run.exited = ending >= 4;
    run.exitStatus = ending == 4 ? 0 : code;
    run.signal = ending == 3 ? code : 0;
    return run;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    static const bool hive = [] {
        RegHive::Get().UseFixed();
        RegHive::Get().SetKey(HKEY_LOCAL_MACHINE, REG_SYSTEM_ENV_KEY, {});
        return true;
    }();
    (void)hive;
    if (size < 4)
        return 0;
    const LoginShellEnvironment read =
        InterpretLoginShellRun(Run(data, size), "/bin/fuzz-sh", BoundedCommandLimits());
    // Read with nothing else, or refused with one line saying why and nothing read.
    if (read.ok != read.error.empty() || (!read.ok && !read.variables.empty()))
        std::abort();
    if (read.error.find('\n') != wxString::npos)
        std::abort();
    for (const auto& [name, value] : read.variables) {
        if (name.find('=') != std::string::npos || name.find('\0') != std::string::npos ||
            value.find('\0') != std::string::npos)
            std::abort();
    }

    static const NothingThere nothing;
    EnvReadOptions options;
    options.probe = &nothing;
    options.rules = PATH_RULES_POSIX;
    options.userId = wxString("fuzz");
    EnvTree tree = ReadEnvTreeFrom(read.variables, options);
    if (tree.user.variables.size() != read.variables.size())
        std::abort(); // every occurrence of every name is shown
    tree.contextLabel = "Login shell (/bin/fuzz-sh -l)";
    tree.contextError = read.error;

    std::ostringstream out;
    WriteEnvReport(tree, out, EnvReportOptions{ENV_FAIL_ON_NEVER, false, false});
    // One row a line: no byte of the shell's steers a terminal or breaks a line.
    for (const char c : out.str()) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n') || byte == 0x7F)
            std::abort();
    }
    return 0;
}
