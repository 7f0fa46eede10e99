// RegHive: the process-wide store of typed values behind RegKey.
#pragma once

#include "platform/RegTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// By default the hive reads the machine each time a key is opened, so that a reload shows
// changes: HKEY_CURRENT_USER\Environment is the environment the process started with, in its
// order; the system key is the file /etc/environment (or the file that the variable
// MORLA_SYSTEM_ENV_FILE names), read only when it is a regular file of at most 1 MiB. Tests switch
// it to fixed content of any types instead.
class RegHive {
public:
    static RegHive& Get();

    // Back to reading the machine.
    void UseMachine();
    // Fixed content; starts without any key.
    void UseFixed();
    // Adds or replaces a key of the fixed content.
    void SetKey(RegRoot root, const wxString& keyPath, std::vector<RegValue> values);
    bool IsMachine() const { return m_machine; }

    // The values of a key in stored order, shared rather than copied (fixed content is never
    // changed in place: SetKey replaces it), and whether no two of them share a name; false,
    // with the reason in words, when the key does not exist or its source cannot be read. When
    // the source is a file (the system key on the machine), reason is a whole message about
    // the file, in the file's words rather than the key's, and *reasonIsMessage is set.
    bool ReadKey(RegRoot root, const wxString& keyPath,
                 std::shared_ptr<const std::vector<RegValue>>& values, bool& uniqueNames,
                 wxString& reason, bool* reasonIsMessage = nullptr) const;

    // The file the system key is read from.
    static wxString SystemEnvFile();

    // A line of the system file that its reader leaves out (warned about when the key opens).
    struct BadLine {
        size_t number;
        std::string text;
    };
    // Turns the system file's bytes into the key's values, in their order, and the lines left
    // out. The syntax is pam_env's, read by the program's one reader of that file (which lives
    // in the library above this one and sets itself here), so that the System section shows
    // what provenance cites.
    using FileReader = std::vector<RegValue> (*)(const std::string& content,
                                                 std::vector<BadLine>& badLines);
    void SetSystemFileReader(FileReader reader) { m_systemFileReader = reader; }

    // The environment the process started with: (name, value) in its order, bytes as given,
    // viewed in place (they last as long as the process).
    static const std::vector<std::pair<std::string_view, std::string_view>>& StartEnvironment();

private:
    RegHive() = default;

    struct Key {
        RegRoot root;
        wxString path;
        std::shared_ptr<const std::vector<RegValue>> values;
        bool uniqueNames;
    };

    bool ReadMachineKey(RegRoot root, const wxString& keyPath, std::vector<RegValue>& values,
                        wxString& reason, bool* reasonIsMessage) const;

    bool m_machine = true;
    FileReader m_systemFileReader = nullptr;
    std::vector<Key> m_fixedKeys;
};
