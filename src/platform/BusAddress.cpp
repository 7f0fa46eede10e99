/*
 * Turns the text of a bus address into a list of local sockets, or into one sentence saying why
 * there are none. ParseBusAddress works in two passes: ReadEntry first splits and unescapes every
 * entry, so a badly written one anywhere refuses the whole address, and only then does UnixSocket
 * or OtherTransport judge what each entry means. Both passes hand their reasons back through a why
 * argument. Nothing here opens a socket or looks at the file system.
 */
#include "platform/BusAddress.h"

#include "platform/LenientUtf8.h"

#include <wx/intl.h>

#include <sys/un.h>

namespace {

// Where the address goes wrong, with the address shown (bounded: it comes from the
// environment and may be of any length).
constexpr size_t kShownAddress = 160;

// The cut counts bytes, so it may fall inside a multibyte character; the lenient decoder is given
// whatever is left. The ellipsis appears only when something was dropped: 160 bytes are shown
// whole, 161 are not.
wxString Shown(const std::string& text)
{
    if (text.size() <= kShownAddress)
        return DecodeUtf8Lenient(text);
    return DecodeUtf8Lenient(text.substr(0, kShownAddress)) + wxString::FromUTF8("\u2026");
}

// Returns 0 to 15, or -1 for anything that is not a hexadecimal digit, the mark by which ReadEntry
// tells a bad escape.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One "transport:key=value,..." entry, its values unescaped.
struct Entry {
    std::string transport;
    std::vector<std::pair<std::string, std::string>> pairs;

    // The pointer leads into pairs, so it holds only while the entry lives and pairs is not
    // changed. Null means the key is absent; a key given with an empty value is found.
    const std::string* Find(const char* key) const
    {
        for (const auto& [name, value] : pairs) {
            if (name == key)
                return &value;
        }
        return nullptr;
    }
};

// Reads one entry; false and why when it is not written as D-Bus addresses are.
bool ReadEntry(const std::string& text, Entry& entry, wxString& why)
{
    // Only the first colon separates, so later ones belong to the values. An entry such as "unix:"
    // passes here with no pairs and is turned down later by UnixSocket.
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0) {
        why = wxString::Format(_("\"%s\" has no transport before \":\""), Shown(text));
        return false;
    }
    entry.transport = text.substr(0, colon);
    size_t at = colon + 1;
    while (at < text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos)
            end = text.size();
        // Commas and the equals sign are looked for before anything is unescaped, so an escaped
        // comma (%2c) stays part of its value. A comma at the very end adds no empty pair, because
        // the loop stops there.
        const std::string pair = text.substr(at, end - at);
        const size_t equals = pair.find('=');
        if (equals == std::string::npos || equals == 0) {
            why = wxString::Format(_("\"%s\" is not key=value"), Shown(pair));
            return false;
        }
        const std::string key = pair.substr(0, equals);
        // A repeated key is refused, since Find would return the first and silently ignore the
        // second.
        if (entry.Find(key.c_str())) {
            why = wxString::Format(_("the key \"%s\" is given twice"), Shown(key));
            return false;
        }
        std::string value;
        for (size_t i = equals + 1; i < pair.size(); ++i) {
            if (pair[i] != '%') {
                value.push_back(pair[i]);
                continue;
            }
            // Both digits must lie within this pair: in "a=%2" the "%" is at 2 and the size is 4,
            // so 2 + 2 < 4 fails and the escape is refused. A bad first digit makes low -1 too, so
            // one test covers both.
            const int high = i + 2 < pair.size() ? HexValue(pair[i + 1]) : -1;
            const int low = high >= 0 ? HexValue(pair[i + 2]) : -1;
            if (low < 0) {
                why = _("a \"%\" is not followed by two hexadecimal digits");
                return false;
            }
            // For "%2F" high is 2 and low is 15, giving 0x2F, a slash. The loop's own ++i then
            // steps past the last digit.
            value.push_back(static_cast<char>(high << 4 | low));
            i += 2;
        }
        entry.pairs.emplace_back(key, std::move(value));
        at = end + 1;
    }
    return true;
}

const wxString& OnlySockets()
{
    static const wxString text = "unix:path=, unix:abstract=, unix:runtime=yes";
    return text;
}

// Why an entry of another transport than unix is not used.
wxString OtherTransport(const std::string& transport)
{
    const wxString name = Shown(transport);
    if (transport == "unixexec" || transport == "autolaunch" || transport == "x-machine-exec")
        return wxString::Format(_("the session bus address would start a program (transport "
                                  "\"%s\"); only socket addresses are used (%s)"),
                                name, OnlySockets());
    if (transport == "tcp" || transport == "nonce-tcp" || transport == "vsock")
        return wxString::Format(_("the session bus address reaches out over the network "
                                  "(transport \"%s\"); only socket addresses are used (%s)"),
                                name, OnlySockets());
    return wxString::Format(
        _("the session bus address uses the transport \"%s\"; only socket addresses are used (%s)"),
        name, OnlySockets());
}

