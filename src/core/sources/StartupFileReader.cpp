/*
 * Builds a StartupScan by walking the startup files in the order sessions read them and
 * interpreting their statements without running anything. Read sends the fixed paths through
 * ReadTop, and the environment.d choices directly, to ReadFile, which resolves links, picks a
 * scanner for the syntax and hands the result to Statements; a source command leads back into
 * ReadFile one level deeper. A map of known values travels along by reference, so an assignment in
 * one file can be expanded in a later one. Propagate comes last, because who reads a sourced file
 * depends on the edges gathered from all the others. The side vectors for files and places share
 * their indexes with the scan and have to grow together with it.
 */
#include "core/sources/StartupFileReader.h"

#include "core/sources/EnvFileScanner.h"
#include "core/sources/EnvironmentD.h"
#include "core/sources/ShellScriptScanner.h"
#include "platform/LenientUtf8.h"
#include "platform/SafeFileRead.h"

#include <wx/intl.h>
#include <wx/utils.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Paths go to the system calls through here and come back through DecodeUtf8Lossless, so the two
// directions have to remain a matching pair.
std::string Bytes(const wxString& text)
{
    return EncodeUtf8Lossless(text);
}

wxString Wx(const char* bytes)
{
    return DecodeUtf8Lossless(bytes, std::strlen(bytes));
}

// Leaves a lone "/" as it is: "/home/u//" becomes "/home/u", but "/" does not become an empty
// path.
wxString WithoutTrailingSlash(wxString path)
{
    while (path.length() > 1 && path.EndsWith("/"))
        path.RemoveLast();
    return path;
}

wxString Join(const wxString& folder, const wxString& name)
{
    return folder.EndsWith("/") ? folder + name : folder + "/" + name;
}

bool Exists(const wxString& path)
{
    // stat follows links, so a dangling link counts as absent, while a folder counts as present.
    struct stat st;
    return ::stat(Bytes(path).c_str(), &st) == 0;
}

// What makes two names the same file: where they lead.
std::string Identity(const wxString& path)
{
    // realpath needs room for PATH_MAX bytes. When it fails, the path itself serves as the
    // identity, so two names for one file may then count as two.
    char real[PATH_MAX];
    if (::realpath(Bytes(path).c_str(), real))
        return real;
    return Bytes(path);
}

// The names in a folder that end with suffix, hidden ones left out, in byte order.
std::vector<wxString> NamesEndingWith(const wxString& folder, const std::string& suffix)
{
    // The set sorts by byte value whatever order readdir gives: "10-a.sh" comes before "9-b.sh".
    // That order decides which file's assignments are seen first.
    std::set<std::string> names;
    // A folder that is missing or cannot be opened gives an empty list, not an error.
    if (DIR* dir = ::opendir(Bytes(folder).c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            // A name no longer than the suffix is dropped before the subtraction below, which
            // would otherwise wrap around for a shorter one.
            if (name.empty() || name[0] == '.' || name.size() <= suffix.size() ||
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            names.insert(name);
        }
        ::closedir(dir);
    }
    std::vector<wxString> out;
    for (const std::string& name : names)
        out.push_back(DecodeUtf8Lossless(name));
    return out;
}

// An empty entry keeps its place: "" and "/a" give ":/a".
wxString JoinEntries(const std::vector<wxString>& entries)
{
    wxString out;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            out << ":";
        out << entries[i];
    }
    return out;
}

} // namespace

StartupLocations StartupLocations::FromEnvironment()
{
    StartupLocations locations;
    locations.root = DecodeUtf8Lossless(StartupRootDirectory());
    // The entry may be null, and it lives in static storage that a later password lookup can
    // overwrite; its strings are therefore copied before wxGetUserId is called.
    const passwd* entry = ::getpwuid(::getuid());
    // An empty HOME is treated like a missing one and falls back to the password entry.
    if (const char* home = std::getenv("HOME"); home && *home)
        locations.home = Wx(home);
    else if (entry && entry->pw_dir)
        locations.home = Wx(entry->pw_dir);
    // A relative XDG_CONFIG_HOME is ignored, which leaves configHome empty and so lets ConfigHome
    // use the folder under home.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        locations.configHome = Wx(config);
    if (entry && entry->pw_shell)
        locations.shell = Wx(entry->pw_shell);
    locations.user = wxGetUserId();
    return locations;
}

