// Helpers shared by the environment view's tests: a fixed hive for the duration of a test, a
// log that keeps what it is told, a temporary directory, an environment variable set for a
// while, and a toolkit assertion turned into a test failure.
#pragma once

#include "core/EnvReader.h"
#include "platform/RegHive.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace envtest {

// Switches the hive to fixed content; back to the machine afterwards.
class ScopedFixedHive {
public:
    explicit ScopedFixedHive(PathRules rules) : m_rules(rules) { RegHive::Get().UseFixed(); }
    ~ScopedFixedHive() { RegHive::Get().UseMachine(); }
    ScopedFixedHive(const ScopedFixedHive&) = delete;
    ScopedFixedHive& operator=(const ScopedFixedHive&) = delete;

    void User(std::vector<RegValue> values)
    {
        RegHive::Get().SetKey(HKEY_CURRENT_USER, REG_USER_ENV_KEY, std::move(values));
    }
    void System(std::vector<RegValue> values)
    {
        RegHive::Get().SetKey(HKEY_LOCAL_MACHINE, REG_SYSTEM_ENV_KEY, std::move(values));
    }

    // Reader options that classify the fixed values under the rules they are written in.
    EnvReadOptions Options() const
    {
        EnvReadOptions options;
        options.rules = m_rules;
        return options;
    }

private:
    PathRules m_rules;
};

// Collects the messages logged while it exists instead of showing them.
class LogCapture : public wxLog {
public:
    struct Message {
        wxLogLevel level;
        wxString text;
    };

    LogCapture() { m_previous = wxLog::SetActiveTarget(this); }
    ~LogCapture() override { wxLog::SetActiveTarget(m_previous); }

    const std::vector<Message>& Messages() const { return m_messages; }
    std::vector<wxString> Errors() const
    {
        std::vector<wxString> errors;
        for (const Message& m : m_messages) {
            if (m.level == wxLOG_Error)
                errors.push_back(m.text);
        }
        return errors;
    }

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override
    {
        m_messages.push_back({level, text});
    }

private:
    wxLog* m_previous = nullptr;
    std::vector<Message> m_messages;
};

// A fresh directory, removed with everything in it afterwards.
class TempDir {
public:
    TempDir()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "morla-env-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        if (made)
            m_path = made;
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    std::string MakeDir(const std::string& name) const
    {
        std::filesystem::create_directories(*this / name);
        return *this / name;
    }
    std::string MakeFile(const std::string& name, const std::string& content = "x") const
    {
        std::ofstream(*this / name, std::ios::binary) << content;
        return *this / name;
    }

private:
    std::string m_path;
};

// Sets (or unsets, with nullopt) an environment variable until the end of the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

} // namespace envtest
