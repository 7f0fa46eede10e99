// The preferences file, read the way the program reads it at start-up and written back the
// way it is written at exit: the shape check first, a file with repeated keys written without
// them, then the INI library on the file. Inputs are stretched (FuzzSupport.h) so that files
// reach the line and file size limits.
#include "FuzzSupport.h"
#include "core/prefs/IniFileCheck.h"
#include "core/prefs/MorlaConfig.h"

#include <wx/fileconf.h>

#include <memory>

namespace {

// Stops the run when the INI library meets a repeated key or a stray quote in a file the check
// let through: the check and the library disagree about what a key or a value is.
class RepeatWatch : public wxLog {
protected:
    void DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) override
    {
        if (msg.Contains("first found at line") || msg.Contains("appears more than once") ||
            msg.Contains("immutable key") || msg.Contains("unexpected \"")) {
            std::fprintf(stderr, "INI library: %s\n", static_cast<const char*>(msg.utf8_str()));
            std::abort();
        }
    }
};

wxFileConfig* OpenWatched(const std::string& path)
{
    static RepeatWatch watch;
    wxLog* const old = wxLog::SetActiveTarget(&watch);
    wxLog::EnableLogging(true);
    auto* config =
        new wxFileConfig("morla", wxEmptyString, path, wxEmptyString,
                         wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_RELATIVE_PATH, wxConvAuto());
    wxLog::EnableLogging(false);
    wxLog::SetActiveTarget(old);
    return config;
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int randomStart)
{
    return fuzz::MutateStretched(data, size, maxSize, randomStart);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    const std::string& path = fuzz::ScratchFile("morla.ini");
    // Just past the file size limit is far enough.
    const std::string& content = fuzz::Stretch(data, size, INI_MAX_FILE + INI_MAX_LINE);
    // The check refuses a file past the size limit before reading it: such a file need not be
    // written to be refused.
    if (content.size() > INI_MAX_FILE)
        return 0;
    fuzz::WriteScratch(path, reinterpret_cast<const uint8_t*>(content.data()), content.size());

    IniFileCheck check = CheckIniFile(path);
    if (check.state == INI_FILE_DAMAGED)
        return 0; // kept as a copy and never parsed
    if (check.state == INI_FILE_REPAIRABLE) {
        // Written without the repeats and stray quotes, the file must pass as it is.
        if (check.repaired.size() >= content.size())
            std::abort();
        fuzz::WriteScratch(path, reinterpret_cast<const uint8_t*>(check.repaired.data()),
                           check.repaired.size());
        check = CheckIniFile(path);
    }
    if (check.state != INI_FILE_USABLE)
        std::abort();

    ResetIniPrefs();
    {
        const std::unique_ptr<wxFileConfig> watched(OpenWatched(path));
        wxFileConfig& config = *watched;
        long version = 0;
        const bool hasVersion = config.HasEntry("/PrefVersion") || config.HasGroup("/PrefVersion");
        if (!hasVersion || !config.Read("/PrefVersion", &version) || version > PREF_VERSION) {
            config.DeleteAll();
            WriteIniDefaults(config, g_iniPrefs);
        }
        ReadIniPrefs(config, g_iniPrefs);
        WriteIniPrefs(config, g_iniPrefs);
        config.Flush();
    }
    // What was written is read back to the same values.
    IniPrefs first = g_iniPrefs;
    {
        wxFileConfig again("morla", wxEmptyString, path, wxEmptyString,
                           wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_RELATIVE_PATH, wxConvAuto());
        ReadIniPrefs(again, g_iniPrefs);
    }
    for (int i = 0; i < NUM_INI_PREFS; ++i) {
        const IniPrefEntry& a = first.data[i];
        const IniPrefEntry& b = g_iniPrefs.data[i];
        if (a.eType != b.eType || a.cur.bVal != b.cur.bVal || a.cur.lVal != b.cur.lVal ||
            a.cur.wsVal != b.cur.wsVal)
            std::abort();
    }
    return 0;
}