// Brings root and home into the form the other methods compare against: no trailing slash except
// for "/" itself, and a root that is not empty. An empty home stays empty and means that there is
// none; Read tests for it because Join would turn it into a path at "/".
StartupFileReader::StartupFileReader(StartupLocations locations) : m_locations(std::move(locations))
{
    m_locations.root = WithoutTrailingSlash(m_locations.root);
    if (m_locations.root.empty())
        m_locations.root = "/";
    m_locations.home = WithoutTrailingSlash(m_locations.home);
}

// With root "/srv/t", "/etc/profile" becomes "/srv/t/etc/profile". The root "/" is handled apart
// so that the result does not start with two slashes.
wxString StartupFileReader::InRoot(const wxString& path) const
{
    return m_locations.root == "/" ? path : m_locations.root + path;
}

// Home is tried before root because it may lie inside it: with root "/srv/t" and home
// "/srv/t/home/u", the user's profile shows as "~/.profile" and not as "/home/u/.profile". The
// slash added to each prefix keeps "/home/u2" from matching "/home/u".
wxString StartupFileReader::Shown(const wxString& path) const
{
    const wxString& home = m_locations.home;
    if (!home.empty() && home != "/" && path.StartsWith(home + "/"))
        return "~" + path.Mid(home.length());
    const wxString& root = m_locations.root;
    if (root != "/" && path.StartsWith(root + "/"))
        return path.Mid(root.length());
    return path;
}

wxString StartupFileReader::ConfigHome() const
{
    return m_locations.configHome.empty() ? Join(m_locations.home, ".config")
                                          : m_locations.configHome;
}

wxString StartupFileReader::Resolved(const wxString& path, bool rootLinks) const
{
    return DecodeUtf8Lossless(FollowLinks(Bytes(path), Bytes(m_locations.root), rootLinks));
}

