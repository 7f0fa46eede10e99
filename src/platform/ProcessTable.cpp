/*
 * Turns the text files of a /proc tree into process records, environments and clock facts, with
 * nothing kept between calls. ReadProcessInfo is the base: it joins the directory's owner, the
 * parsed stat line and the command line into one record. ListProcesses runs it over each numeric
 * directory name, and ReadProcessEnvironment runs it before and after reading environ. A process
 * number can be given out again, so number and start time together tell whether two records mean
 * the same process. Failures come back as an empty optional, an empty list, 0 or a message in the
 * result.
 */
#include "platform/ProcessTable.h"
#include "platform/ErrorText.h"

#include "platform/EnvironBlock.h"
#include "platform/LenientUtf8.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ReadProcessInfo does not look at tooLarge, so stat is cut here silently; if the cut falls before
// field 22, ParseStat refuses the line.
constexpr size_t kStatLimit = 4096;
// A longer command line is shortened to this size, not refused.
constexpr size_t kCommandLineLimit = 64 * 1024;
// PF_KTHREAD among the flags of /proc/PID/stat: a thread of the kernel's own.
constexpr unsigned long long kKernelThread = 0x00200000;

// Files of /proc have no size to read in advance: read until the end, at most limit bytes
// (one more tells that there was more). errno-style failure in error.
bool ReadProcFile(const std::string& path, size_t limit, std::string& content, bool& tooLarge,
                  int& error)
{
    // Both results are reset first because callers reuse them: ReadProcessInfo passes the same
    // tooLarge to two reads.
    content.clear();
    tooLarge = false;
    // O_NONBLOCK keeps the open from waiting if the path is a FIFO, O_NOCTTY keeps a terminal from
    // becoming the controlling one, and O_CLOEXEC keeps the descriptor out of programs started
    // later.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return false;
    }
    char chunk[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            // A signal arrived before any byte was read; nothing is lost by asking again.
            if (errno == EINTR)
                continue;
            // Saved at once, since close() below may change errno.
            error = errno;
            ok = false;
            break;
        }
        if (n == 0)
            break;
        content.append(chunk, static_cast<size_t>(n));
        // Checked after appending, so a file of exactly limit bytes is whole: with limit 4096,
        // 4096 bytes pass, while 4097 are cut to 4096 and flagged. The function still returns true
        // then, so a caller that needs the whole file must test tooLarge.
        if (content.size() > limit) {
            tooLarge = true;
            content.resize(limit);
            break;
        }
    }
    ::close(fd);
    return ok;
}

// A null leaf gives the process's directory itself; pid 42 with "stat" gives procRoot +
// "/42/stat".
std::string ProcPath(const ProcessTableOptions& options, long pid, const char* leaf)
{
    std::string path = options.procRoot + "/" + std::to_string(pid);
    if (leaf)
        path += std::string("/") + leaf;
    return path;
}

// "pid (comm) state ppid ...": comm may hold blanks and parentheses, so the fields after it
// begin after the last ")".
bool ParseStat(const std::string& stat, ProcessInfo& info)
{
    // The first "(" and the last ")" bound the name: "7 (a) b) S 1" gives "a) b", and the fields
    // start at "S".
    const size_t open = stat.find('(');
    const size_t close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    info.name = DecodeUtf8Lossless(stat.substr(open + 1, close - open - 1));
    // Field 3 (state) is the first after the name, field 9 the flags; the start time is
    // field 22.
    size_t pos = close + 1;
    // Each pass skips the blanks before a field, finds its end and leaves pos there for the next
    // one. A line that runs out before field 22 fails, and info may then be partly filled.
    for (int field = 3; field <= 22; ++field) {
        while (pos < stat.size() && stat[pos] == ' ')
            ++pos;
        const size_t end = std::min(stat.find(' ', pos), stat.size());
        if (pos >= end)
            return false;
        if (field == 3)
            info.state = stat[pos];
        // strtoull stops at the blank after the field. Flags of 2097216 (0x200040) have the bit
        // 0x200000 set, so they mark a kernel thread.
        if (field == 9)
            info.kernelThread =
                (std::strtoull(stat.c_str() + pos, nullptr, 10) & kKernelThread) != 0;
        if (field == 22) {
            // Copied out so that the end of the number can be checked against the end of the
            // field: "123x" is refused. errno is cleared first because strtoull sets it on
            // overflow but does not reset it on success.
            const std::string text = stat.substr(pos, end - pos);
            char* rest = nullptr;
            errno = 0;
            info.startTicks = std::strtoull(text.c_str(), &rest, 10);
            return errno == 0 && rest && *rest == '\0';
        }
        pos = end;
    }
    return false;
}

