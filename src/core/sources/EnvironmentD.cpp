/*
 * Works out which variables a set of environment.d files gives, without running anything. The
 * directories are listed in precedence, the user's first; their names are merged into one choice
 * per file name, and the first path of a choice is followed through its links. Unless it is
 * masked, that file is read, split into statements by EnvFileScanner under the syntax of the
 * systemd found below the root, and expanded line by line. Values set so far carry over from file
 * to file, so the order of files and lines decides the result. What cannot be used ends as a note.
 */
#include "core/sources/EnvironmentD.h"

#include "core/sources/ShellNames.h"

#include "platform/LenientUtf8.h"
#include "platform/SafeFileRead.h"

#include <wx/hashmap.h>
#include <wx/intl.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <set>
#include <unordered_map>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A slash is added only where dir does not end in one: "/" and "etc" give "/etc", "/srv" and "etc"
// give "/srv/etc". An empty dir would give a path from "/", which is why UserDirectory tests for
// that before it joins.
std::string Join(const std::string& dir, const std::string& rest)
{
    if (!dir.empty() && dir.back() == '/')
        return dir + rest;
    return dir + "/" + rest;
}

// A file name of the directory that counts: "*.conf", not hidden.
bool IsConfName(const std::string& name)
{
    // The length is tested first, so that name[0] and the start of the last five characters are
    // valid; ".conf" alone has five characters and is refused.
    return name.size() > 5 && name[0] != '.' && name.compare(name.size() - 5, 5, ".conf") == 0;
}

// What makes two names the same directory: where they lead.
std::string Identity(const std::string& path)
{
    char real[PATH_MAX];
    return ::realpath(path.c_str(), real) ? std::string(real) : path;
}

} // namespace

std::string StartupRootDirectory()
{
    // A variable set to the empty text counts as unset, so the result is never empty.
    const char* root = std::getenv("MORLA_STARTUP_ROOT");
    return root && *root ? std::string(root) : std::string("/");
}

namespace {

// The user's environment.d, empty when there is no home to have one in.
std::string UserDirectory(const EnvironmentDOptions& options)
{
    // The first source that applies wins. A configHome that is set is taken even when it is empty,
    // which gives no user directory at all; a relative XDG_CONFIG_HOME is passed over and HOME is
    // tried.
    std::string config;
    if (options.configHome) {
        config = *options.configHome;
    } else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        config = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        config = Join(home, ".config");
    }
    return config.empty() ? config : Join(config, "environment.d");
}

} // namespace

std::vector<std::string> EnvironmentDDirectories(const EnvironmentDOptions& options)
{
    std::vector<std::string> dirs;
    if (const std::string user = UserDirectory(options); !user.empty())
        dirs.push_back(user);
    for (const char* system : {"etc", "run", "usr/local/lib", "usr/lib", "lib"})
        dirs.push_back(Join(Join(options.root, system), "environment.d"));
    return dirs;
}

std::string FollowLinks(const std::string& path, const std::string& root, bool rootLinks)
{
    // Trailing slashes go, since the absolute target put after the root begins with one: root
    // "/srv/" and a link to "/etc/a.conf" give "/srv/etc/a.conf".
    std::string below = root;
    while (below.size() > 1 && below.back() == '/')
        below.pop_back();
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        // Only the last name of the path is followed by hand; lstat itself resolves links in the
        // folders before it. A path that does not exist is returned as it is, and the caller finds
        // out.
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(current.c_str(), target, sizeof(target) - 1);
        if (length < 0)
            return current;
        const std::string to(target, static_cast<size_t>(length));
        // Tested before the root is put in front, as the link would otherwise lead to a "dev/null"
        // below the root and not be known as a mask.
        if (to == "/dev/null")
            return std::string();
        if (!to.empty() && to[0] == '/')
            current = rootLinks && below != "/" ? below + to : to;
        else
            current = current.substr(0, current.rfind('/')) + "/" + to;
    }
    return current;
}

