#include "core/sources/EnvironmentD.h"

#include "core/sources/ShellNames.h"

#include "platform/LenientUtf8.h"
#include "platform/SafeFileRead.h"

#include <wx/hashmap.h>
#include <wx/intl.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <unordered_map>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Join(const std::string& dir, const std::string& rest)
{
    if (!dir.empty() && dir.back() == '/')
        return dir + rest;
    return dir + "/" + rest;
}

// A file name of the directory that counts: "*.conf", not hidden.
bool IsConfName(const std::string& name)
{
    return name.size() > 5 && name[0] != '.' && name.compare(name.size() - 5, 5, ".conf") == 0;
}

// Masked: a link to /dev/null, or an empty file, hides the name in every lower directory.
bool IsMasked(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char target[64];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
        if (n == 9 && std::string(target, 9) == "/dev/null")
            return true;
    }
    if (::stat(path.c_str(), &st) != 0)
        return false;
    return S_ISCHR(st.st_mode) || (S_ISREG(st.st_mode) && st.st_size == 0);
}

} // namespace

std::string StartupRootDirectory()
{
    const char* root = std::getenv("MORLA_STARTUP_ROOT");
    return root && *root ? std::string(root) : std::string("/");
}

std::vector<std::string> EnvironmentDDirectories(const EnvironmentDOptions& options)
{
    std::string config;
    if (options.configHome) {
        config = *options.configHome;
    } else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        config = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        config = Join(home, ".config");
    }
    std::vector<std::string> dirs;
    if (!config.empty())
        dirs.push_back(Join(config, "environment.d"));
    for (const char* system : {"etc", "run", "usr/local/lib", "usr/lib", "lib"})
        dirs.push_back(Join(Join(options.root, system), "environment.d"));
    return dirs;
}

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
    // The highest directory that has a name wins it.
    std::map<std::string, std::string> chosen;
    for (const std::string& dir : EnvironmentDDirectories(options)) {
        DIR* handle = ::opendir(dir.c_str());
        if (!handle)
            continue;
        while (const dirent* entry = ::readdir(handle)) {
            const std::string name = entry->d_name;
            if (IsConfName(name))
                chosen.emplace(name, Join(dir, name));
        }
        ::closedir(handle);
    }

    // Kept as text: the values are built from the statements' pieces, as provenance builds
    // its own, and written back as bytes once each.
    std::unordered_map<wxString, wxString, wxStringHash, wxStringEqual> now;
    std::unordered_map<wxString, wxString, wxStringHash, wxStringEqual> base;
    for (const auto& [name, value] : options.base)
        base.emplace(DecodeUtf8Lossless(name), DecodeUtf8Lossless(value));
    std::unordered_map<std::string, size_t> index;
    std::set<std::string> cutNoted;
    // A name set neither by a file nor in the base is empty to systemd: never unknown here.
    const StartupLookup lookup = [&](const wxString& name) -> std::optional<wxString> {
        if (const auto it = now.find(name); it != now.end())
            return it->second;
        if (const auto it = base.find(name); it != base.end())
            return it->second;
        return wxString();
    };
    const EnvironmentDSyntax syntax = EnvironmentDSyntaxOf(options.root);

    for (const auto& [name, path] : chosen) {
        EnvironmentDFile file{path, IsMasked(path)};
        result.files.push_back(file);
        if (file.masked)
            continue;
        const wxString shownPath = DecodeUtf8Lenient(path);
        std::string content;
        wxString why;
        if (!ReadRegularFile(DecodeUtf8Lossless(path), SAFE_FILE_READ_LIMIT, content, why)) {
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
            now[statement.name] = DecodeUtf8Lossless(expanded);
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
