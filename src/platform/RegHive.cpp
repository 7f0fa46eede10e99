#include "platform/RegHive.h"

#include "platform/LenientUtf8.h"
#include "platform/SafeFileRead.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

extern char** environ;

namespace {

constexpr const char* kDefaultSystemEnvFile = "/etc/environment";

// Views, not copies: the strings of the environment a process starts with are the ones exec
// put on its stack, and nothing writes into them (setenv and putenv add strings of their own
// and only change which ones environ points to), so they last as long as the process. A copy of
// a session of 10,000 variables cost more than the rest of printing the usage.
std::vector<std::pair<std::string_view, std::string_view>> CaptureEnvironment()
{
    size_t count = 0;
    for (char** entry = environ; entry && *entry; ++entry)
        ++count;
    std::vector<std::pair<std::string_view, std::string_view>> env;
    env.reserve(count);
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        const size_t equals = text.find('=');
        if (equals == std::string_view::npos)
            continue; // not a variable
        env.emplace_back(text.substr(0, equals), text.substr(equals + 1));
    }
    return env;
}

// Taken while the program loads, before anything in the process can change the environment.
const bool s_environmentCaptured = (RegHive::StartEnvironment(), true);

bool SameKeyPath(const wxString& a, const wxString& b)
{
    return a.IsSameAs(b, false); // key paths ignore case, as in the registry
}

// Collects values by name: the first of two equal names counts, as for getenv().
class ValueList {
public:
    explicit ValueList(size_t expected)
    {
        // A value is never copied on the way (a wxString inside makes a move no cheaper).
        m_index.reserve(expected);
        m_values.reserve(expected);
    }

    // name must outlive the list (the start environment does).
    void Add(std::string_view name, std::string_view data)
    {
        const auto it = m_index.find(name);
        if (it == m_index.end()) {
            m_index.emplace(name, m_values.size());
            m_values.push_back(
                RegValue{DecodeUtf8Lossless(name.data(), name.size()), REG_SZ, std::string(data)});
        }
    }
    std::vector<RegValue> Take() { return std::move(m_values); }

private:
    std::unordered_map<std::string_view, size_t> m_index;
    std::vector<RegValue> m_values;
};

} // namespace

RegHive& RegHive::Get()
{
    static RegHive hive;
    return hive;
}

void RegHive::UseMachine()
{
    m_machine = true;
    m_fixedKeys.clear();
}

void RegHive::UseFixed()
{
    m_machine = false;
    m_fixedKeys.clear();
}

void RegHive::SetKey(RegRoot root, const wxString& keyPath, std::vector<RegValue> values)
{
    std::unordered_set<wxString, wxStringHash, wxStringEqual> names;
    bool unique = true;
    for (const RegValue& value : values)
        unique = unique && names.insert(value.name).second;
    auto shared = std::make_shared<const std::vector<RegValue>>(std::move(values));
    for (Key& key : m_fixedKeys) {
        if (key.root == root && SameKeyPath(key.path, keyPath)) {
            key.values = std::move(shared);
            key.uniqueNames = unique;
            return;
        }
    }
    m_fixedKeys.push_back(Key{root, keyPath, std::move(shared), unique});
}

bool RegHive::ReadKey(RegRoot root, const wxString& keyPath,
                      std::shared_ptr<const std::vector<RegValue>>& values, bool& uniqueNames,
                      wxString& reason, bool* reasonIsMessage) const
{
    values.reset();
    uniqueNames = true;
    if (reasonIsMessage)
        *reasonIsMessage = false;
    if (m_machine) {
        // The machine's keys keep one value per name.
        auto read = std::make_shared<std::vector<RegValue>>();
        if (!ReadMachineKey(root, keyPath, *read, reason, reasonIsMessage))
            return false;
        values = std::move(read);
        return true;
    }
    for (const Key& key : m_fixedKeys) {
        if (key.root == root && SameKeyPath(key.path, keyPath)) {
            values = key.values;
            uniqueNames = key.uniqueNames;
            return true;
        }
    }
    reason = _("the key does not exist");
    return false;
}

bool RegHive::ReadMachineKey(RegRoot root, const wxString& keyPath, std::vector<RegValue>& values,
                             wxString& reason, bool* reasonIsMessage) const
{
    if (root == HKEY_CURRENT_USER && SameKeyPath(keyPath, REG_USER_ENV_KEY)) {
        ValueList list(StartEnvironment().size());
        for (const auto& [name, value] : StartEnvironment())
            list.Add(name, value);
        values = list.Take();
        return true;
    }
    if (root == HKEY_LOCAL_MACHINE && SameKeyPath(keyPath, REG_SYSTEM_ENV_KEY)) {
        const wxString path = SystemEnvFile();
        std::string content;
        wxString why;
        if (!ReadRegularFile(path, SAFE_FILE_READ_LIMIT, content, why)) {
            reason = wxString::Format(_("The system variables file \"%s\" cannot be read: %s."),
                                      ShownText(path), why);
            if (reasonIsMessage)
                *reasonIsMessage = true;
            return false;
        }
        if (!m_systemFileReader) {
            reason = _("the system variables file has no reader");
            return false;
        }
        std::vector<BadLine> badLines;
        values = m_systemFileReader(content, badLines);
        for (const BadLine& bad : badLines) {
            wxLogWarning(_("%s, line %lu: not of the form NAME=value, ignored: %s"),
                         ShownText(path), static_cast<unsigned long>(bad.number),
                         DecodeUtf8Lenient(bad.text));
        }
        return true;
    }
    reason = _("the key does not exist");
    return false;
}

wxString RegHive::SystemEnvFile()
{
    const char* override = std::getenv("MORLA_SYSTEM_ENV_FILE");
    if (override && *override)
        return DecodeUtf8Lossless(override, std::strlen(override));
    return kDefaultSystemEnvFile;
}

const std::vector<std::pair<std::string_view, std::string_view>>& RegHive::StartEnvironment()
{
    static const std::vector<std::pair<std::string_view, std::string_view>> env =
        CaptureEnvironment();
    return env;
}