StartupScan StartupFileReader::Read()
{
    m_scan = StartupScan();
    m_byIdentity.clear();
    m_topReaders.clear();
    m_placeContexts.clear();
    m_edges.clear();

    // What a login session knows as it goes (PAM, then the shells), and apart from it what the
    // user manager knows: it does not get the session's environment.
    Variables session, manager;
    const wxString home = m_locations.home;
    // Gives the manager a starting PATH, so that an environment.d line extending $PATH has an old
    // value to extend.
    manager["PATH"] = SYSTEMD_USER_MANAGER_PATH;
    // Has to be set before ReadEnvironmentD, since ReadFile passes it to the scanner of those
    // files.
    m_environmentDSyntax = EnvironmentDSyntaxOf(Bytes(m_locations.root));

    ReadTop(InRoot("/etc/security/pam_env.conf"), PAM_CONF, STARTUP_PAM, session);
    ReadTop(InRoot("/etc/environment"), PAM_ENVIRONMENT, STARTUP_PAM, session);
    // Debian's PAM configuration reads the locale with a second pam_env line.
    ReadTop(InRoot("/etc/default/locale"), PAM_ENVIRONMENT, STARTUP_PAM, session);
    if (!home.empty())
        ReadTop(Join(home, ".pam_environment"), PAM_CONF, STARTUP_PAM_USER, session);

    // Works on manager, not session: what PAM set above must not be used to expand these files,
    // nor their values to expand the shell files below.
    ReadEnvironmentD(manager);

    const StartupReaders login = STARTUP_LOGIN_SH | STARTUP_LOGIN_BASH;
    ReadTop(InRoot("/etc/profile"), SHELL, login, session);
    // The names come back sorted, so a later script in the folder is expanded with what the
    // earlier ones set.
    for (const wxString& name : NamesEndingWith(InRoot("/etc/profile.d"), ".sh"))
        ReadTop(Join(InRoot("/etc/profile.d"), name), SHELL, login, session);
    if (!home.empty()) {
        // bash reads the first of these that exists; sh always ~/.profile.
        wxString bashLogin = Join(home, ".profile");
        // If only ~/.bash_login exists, it is read for bash and ~/.profile gets the sh bit alone.
        // If neither name exists, bashLogin stays ~/.profile, which is then read once with both
        // bits.
        for (const char* name : {".bash_profile", ".bash_login"}) {
            if (Exists(Join(home, name))) {
                bashLogin = Join(home, name);
                break;
            }
        }
        const bool bashReadsProfile = bashLogin == Join(home, ".profile");
        if (!bashReadsProfile)
            ReadTop(bashLogin, SHELL, STARTUP_LOGIN_BASH, session);
        ReadTop(Join(home, ".profile"), SHELL,
                STARTUP_LOGIN_SH | (bashReadsProfile ? StartupReaders(STARTUP_LOGIN_BASH) : 0u),
                session);
    }

    ReadTop(InRoot("/etc/bash.bashrc"), SHELL, STARTUP_INTERACTIVE_BASH, session);
    if (!home.empty()) {
        ReadTop(Join(home, ".bashrc"), SHELL, STARTUP_INTERACTIVE_BASH, session);
        ReadTop(Join(home, ".xprofile"), SHELL, STARTUP_X_SESSION, session);
        ReadTop(Join(home, ".xsessionrc"), SHELL, STARTUP_X_SESSION, session);
    }

    const std::pair<const char*, StartupReaders> zsh[] = {
        {"/etc/zsh/zshenv", STARTUP_ZSH},
        {"~/.zshenv", STARTUP_ZSH},
        {"/etc/zsh/zprofile", STARTUP_LOGIN_ZSH},
        {"~/.zprofile", STARTUP_LOGIN_ZSH},
        {"/etc/zsh/zshrc", STARTUP_INTERACTIVE_ZSH},
        {"~/.zshrc", STARTUP_INTERACTIVE_ZSH},
        {"~/.zlogin", STARTUP_LOGIN_ZSH},
    };
    for (const auto& [name, readers] : zsh) {
        const wxString path(name);
        // Mid(1) drops the "~" and keeps the slash, so "~/.zshrc" becomes home + "/.zshrc". These
        // entries are skipped when there is no home.
        if (path.StartsWith("~/")) {
            if (!home.empty())
                ReadTop(home + path.Mid(1), SHELL, readers, session);
        } else {
            ReadTop(InRoot(path), SHELL, readers, session);
        }
    }

    // Needs the complete set of edges and top readers, so nothing may be read after it.
    Propagate();
    return std::move(m_scan);
}

void StartupFileReader::ReadTop(const wxString& path, Syntax syntax, StartupReaders readers,
                                Variables& known)
{
    // The file may have been read earlier through a source command. ReadFile then returns its old
    // index, and the readers are added to those already there: a ~/.bashrc sourced by ~/.profile
    // still gets its interactive bash bit here.
    const size_t file = ReadFile(path, Shown(path), syntax, 0, known, wxString());
    if (file != wxString::npos)
        m_topReaders[file] |= readers;
}

// environment.d(5): the files of every folder sorted by name together; of two files with the
// same name the one in the earlier folder is read, and a link to /dev/null or an empty file
// there masks the others.
void StartupFileReader::ReadEnvironmentD(Variables& known)
{
    // The files the environment.d context reads, chosen by the same rules.
    EnvironmentDOptions options;
    options.root = Bytes(m_locations.root);
    options.configHome = Bytes(ConfigHome());
    for (const EnvironmentDChoice& choice : ChooseEnvironmentDFiles(options)) {
        // The first path of a choice is the one that wins, so a choice must hold at least one.
        const wxString winner = DecodeUtf8Lossless(choice.paths.front());
        // A masked file is listed without being read. It gets no readers and no entry in
        // m_byIdentity, but it still needs its slot in m_topReaders to keep the indexes aligned.
        if (choice.masked) {
            StartupFile file;
            file.path = winner;
            file.shown = Shown(winner);
            file.status = StartupFile::MASKED;
            m_scan.files.push_back(file);
            m_topReaders.push_back(0);
        } else {
            const size_t index =
                ReadFile(winner, Shown(winner), ENVIRONMENT_D, 0, known, wxString());
            if (index != wxString::npos)
                m_topReaders[index] |= STARTUP_USER_MANAGER;
        }
        // The remaining paths lost to the winner. Each is listed with the winner's shown path as
        // its note and, like a masked file, has no readers of its own.
        for (size_t i = 1; i < choice.paths.size(); ++i) {
            const wxString path = DecodeUtf8Lossless(choice.paths[i]);
            StartupFile file;
            file.path = path;
            file.shown = Shown(path);
            file.status = StartupFile::OVERRIDDEN;
            file.note = Shown(winner);
            m_scan.files.push_back(file);
            m_topReaders.push_back(0);
        }
    }
}

