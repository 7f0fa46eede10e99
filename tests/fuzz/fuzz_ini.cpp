// The preferences file, read the way the program reads it at start-up and written back the
// way it is written at exit: the shape check first, then the INI library on the file.
#include "FuzzSupport.h"
#include "core/IniFileCheck.h"
#include "core/MorlaConfig.h"

#include <wx/fileconf.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    const std::string& path = fuzz::ScratchFile("morla.ini");
    fuzz::WriteScratch(path, data, size);

    const IniFileCheck check = CheckIniFile(path);
    if (check.state == INI_FILE_DAMAGED)
        return 0; // kept as a copy and never parsed
    if (check.state != INI_FILE_USABLE)
        std::abort();

    ResetIniPrefs();
    {
        wxFileConfig config("morla", wxEmptyString, path, wxEmptyString,
                            wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_RELATIVE_PATH, wxConvAuto());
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
