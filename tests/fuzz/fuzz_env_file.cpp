// The system variables file, read into the hive and enumerated through a key as the grid does:
// every name is one pam_env takes, and no line the reader leaves out spans two.
#include "FuzzSupport.h"
#include "core/sources/SystemEnvFile.h"
#include "platform/LenientUtf8.h"
#include "platform/RegHive.h"
#include "platform/RegKey.h"

#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    const std::string content(reinterpret_cast<const char*>(data), size);
    std::vector<RegHive::BadLine> bad;
    std::vector<RegValue> values = SystemEnvFile::Values(content, bad);
    for (const RegHive::BadLine& line : bad) {
        if (line.number == 0 || line.text.find('\n') != std::string::npos)
            std::abort();
    }
    for (const RegValue& value : values) {
        const std::string name = EncodeUtf8Lossless(value.name);
        if (name.empty() || name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrs"
                                                   "tuvwxyz0123456789_") != std::string::npos)
            std::abort();
    }

    RegHive& hive = RegHive::Get();
    hive.UseFixed();
    const size_t count = values.size();
    hive.SetKey(HKEY_LOCAL_MACHINE, REG_SYSTEM_ENV_KEY, std::move(values));
    RegKey key(HKEY_LOCAL_MACHINE, REG_SYSTEM_ENV_KEY);
    if (!key.Open(RegKey::Read))
        std::abort();
    size_t listed = 0;
    key.GetKeyInfo(nullptr, nullptr, &listed, nullptr);
    if (listed != count)
        std::abort();
    wxString name;
    long index = 0;
    size_t seen = 0;
    std::set<wxString> names;
    for (bool more = key.GetFirstValue(name, index); more; more = key.GetNextValue(name, index)) {
        wxString value;
        // Every name listed can be read back: no two names may collapse into one.
        if (!key.QueryValue(name, value, false))
            std::abort();
        ++seen;
        names.insert(name);
    }
    // Names that differ in any byte stay distinct variables.
    if (seen != count || names.size() != count)
        std::abort();
    key.Close();
    return 0;
}