// Reads a file at its first mention and returns the index of its entry in m_scan.files. Callers
// attach readers or an edge to that index, whether the file is new, already known or refused; npos
// means there is nothing to attach to.
size_t StartupFileReader::ReadFile(const wxString& path, const wxString& shown, Syntax syntax,
                                   int depth, Variables& known, const wxString& via)
{
    // Links are kept inside the root just for paths that lie under it. With the root "/" there is
    // nothing to keep them in.
    const bool rootLinks = m_locations.root != "/" && path.StartsWith(m_locations.root + "/");
    const wxString real = Resolved(path, rootLinks);
    if (real.empty() || !Exists(real))
        return wxString::npos; // optional files, or a link to /dev/null
    const std::string identity = Identity(real);
    const auto known_ = m_byIdentity.find(identity);
    // A second mention does not replay the file, so its assignments change known just once, at the
    // first mention. The syntax of that first reading stands too, even if the second caller asks
    // for another.
    if (known_ != m_byIdentity.end())
        return known_->second; // read already (or being read: a cycle)

    // Entries are reached by index from here on: a nested ReadFile appends to the vector and may
    // move its elements, so a reference kept across Statements would dangle.
    const size_t index = m_scan.files.size();
    StartupFile file;
    file.path = path;
    file.shown = shown;
    file.via = via;
    m_scan.files.push_back(file);
    m_topReaders.push_back(0);
    // Registered before the content is read, so that a file which sources itself, directly or
    // through another, finds its own index instead of recursing.
    m_byIdentity.emplace(identity, index);

    std::string content;
    wxString reason;
    // A refused file keeps its index and identity. Later mentions find the same entry and do not
    // add a second note, and its readers are still worked out.
    if (!ReadRegularFile(real, SAFE_FILE_READ_LIMIT, content, reason)) {
        m_scan.files[index].status = StartupFile::REFUSED;
        m_scan.files[index].note = reason;
        m_scan.notes.push_back({index, 0, wxString::Format(_("not read: %s"), reason)});
        return index;
    }
    switch (syntax) {
    case SHELL:
        Statements(index, ShellScriptScanner::Scan(content), depth, known);
        break;
    case PAM_ENVIRONMENT:
        Statements(index, EnvFileScanner::ScanPamEnvironment(content), depth, known);
        break;
    case PAM_CONF:
        Statements(index, EnvFileScanner::ScanPamEnvConf(content), depth, known);
        break;
    case ENVIRONMENT_D:
        Statements(index, EnvFileScanner::ScanEnvironmentD(content, m_environmentDSyntax), depth,
                   known);
        break;
    }
    return index;
}

