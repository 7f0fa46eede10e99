// wxFileVersion: reads the version block of an executable file (the stand-in for the Windows
// version resource that the build writes into every executable).
#pragma once

#include "verLib/VersionInfo.h"

#include <wx/string.h>

#include <cstdint>

// Loads the version block of one module file and exposes the four numbers of its file version.
// Used on the GUI thread only; failures to find a block are reported in a message box.
class wxFileVersion {
public:
    wxFileVersion();
    ~wxFileVersion();
    wxFileVersion(const wxFileVersion&) = delete;
    wxFileVersion& operator=(const wxFileVersion&) = delete;

    // Loads the block of the named file; an empty name means the running executable. True when
    // the block and its translation table were found.
    bool Open(wxString strModuleName);

    // Copies the block's fixed file information; false without a loaded, sound block.
    bool GetFixedInfo(VS_FIXEDFILEINFO* info);

    // The file version as "major,minor,build,revision"; empty when GetFixedInfo fails.
    wxString GetFileVersionString();

    // The first translation entry: language << 16 | code page (0 when closed).
    uint32_t GetLangCharset() const { return m_dwLangCharset; }
    // Number `index` (0 major, 1 minor, 2 build, 3 revision) as Open left it.
    int32_t GetVersionNumber(int index) const;
    bool IsOpen() const { return m_lpVersionData != nullptr; }

    // Splits `text` at "," into up to four parts; each part that is a decimal integer replaces
    // the number at its position, any other part leaves that number as it was.
    static void ApplyVersionString(const wxString& text, int32_t nVersion[4]);

    // How a failure reaches the user. The library itself needs no window, so by default the
    // text is logged as an error; the program installs a message box with the caption.
    using FailureReporter = void (*)(const wxString& message, const wxString& caption);
    // Installs reporter (null: back to the default) and returns the one it replaces.
    static FailureReporter SetFailureReporter(FailureReporter reporter);

private:
    void Close();
    void ReportFailure(int line, int error);

    unsigned char* m_lpVersionData;
    uint32_t m_dwLangCharset;
    int32_t m_nVersion[4];
};