// The NULs at the end go first, or they would become blanks: "ls\0-l\0" gives "ls -l". Blanks
// inside an argument look the same as those between two, so the result cannot be split back.
wxString JoinArguments(const std::string& raw)
{
    std::string text = raw;
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    std::replace(text.begin(), text.end(), '\0', ' ');
    return DecodeUtf8Lossless(text);
}

wxString NameOf(const ProcessInfo& info)
{
    return ShownText(info.name);
}

} // namespace

std::optional<ProcessInfo> ReadProcessInfo(long pid, const ProcessTableOptions& options)
{
    if (pid <= 0)
        return std::nullopt;
    struct stat st;
    // The owner of this directory becomes the record's uid, which callers compare with the user
    // they serve.
    if (::stat(ProcPath(options, pid, nullptr).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    std::string stat;
    bool tooLarge = false;
    int error = 0;
    if (!ReadProcFile(ProcPath(options, pid, "stat"), kStatLimit, stat, tooLarge, error))
        return std::nullopt;
    ProcessInfo info;
    info.pid = pid;
    info.uid = st.st_uid;
    if (!ParseStat(stat, info))
        return std::nullopt;
    std::string cmdline;
    // An unreadable cmdline leaves commandLine empty but does not spoil the record.
    if (ReadProcFile(ProcPath(options, pid, "cmdline"), kCommandLineLimit, cmdline, tooLarge,
                     error))
        info.commandLine = JoinArguments(cmdline);
    return info;
}

// A procRoot that cannot be opened gives an empty list, the same as no match.
std::vector<ProcessInfo> ListProcesses(uid_t uid, const ProcessTableOptions& options)
{
    std::vector<ProcessInfo> list;
    DIR* dir = ::opendir(options.procRoot.c_str());
    if (!dir)
        return list;
    while (const dirent* entry = ::readdir(dir)) {
        char* rest = nullptr;
        const long pid = std::strtol(entry->d_name, &rest, 10);
        // Drops entries that are not process numbers: "self" converts to 0, and "12ab" leaves "ab"
        // unread.
        if (pid <= 0 || !rest || *rest != '\0')
            continue;
        // A process may end between the listing of its directory and this read; it is then just
        // left out.
        std::optional<ProcessInfo> info = ReadProcessInfo(pid, options);
        if (info && info->uid == uid)
            list.push_back(std::move(*info));
    }
    ::closedir(dir);
    // readdir promises no order.
    std::sort(list.begin(), list.end(),
              [](const ProcessInfo& a, const ProcessInfo& b) { return a.pid < b.pid; });
    return list;
}

// Each check returns early with its message in error, and ok is set to true only at the very end.
// Once the process was found, info is filled even when a later step fails, so a caller can still
// name it.
ProcessEnvironment ReadProcessEnvironment(long pid, uid_t uid,
                                          std::optional<unsigned long long> expectedStart,
                                          const ProcessTableOptions& options)
{
    ProcessEnvironment result;
    const std::optional<ProcessInfo> before = ReadProcessInfo(pid, options);
    if (!before) {
        result.error = wxString::Format(_("There is no process %ld (it may have ended)."), pid);
        return result;
    }
    result.info = *before;
    // If the list showed start time 5000 and the number now has 9000, another process holds it.
    // Without expectedStart this check is skipped.
    if (expectedStart && before->startTicks != *expectedStart) {
        result.error = wxString::Format(
            _("Process %ld is not the one that was listed: it ended and its number now names "
              "\"%s\", started later."),
            pid, NameOf(*before));
        return result;
    }
    // Asked first: a kernel thread belongs to no user's session, and has no environment at all.
    if (before->kernelThread) {
        result.error = wxString::Format(
            _("Process %ld (%s) is a kernel thread: it has no environment to read."), pid,
            NameOf(*before));
        return result;
    }
    if (before->uid != uid) {
        result.error = wxString::Format(
            _("Process %ld (%s) belongs to another user: only your own processes can be read."),
            pid, NameOf(*before));
        return result;
    }

    std::string raw;
    bool tooLarge = false;
    int error = 0;
    if (!ReadProcFile(ProcPath(options, pid, "environ"), options.environmentLimit, raw, tooLarge,
                      error)) {
        // The kernel says "no such process" also for one that lives on without memory: a
        // zombie, waiting for its parent.
        const std::optional<ProcessInfo> now = ReadProcessInfo(pid, options);
        // The state is read afresh, since the process may have become a zombie after the first
        // look. The start time must match, or the state of a newcomer with the same number would
        // be reported under the old name.
        const bool same = now && now->startTicks == before->startTicks;
        if ((error == ENOENT || error == ESRCH) && same && now->state == 'Z')
            result.error = wxString::Format(
                _("Process %ld (%s) has ended and waits for its parent: it has no environment "
                  "left to read."),
                pid, NameOf(*before));
        else if (error == ENOENT || error == ESRCH)
            result.error = wxString::Format(_("Process %ld ended before it could be read."), pid);
        else if (error == EACCES || error == EPERM)
            result.error =
                wxString::Format(_("The environment of process %ld (%s) cannot be read: %s."), pid,
                                 NameOf(*before), ErrnoText(error));
        else
            result.error = wxString::Format(_("The environment of process %ld cannot be read: %s."),
                                            pid, ErrnoText(error));
        return result;
    }
    // A cut environment would lack variables without saying so, so it is refused as a whole.
    if (tooLarge) {
        const unsigned long mib = 1024 * 1024;
        const unsigned long limit = static_cast<unsigned long>(options.environmentLimit);
        // Whole MiB are shown as such: 16777216 gives "16 MiB", while 1000 gives "1000 bytes".
        result.error =
            limit % mib == 0
                ? wxString::Format(
                      _("The environment of process %ld is larger than %lu MiB and was not read."),
                      pid, limit / mib)
                : wxString::Format(_("The environment of process %ld is larger than %lu bytes and "
                                     "was not read."),
                                   pid, limit);
        return result;
    }
    if (options.afterRead)
        options.afterRead();
    // environ was opened by number after the first check, so raw could belong to a successor. The
    // same start time on both sides of the read ties the bytes to the process in before; raw must
    // not be used ahead of this check.
    const std::optional<ProcessInfo> after = ReadProcessInfo(pid, options);
    if (!after || after->startTicks != before->startTicks) {
        result.error = wxString::Format(
            _("Process %ld ended while it was read, and its number may name another process "
              "now: nothing was read."),
            pid);
        return result;
    }

    result.variables = SplitEnvironBlock(raw, &result.leftOut);
    result.ok = true;
    return result;
}

long long BootTime(const ProcessTableOptions& options)
{
    std::string stat;
    bool tooLarge = false;
    int error = 0;
    if (!ReadProcFile(options.procRoot + "/stat", 1024 * 1024, stat, tooLarge, error))
        return 0;
    // The leading newline matches the word only at the start of a line, and 7 is the length of
    // "\nbtime ", so atoll starts at the first digit and stops at the line's end.
    const size_t at = stat.find("\nbtime ");
    if (at == std::string::npos)
        return 0;
    return std::atoll(stat.c_str() + at + 7);
}

long ClockTicksPerSecond()
{
    const long ticks = ::sysconf(_SC_CLK_TCK);
    // sysconf gives -1 on failure; the fallback keeps the result positive, so callers can divide
    // by it.
    return ticks > 0 ? ticks : 100;
}