// Replays the statements in script order, because known has to hold what is set at each point: in
// "A=1", "B=$A", "unset A", B expands to 1 since the unset comes after it. Conditional statements
// change known as well; the condition is recorded on the place.
void StartupFileReader::Statements(size_t file, const std::vector<StartupStatement>& statements,
                                   int depth, Variables& known)
{
    // Local to one file: a guard inside a sourced file does not mark the statements of the file
    // that names it. The other way round, the guard reaches the sourced file through the context
    // on its edge.
    bool afterGuard = false;
    for (const StartupStatement& statement : statements) {
        const Context context{afterGuard, statement.shell};
        switch (statement.kind) {
        case StartupStatement::ASSIGN:
            Assign(file, statement, context, known);
            break;
        case StartupStatement::EXPORT:
        case StartupStatement::UNSET: {
            StartupPlace place;
            place.name = statement.name;
            place.how =
                statement.kind == StartupStatement::EXPORT ? STARTUP_EXPORTS : STARTUP_UNSETS;
            place.file = file;
            place.line = statement.line;
            place.exported = statement.exported;
            place.conditional = statement.conditional;
            AddPlace(place, context);
            if (statement.kind == StartupStatement::UNSET)
                known.erase(statement.name);
            break;
        }
        case StartupStatement::SOURCE:
            Source(file, statement, context, depth, known);
            break;
        case StartupStatement::INTERACTIVE_GUARD:
            afterGuard = true;
            break;
        case StartupStatement::ALIAS:
        case StartupStatement::FUNCTION: {
            StartupDefinition definition;
            definition.kind = statement.kind == StartupStatement::ALIAS
                                  ? StartupDefinition::ALIAS
                                  : StartupDefinition::FUNCTION;
            definition.name = statement.name;
            // The lookup knows nothing, so variables stay as they are written in the definition
            // instead of being replaced by values known while scanning.
            definition.text =
                statement.value
                    .Expand([](const wxString&) -> std::optional<wxString> { return std::nullopt; })
                    .text;
            definition.file = file;
            definition.line = statement.line;
            definition.conditional = statement.conditional;
            m_scan.definitions.push_back(std::move(definition));
            m_definitionContexts.push_back(context);
            break;
        }
        }
    }
}

// Both vectors are filled here together; Propagate pairs them by index.
void StartupFileReader::AddPlace(const StartupPlace& place, const Context& context)
{
    m_scan.places.push_back(place);
    m_placeContexts.push_back(context);
}

