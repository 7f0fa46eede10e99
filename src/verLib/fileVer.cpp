/*
 * Finds and decodes the version block of one module and passes lookup failures to a reporter
 * shared by the whole process. Open asks verblock for the block's bytes, keeps a raw copy and
 * takes the language pair and the four version numbers from it. The numbers travel as text:
 * GetFixedInfo decodes the copy again, GetFileVersionString formats the result and
 * ApplyVersionString parses it back.
 */
#include "verLib/fileVer.h"

#include "verLib/VersionBlock.h"

#include <wx/arrstr.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// errno for "the file has no version block": the file itself was readable.
#ifdef ENODATA
constexpr int kNoVersionBlock = ENODATA;
#else
constexpr int kNoVersionBlock = ENOENT;
#endif

constexpr uint32_t kFixedInfoSignature = 0xFEEF04BDu;

const char* SourceFileName()
{
    const char* name = __FILE__;
    const char* slash = std::strrchr(name, '/');
    return slash ? slash + 1 : name;
}

void LogFailure(const wxString& message, const wxString&)
{
    wxLogError("%s", message);
}

// Never null, because SetFailureReporter swaps null for LogFailure, so ReportFailure calls it
// unchecked.
wxFileVersion::FailureReporter g_failureReporter = LogFailure;

} // namespace

wxFileVersion::wxFileVersion()
    : m_lpVersionData(nullptr), m_dwLangCharset(0), m_nVersion{0, 0, 0, 0}
{
}

wxFileVersion::~wxFileVersion()
{
    Close();
}

// Leaves m_nVersion alone. Clearing the pointer makes a second call harmless, which Open and the
// destructor rely on.
void wxFileVersion::Close()
{
    delete[] m_lpVersionData;
    m_lpVersionData = nullptr;
    m_dwLangCharset = 0;
}

int32_t wxFileVersion::GetVersionNumber(int index) const
{
    wxCHECK_MSG(index >= 0 && index < 4, 0, "version number index out of range");
    return m_nVersion[index];
}

wxFileVersion::FailureReporter wxFileVersion::SetFailureReporter(FailureReporter reporter)
{
    FailureReporter old = g_failureReporter;
    g_failureReporter = reporter ? reporter : LogFailure;
    // The default is handed back as null, so a caller can restore it by passing the returned value
    // in again.
    return old == LogFailure ? nullptr : old;
}

void wxFileVersion::ReportFailure(int line, int error)
{
    // The file's own name only: where the build machine kept its sources is no one's business.
    g_failureReporter(wxString::Format(_("%s, %d\n%s\nError Code: %d"), SourceFileName(), line,
                                       wxSysErrorMsgStr(static_cast<unsigned long>(error)), error),
                      _("Error"));
}

bool wxFileVersion::Open(wxString strModuleName)
{
    if (strModuleName.IsEmpty()) {
        // Cleared so that an errno left by an earlier call is not reported; if it is still 0 after
        // the lookup, ENOENT stands in.
        errno = 0;
        strModuleName = wxStandardPaths::Get().GetExecutablePath();
        if (strModuleName.IsEmpty()) {
            ReportFailure(__LINE__, errno ? errno : ENOENT);
            return false;
        }
    }
    wxASSERT_MSG(!strModuleName.IsEmpty(), "Open needs a module name");
    wxASSERT_MSG(m_lpVersionData == 0, "Open on a wxFileVersion that is already open");
    // Going on after the assertion: the old block gives way to the new one.
    Close();

    std::vector<unsigned char> found;
    int error = 0;
    switch (verblock::ReadFileBlock(strModuleName.fn_str(), found, error)) {
    case verblock::BlockLookup::ReadError:
        ReportFailure(__LINE__, error);
        return false;
    case verblock::BlockLookup::NoBlock:
        ReportFailure(__LINE__, kNoVersionBlock);
        return false;
    case verblock::BlockLookup::Found:
        break;
    }
    const size_t blockLen = found.size();

    m_lpVersionData = new unsigned char[blockLen];
    std::memcpy(m_lpVersionData, found.data(), blockLen);
    verblock::Block block;
    // An empty translation table counts as failure too, since front() below needs an entry.
    if (!verblock::Decode(m_lpVersionData, blockLen, block) || block.translations.empty()) {
        Close();
        return false;
    }
    const verblock::Translation& first = block.translations.front();
    // The cast comes before the shift because a uint16_t would promote to signed int. Language
    // 0x0409 with code page 0x04B0 gives 0x040904B0.
    m_dwLangCharset = (static_cast<uint32_t>(first.language) << 16) | first.codePage;

    // Must follow the copy into m_lpVersionData, which GetFileVersionString reads through
    // GetFixedInfo.
    ApplyVersionString(GetFileVersionString(), m_nVersion);
    return true;
}

bool wxFileVersion::GetFixedInfo(VS_FIXEDFILEINFO* info)
{
    wxASSERT_MSG(m_lpVersionData != 0, "no version block loaded");
    if (!m_lpVersionData || !info)
        return false;
    // Open keeps only blocks that decoded, so the stated length is the real one.
    verblock::Block block;
    if (!verblock::Decode(m_lpVersionData, verblock::StatedLength(m_lpVersionData), block) ||
        block.fixed.dwSignature != kFixedInfoSignature)
        return false;
    *info = block.fixed;
    return true;
}

wxString wxFileVersion::GetFileVersionString()
{
    VS_FIXEDFILEINFO info;
    if (!GetFixedInfo(&info))
        return wxString();
    // High half first: MS 0x00010002 and LS 0x00030004 give "1,2,3,4".
    return wxString::Format("%u,%u,%u,%u", info.dwFileVersionMS >> 16,
                            info.dwFileVersionMS & 0xFFFF, info.dwFileVersionLS >> 16,
                            info.dwFileVersionLS & 0xFFFF);
}

void wxFileVersion::ApplyVersionString(const wxString& text, int32_t nVersion[4])
{
    // The '\0' turns off wxSplit's escape character, so a backslash is ordinary text. "5,x,7"
    // applied to {1,2,3,4} gives {5,2,7,4}.
    const wxArrayString parts = wxSplit(text, ',', '\0');
    for (size_t i = 0; i < parts.size() && i < 4; ++i) {
        long value = 0;
        // long can be wider than 32 bits, so the range is checked before the cast could change the
        // value.
        if (parts[i].ToLong(&value) && value >= INT32_MIN && value <= INT32_MAX)
            nVersion[i] = static_cast<int32_t>(value);
    }
}