std::vector<EnvironmentDChoice> ChooseEnvironmentDFiles(const EnvironmentDOptions& options)
{
    const std::vector<std::string> directories = EnvironmentDDirectories(options);
    const std::string user = UserDirectory(options);
    std::set<std::string> seen;
    std::map<std::string, EnvironmentDChoice> byName; // std::string orders names by their bytes
    for (const std::string& dir : directories) {
        DIR* handle = ::opendir(dir.c_str());
        if (!handle)
            continue;
        // A directory is known by where it leads, and is noted only once it could be opened. If
        // /lib is a link to /usr/lib, both have one identity, and the second is skipped instead of
        // adding the same files again.
        if (!seen.insert(Identity(dir)).second) {
            ::closedir(handle);
            continue;
        }
        std::set<std::string> names;
        while (const dirent* entry = ::readdir(handle)) {
            if (IsConfName(entry->d_name))
                names.insert(entry->d_name);
        }
        ::closedir(handle);
        // Directories come highest first, so the highest one's path lands at the front. With
        // "10-a.conf" in both /etc and /usr/lib, front() is the one in /etc.
        for (const std::string& name : names)
            byName[name].paths.push_back(Join(dir, name));
    }
    std::vector<EnvironmentDChoice> choices;
    for (auto& [name, choice] : byName) {
        // The user's directory is not below the root: its links are the machine's.
        const bool userOwn =
            !user.empty() && choice.paths.front().compare(0, user.size() + 1, user + "/") == 0;
        choice.resolved = FollowLinks(choice.paths.front(), options.root, !userOwn);
        struct stat st;
        // A file that stat cannot reach is not masked: it stays a choice, and ReadEnvironmentD
        // notes it as unreadable.
        choice.masked = choice.resolved.empty() || (::stat(choice.resolved.c_str(), &st) == 0 &&
                                                    (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ||
                                                     (S_ISREG(st.st_mode) && st.st_size == 0)));
        choices.push_back(std::move(choice));
    }
    return choices;
}

// The first folder that holds a numbered library decides, and in it the highest number. The name
// libsystemd-shared-252.so gives 252, below 254, so comments continue; 255 gives the newer rule.
EnvironmentDSyntax EnvironmentDSyntaxOf(const std::string& root)
{
    // Where distributions put it: beside the manager, or in a folder of the architecture.
    std::vector<std::string> folders = {"usr/lib/systemd", "lib/systemd", "usr/lib64/systemd"};
    if (DIR* lib = ::opendir(Join(root, "usr/lib").c_str())) {
        while (const dirent* entry = ::readdir(lib)) {
            const std::string name = entry->d_name;
            if (name.find("-linux-") != std::string::npos)
                folders.push_back("usr/lib/" + name + "/systemd");
        }
        ::closedir(lib);
    }
    const std::string prefix = "libsystemd-shared-";
    for (const std::string& folder : folders) {
        DIR* handle = ::opendir(Join(root, folder).c_str());
        if (!handle)
            continue;
        long version = 0;
        while (const dirent* entry = ::readdir(handle)) {
            const std::string name = entry->d_name;
            if (name.compare(0, prefix.size(), prefix) != 0)
                continue;
            size_t digits = prefix.size();
            while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9' &&
                   digits < prefix.size() + 6)
                ++digits;
            if (digits > prefix.size())
                version = std::max(version, std::stol(name.substr(prefix.size(), digits)));
        }
        ::closedir(handle);
        if (version > 0) {
            EnvironmentDSyntax syntax;
            syntax.commentContinues = version < 254;
            return syntax;
        }
    }
    return EnvironmentDSyntax();
}

namespace {

// What the reader left out, in the words of a note on the context.
wxString LeftOutNote(const wxString& file, const StartupLeftOut& left)
{
    const unsigned long line = left.line;
    switch (left.why) {
    case StartupLeftOut::NOT_A_NAME:
        return wxString::Format(
            _("%s, line %lu: \"%s\" is not a variable name; the line is left out."), file, line,
            DecodeUtf8Lenient(left.text));
    case StartupLeftOut::QUOTE_NOT_CLOSED:
        return wxString::Format(
            _("%s, line %lu: a quote is not closed; the value runs to the end of the file."), file,
            line);
    case StartupLeftOut::NOT_AN_ASSIGNMENT:
    case StartupLeftOut::UNFINISHED:
    case StartupLeftOut::BAD_OPTION:
        break;
    }
    return wxString::Format(_("%s, line %lu: not of the form KEY=VALUE; the line is left out."),
                            file, line);
}

} // namespace