// Turns one assignment into a place and brings known up to date for the statements that follow. It
// first chooses between override and default, then rewrites "+=" as an ordinary value, and finally
// decides whether the value edits a list or replaces it. A value that cannot be worked out removes
// the name from known, so that later statements do not expand to a stale one.
void StartupFileReader::Assign(size_t file, const StartupStatement& statement,
                               const Context& context, Variables& known)
{
    // HOME comes from the locations, so a file that assigns HOME does not change what it expands
    // to. The names starting with "@" stand for details of the account and are not looked up in
    // known.
    const StartupLookup lookup = [this, &known](const wxString& name) -> std::optional<wxString> {
        if (name == "HOME")
            return m_locations.home.empty() ? std::nullopt
                                            : std::optional<wxString>(m_locations.home);
        if (name == "@SHELL")
            return m_locations.shell.empty() ? std::nullopt
                                             : std::optional<wxString>(m_locations.shell);
        if (name == "@PAM_USER")
            return m_locations.user.empty() ? std::nullopt
                                            : std::optional<wxString>(m_locations.user);
        const auto it = known.find(name);
        return it == known.end() ? std::nullopt : std::optional<wxString>(it->second);
    };

    StartupPlace place;
    place.name = statement.name;
    place.file = file;
    place.line = statement.line;
    place.exported = statement.exported;
    place.conditional = statement.conditional;
    StartupValue value = statement.value;
    if (statement.hasOverride) {
        // Three outcomes: known and empty falls to the default, or unsets the variable when there
        // is none; known with text wins outright; not known is taken as the override but marked
        // conditional, since its text at login is uncertain.
        const StartupExpansion override = value.Expand(lookup);
        if (override.known && override.text.empty()) {
            if (!statement.hasFallback) {
                place.how = STARTUP_UNSETS;
                place.detail = "OVERRIDE";
                AddPlace(place, context);
                known.erase(statement.name);
                return;
            }
            value = statement.fallback;
            place.detail = "DEFAULT";
        } else {
            place.detail = "OVERRIDE";
            // An override that expands to nothing at login leaves the default.
            place.conditional = place.conditional || !override.known;
        }
    } else if (statement.hasFallback) {
        place.detail = "DEFAULT";
    }
    place.written = value.Written();
    // "PATH+=:/opt/bin" is treated as "$PATH:/opt/bin", so the list test below sees an entry added
    // after the old value. The written form was stored above and stays as the file has it.
    if (statement.append) {
        std::vector<StartupValuePiece> pieces{
            StartupValuePiece::Variable(statement.name, "$" + statement.name)};
        pieces.insert(pieces.end(), value.Pieces().begin(), value.Pieces().end());
        value = StartupValue(std::move(pieces), value.Written());
    }

    // "PATH=$HOME/bin:$PATH" has one segment before the variable itself. With home "/home/u" and
    // an old value of "/usr/bin", prepended holds "/home/u/bin" and the new value is
    // "/home/u/bin:/usr/bin". "PATH=$PATH" has nothing on either side and is handled as a plain
    // set.
    const StartupListEdit edit = value.ListEdit(statement.name);
    if (edit.self && (!edit.before.empty() || !edit.after.empty())) {
        place.how = STARTUP_EDITS;
        for (const auto* segments : {&edit.before, &edit.after}) {
            for (const std::vector<StartupValuePiece>& segment : *segments) {
                const StartupExpansion entry =
                    StartupValue::Expand(segment, lookup, ENVIRONMENT_D_MAX_VALUE);
                (segments == &edit.before ? place.prepended : place.appended).push_back(entry.text);
                // One entry that is unknown or cut makes the whole edit unknown, though the texts
                // of all entries are still reported.
                place.known = place.known && entry.known && !entry.cut;
                place.computed = place.computed || entry.computed;
            }
        }
        place.entries = place.prepended;
        place.entries.insert(place.entries.end(), place.appended.begin(), place.appended.end());
        // Without an old value the added entries are recorded but no full value is formed, and the
        // name is dropped from known.
        const std::optional<wxString> old = lookup(statement.name);
        if (old && place.known) {
            wxString now = JoinEntries(place.prepended);
            if (!place.prepended.empty())
                now << ":";
            now << *old;
            if (!place.appended.empty())
                now << ":" << JoinEntries(place.appended);
            place.value = now;
        }
        // No program is handed a longer value: past it, the value is not known.
        if (old && place.known && place.value.length() <= ENVIRONMENT_D_MAX_VALUE) {
            known[statement.name] = place.value;
        } else {
            known.erase(statement.name);
        }
    } else {
        place.how = STARTUP_SETS;
        const StartupExpansion expansion = value.Expand(lookup, ENVIRONMENT_D_MAX_VALUE);
        place.value = expansion.text;
        place.known = expansion.known && !expansion.cut;
        place.computed = expansion.computed;
        // Entries are split before expansion, so a variable whose value holds colons stays a
        // single entry.
        for (const std::vector<StartupValuePiece>& segment : value.Segments())
            place.entries.push_back(
                StartupValue::Expand(segment, lookup, ENVIRONMENT_D_MAX_VALUE).text);
        if (place.known)
            known[statement.name] = expansion.text;
        else
            known.erase(statement.name);
    }
    AddPlace(place, context);
}

// Gives the path on this machine, or nothing when the text alone does not settle it. "/etc/$X" is
// rejected for the variable after the start, and "${HOME:-/x}" for its operator.
std::optional<wxString> StartupFileReader::SourcePath(const StartupValue& value) const
{
    const std::vector<StartupValuePiece>& pieces = value.Pieces();
    if (pieces.empty())
        return std::nullopt;
    wxString path;
    size_t i = 0;
    bool inHome = false;
    const StartupValuePiece& first = pieces.front();
    // A leading "~" and a plain $HOME are treated alike. The piece is skipped because home is put
    // in front at the end.
    if (first.kind == StartupValuePiece::HOME ||
        (first.kind == StartupValuePiece::VARIABLE && first.text == "HOME" && first.op.empty() &&
         !first.opaque)) {
        inHome = true;
        i = 1;
    } else if (first.kind != StartupValuePiece::TEXT || !first.text.StartsWith("/")) {
        return std::nullopt; // another variable, a relative path, a command
    }
    for (; i < pieces.size(); ++i) {
        if (pieces[i].kind != StartupValuePiece::TEXT)
            return std::nullopt;
        path << pieces[i].text;
    }
    if (!inHome)
        return InRoot(path);
    // What follows home must start with a slash: "${HOME}rc" would otherwise name a neighbour of
    // the home folder.
    if (m_locations.home.empty() || (!path.empty() && !path.StartsWith("/")))
        return std::nullopt;
    return m_locations.home + path;
}