// The socket of a unix: entry, or why there is none to connect to.
bool UnixSocket(const Entry& entry, const std::string& runtimeDir, BusSocket& socket, wxString& why)
{
    // These keys are looked for first so that they get a message of their own rather than the
    // general one about a missing path=.
    for (const char* listenOnly : {"dir", "tmpdir"}) {
        if (entry.Find(listenOnly)) {
            why = wxString::Format(
                _("unix:%s= is where a bus listens, not an address to connect to"), listenOnly);
            return false;
        }
    }
    const std::string* path = entry.Find("path");
    const std::string* abstract = entry.Find("abstract");
    const std::string* runtime = entry.Find("runtime");
    // Each comparison counts as 0 or 1, so the sum is the number of socket keys given and exactly
    // one is required. Past this point, when runtime and abstract are both null, path can be
    // dereferenced.
    if ((path != nullptr) + (abstract != nullptr) + (runtime != nullptr) != 1) {
        why = path || abstract || runtime
                  ? _("a unix: address names more than one socket")
                  : _("a unix: address needs path=, abstract= or runtime=yes");
        return false;
    }
    if (runtime) {
        if (*runtime != "yes") {
            why = _("unix:runtime= takes only \"yes\"");
            return false;
        }
        if (runtimeDir.empty() || runtimeDir[0] != '/') {
            why = _("unix:runtime=yes needs XDG_RUNTIME_DIR, which is not set to a path");
            return false;
        }
        socket.abstract = false;
        // With or without a final slash, "/run/user/1000" gives "/run/user/1000/bus".
        socket.name = runtimeDir + (runtimeDir.back() == '/' ? "bus" : "/bus");
    } else {
        socket.abstract = abstract != nullptr;
        socket.name = abstract ? *abstract : *path;
    }
    // Also catches the empty value of "unix:path=". Abstract names are not file paths and need no
    // slash.
    if (!socket.abstract && (socket.name.empty() || socket.name[0] != '/')) {
        why = wxString::Format(_("the socket path \"%s\" is not absolute"), Shown(socket.name));
        return false;
    }
    // An escape of %00 can put a NUL here, and the system would read the path only up to it. An
    // abstract name is measured by its length, so a NUL may be part of it.
    if (!socket.abstract && socket.name.find('\0') != std::string::npos) {
        why = _("the socket path holds a NUL byte");
        return false;
    }
    // A path needs its terminating NUL in sun_path; an abstract name starts after a NUL.
    if (socket.name.size() + 1 > sizeof(sockaddr_un::sun_path)) {
        why = wxString::Format(_("the socket name \"%s\" is longer than a socket address holds"),
                               Shown(socket.name));
        return false;
    }
    return true;
}

} // namespace

BusAddress ParseBusAddress(const std::string& address, const std::string& runtimeDir)
{
    BusAddress result;
    std::vector<Entry> entries;
    size_t at = 0;
    // The test is <= so that an empty address still ends normally: end is 0, no entry is read and
    // at becomes 1. Empty stretches, as in "a:;;b:" or after a final semicolon, are skipped.
    while (at <= address.size()) {
        size_t end = address.find(';', at);
        if (end == std::string::npos)
            end = address.size();
        if (end > at) {
            Entry entry;
            wxString why;
            if (!ReadEntry(address.substr(at, end - at), entry, why)) {
                result.error =
                    wxString::Format(_("the session bus address \"%s\" is not a D-Bus address: %s"),
                                     Shown(address), why);
                return result;
            }
            entries.push_back(std::move(entry));
        }
        at = end + 1;
    }
    if (entries.empty()) {
        result.error =
            wxString::Format(_("the session bus address \"%s\" names no bus"), Shown(address));
        return result;
    }
    wxString firstError;
    for (const Entry& entry : entries) {
        wxString why;
        BusSocket socket;
        if (entry.transport != "unix")
            why = OtherTransport(entry.transport);
        else if (UnixSocket(entry, runtimeDir, socket, why))
            result.sockets.push_back(std::move(socket));
        // A usable entry leaves why empty, so this keeps the first real reason. It is reported
        // only when no entry gave a socket: "tcp:host=a;unix:path=/run/b" yields one socket and no
        // error.
        if (firstError.empty())
            firstError = why;
    }
    if (result.sockets.empty())
        result.error = firstError;
    return result;
}

wxString BusSocketName(const BusSocket& socket)
{
    return socket.abstract ? "@" + DecodeUtf8Lenient(socket.name) : DecodeUtf8Lenient(socket.name);
}
