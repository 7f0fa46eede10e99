/*
 * Works out where the update check asks, where the download link leads and how an address is
 * displayed. The check address comes from the environment or the build's host. The download link
 * is rebuilt from that address's scheme, host and port once each has passed its test; if one
 * fails, the built-in page is used whole, never a mixture of both.
 */
#include "update/UpdateAddress.h"

#include "core/app/ProgramVersion.h"

#include <wx/utils.h>

wxString UpdateCheckAddress()
{
    wxString address;
    if (wxGetEnv("MORLA_UPDATE_URL", &address) && !address.empty())
        return address;
    return wxString("http://") + MORLA_UPDATE_HOST + "/MorlaVer/Morlaversion.php";
}

namespace {

const char kDownloadPage[] = "/MorlaVer/MorlaVersion.php";

wxString BuiltInDownloadAddress()
{
    return wxString("http://") + MORLA_UPDATE_HOST + kDownloadPage;
}

bool IsHostChar(wxUniChar c)
{
    // Letters, digits and the few marks of host names and IPv4 addresses; nothing that could
    // end the host early or change what the link means.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

bool IsIpv6Char(wxUniChar c)
{
    return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' ||
           c == '.';
}

// Checks a port number and writes it without leading zeros.
bool NormalizePort(wxString& port)
{
    // At most five digits, so the conversion below cannot overflow: "00080" becomes "80", while
    // "000080" is refused for its length. An empty port, as in "host:", is refused too.
    if (port.empty() || port.length() > 5)
        return false;
    for (wxUniChar c : port) {
        // The conversion alone would also take a sign or leading blanks, so each character is
        // tested first.
        if (c < '0' || c > '9')
            return false;
    }
    unsigned long value = 0;
    if (!port.ToULong(&value, 10) || value < 1 || value > 65535)
        return false;
    port = wxString::Format("%lu", value);
    return true;
}

} // namespace

wxString DownloadAddressFor(const wxString& checkAddress)
{
    wxString rest = checkAddress;
    rest.Trim(true).Trim(false);
    wxString scheme = "http";
    // Without a scheme the transfer library asks by HTTP, and so does the link.
    const size_t schemeEnd = rest.find("://");
    if (schemeEnd != wxString::npos) {
        // Lower case, so that "HTTPS" passes the comparison below.
        scheme = rest.Left(schemeEnd).Lower();
        rest = rest.Mid(schemeEnd + 3);
    }
    if (scheme != "http" && scheme != "https")
        return BuiltInDownloadAddress();

    // The authority is cut off before the search for "@", or an "@" in the path or query would be
    // taken for the end of a password.
    size_t authorityEnd = rest.find_first_of("/?#");
    wxString authority = authorityEnd == wxString::npos ? rest : rest.Left(authorityEnd);
    // The last "@" counts, so a password that itself contains one is dropped whole:
    // "u:p@q@host:0443" leaves "host:0443", which ends as host "host" and port "443".
    const size_t at = authority.rfind('@');
    if (at != wxString::npos)
        authority = authority.Mid(at + 1);

    wxString host;
    wxString port;
    if (authority.StartsWith("[")) {
        // An IPv6 address has colons of its own, so a port is looked for only after the closing
        // bracket. The host keeps its brackets, which the link needs as well.
        const size_t close = authority.find(']');
        if (close == wxString::npos)
            return BuiltInDownloadAddress();
        host = authority.Left(close + 1);
        const wxString inner = host.Mid(1, host.length() - 2);
        if (inner.empty())
            return BuiltInDownloadAddress();
        for (wxUniChar c : inner) {
            if (!IsIpv6Char(c))
                return BuiltInDownloadAddress();
        }
        const wxString after = authority.Mid(close + 1);
        if (!after.empty()) {
            if (!after.StartsWith(":", &port) || !NormalizePort(port))
                return BuiltInDownloadAddress();
        }
    } else {
        // The first colon splits, so an IPv6 address without brackets leaves a colon in the port
        // and is refused there.
        const size_t colon = authority.find(':');
        host = colon == wxString::npos ? authority : authority.Left(colon);
        if (colon != wxString::npos) {
            port = authority.Mid(colon + 1);
            if (!NormalizePort(port))
                return BuiltInDownloadAddress();
        }
        if (host.empty())
            return BuiltInDownloadAddress();
        for (wxUniChar c : host) {
            if (!IsHostChar(c))
                return BuiltInDownloadAddress();
        }
    }

    wxString address = scheme + "://" + host;
    if (!port.empty())
        address << ":" << port;
    return address + kDownloadPage;
}

wxString ShownAddress(const wxString& address)
{
    const size_t schemeEnd = address.find("://");
    const size_t authorityStart = schemeEnd == wxString::npos ? 0 : schemeEnd + 3;
    const size_t authorityEnd = address.find_first_of("/?#", authorityStart);
    const wxString authority = address.substr(authorityStart, authorityEnd == wxString::npos
                                                                  ? wxString::npos
                                                                  : authorityEnd - authorityStart);
    const size_t at = authority.rfind('@');
    if (at == wxString::npos)
        return address;
    wxString shown = address;
    shown.erase(authorityStart, at + 1);
    return shown;
}

wxString UpdateDownloadAddress()
{
    return DownloadAddressFor(UpdateCheckAddress());
}

wxString UpdateUserAgent()
{
    return wxString(MORLA_PRODUCT_NAME) + "-" + VersionNumbersText(RunningVersionNumbers());
}