void StartupFileReader::Source(size_t file, const StartupStatement& statement,
                               const Context& context, int depth, Variables& known)
{
    const std::optional<wxString> path = SourcePath(statement.value);
    if (!path)
        return;
    // Top files have depth 0, so with a maximum of 8 a file at depth 8 is still read, but what it
    // names is not. The note is made before the path is looked up, even if that file is missing or
    // already read.
    if (depth >= kMaxSourceDepth) {
        m_scan.notes.push_back(
            {file, statement.line,
             wxString::Format(_("not followed: files named by \".\" or \"source\" are read at "
                                "most %d levels deep"),
                              kMaxSourceDepth)});
        return;
    }
    // known is passed on, so what the sourced file sets is visible to the rest of this one, as it
    // is in a shell.
    const size_t child = ReadFile(*path, Shown(*path), SHELL, depth + 1, known,
                                  StartupLocation(m_scan, file, statement.line));
    // The edge is recorded for a file read earlier too; that is how the readers of this file reach
    // it.
    if (child != wxString::npos)
        m_edges.push_back({file, child, context, statement.conditional});
}

// Narrows the readers of a file to those that get to one statement. For a file read by login sh
// and login bash, a statement under a bash test keeps just the login bash bit, and one under a zsh
// test keeps none.
StartupReaders StartupFileReader::Passed(StartupReaders readers, const Context& context)
{
    if (context.shell == StartupStatement::BASH_ONLY)
        readers &= STARTUP_LOGIN_BASH | STARTUP_INTERACTIVE_BASH;
    else if (context.shell == StartupStatement::ZSH_ONLY)
        readers &= STARTUP_ZSH | STARTUP_LOGIN_ZSH | STARTUP_INTERACTIVE_ZSH;
    return context.afterGuard ? InteractiveOnly(readers) : readers;
}

// A file's readers are its own as a file of the lists, and those of every file that names it
// (only the interactive ones past a guard); it is read unconditionally when one of those is and
// names it outside any condition.
void StartupFileReader::Propagate()
{
    std::vector<StartupReaders> readers = m_topReaders;
    std::vector<char> unconditional(readers.size());
    for (size_t i = 0; i < readers.size(); ++i)
        unconditional[i] = readers[i] != 0;
    // Repeats until a pass changes nothing, since an edge may be visited before its source file
    // has all its readers. Bits are added and not removed, so the loop ends even when files name
    // each other in a cycle.
    for (bool changed = true; changed;) {
        changed = false;
        for (const Edge& edge : m_edges) {
            const StartupReaders passed = Passed(readers[edge.from], edge.context);
            if ((readers[edge.to] | passed) != readers[edge.to]) {
                readers[edge.to] |= passed;
                changed = true;
            }
            if (unconditional[edge.from] && !edge.conditional && !unconditional[edge.to]) {
                unconditional[edge.to] = 1;
                changed = true;
            }
        }
    }
    for (size_t i = 0; i < m_scan.files.size(); ++i) {
        m_scan.files[i].readers = readers[i];
        // Masked, overridden and refused files are not called conditional, as nothing in them was
        // read.
        m_scan.files[i].conditional =
            m_scan.files[i].status == StartupFile::READ && !unconditional[i];
    }
    for (size_t i = 0; i < m_scan.places.size(); ++i) {
        StartupPlace& place = m_scan.places[i];
        // A place starts from its file's final readers and is then narrowed by its own context, so
        // this has to come after the loop above.
        place.readers = Passed(readers[place.file], m_placeContexts[i]);
        place.conditional = place.conditional || !unconditional[place.file];
    }
    for (size_t i = 0; i < m_scan.definitions.size(); ++i) {
        StartupDefinition& definition = m_scan.definitions[i];
        definition.readers = Passed(readers[definition.file], m_definitionContexts[i]);
        definition.conditional = definition.conditional || !unconditional[definition.file];
    }
}