EnvironmentDResult ReadEnvironmentD(const EnvironmentDOptions& options)
{
    EnvironmentDResult result;
    result.ok = true;
    // Kept as text: the values are built from the statements' pieces, as provenance builds
    // its own, and written back as bytes once each.
    std::unordered_map<wxString, wxString, wxStringHash, wxStringEqual> now;
    // A name given twice in options.base keeps its first value, since emplace does not replace.
    std::unordered_map<wxString, wxString, wxStringHash, wxStringEqual> base;
    for (const auto& [name, value] : options.base)
        base.emplace(DecodeUtf8Lossless(name), DecodeUtf8Lossless(value));
    std::unordered_map<std::string, size_t> index;
    std::set<std::string> cutNoted;
    // A name set neither by a file nor in the base is empty to systemd: never unknown here.
    const StartupLookup lookup = [&](const wxString& name) -> std::optional<wxString> {
        // What the files set hides the base: the first "PATH=$PATH:/x" sees the base's PATH, a
        // second one sees the result of the first.
        if (const auto it = now.find(name); it != now.end())
            return it->second;
        if (const auto it = base.find(name); it != base.end())
            return it->second;
        return wxString();
    };
    const EnvironmentDSyntax syntax = EnvironmentDSyntaxOf(options.root);

    for (const EnvironmentDChoice& choice : ChooseEnvironmentDFiles(options)) {
        const EnvironmentDFile file{choice.paths.front(), choice.masked};
        result.files.push_back(file);
        if (file.masked)
            continue;
        const wxString shownPath = DecodeUtf8Lenient(file.path);
        std::string content;
        wxString why;
        if (!ReadRegularFile(DecodeUtf8Lossless(choice.resolved), SAFE_FILE_READ_LIMIT, content,
                             why)) {
            result.notes.push_back(
                wxString::Format(_("%s cannot be read: %s; it is left out."), shownPath, why));
            continue;
        }
        std::vector<StartupLeftOut> leftOut;
        const std::vector<StartupStatement> statements =
            EnvFileScanner::ScanEnvironmentD(content, syntax, &leftOut);
        for (const StartupLeftOut& left : leftOut)
            result.notes.push_back(LeftOutNote(shownPath, left));
        for (const StartupStatement& statement : statements) {
            // Expanded before the name is stored, so a value can refer to its own earlier one:
            // with A=1 set, "A=$A$A" gives 11.
            const StartupExpansion expansion =
                statement.value.Expand(lookup, ENVIRONMENT_D_MAX_VALUE);
            std::string expanded = EncodeUtf8Lossless(expansion.text);
            const std::string key = EncodeUtf8Lossless(statement.name);
            if (expanded.size() > ENVIRONMENT_D_MAX_VALUE)
                expanded.resize(ENVIRONMENT_D_MAX_VALUE);
            if ((expansion.cut || expanded.size() >= ENVIRONMENT_D_MAX_VALUE) &&
                !cutNoted.count(key)) {
                cutNoted.insert(key);
                result.notes.push_back(wxString::Format(
                    _("%s: the value of %s grows to %lu bytes, the most a program can be "
                      "handed; it is cut there."),
                    shownPath, DecodeUtf8Lenient(key),
                    static_cast<unsigned long>(ENVIRONMENT_D_MAX_VALUE)));
            }
            // The cut text is stored, not the whole expansion, so the next reference starts from a
            // value within the limit.
            now[statement.name] = DecodeUtf8Lossless(expanded);
            // index holds the position of each name in result.variables. A name set again changes
            // the value in its old place, which keeps the order of first setting.
            if (const auto it = index.find(key); it != index.end()) {
                result.variables[it->second].second = std::move(expanded);
            } else {
                index.emplace(key, result.variables.size());
                result.variables.emplace_back(key, std::move(expanded));
            }
        }
    }
    return result;
}
