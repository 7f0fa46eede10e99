// Helpers of the environment view's tests: a fixed hive for the duration of a test, and the
// shared log capture and file-system helpers under the names these tests use.
#pragma once

#include "core/contexts/EnvReader.h"
#include "platform/RegHive.h"
#include "support/LogCapture.h"
#include "support/TempFiles.h"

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

// The shared helpers, under the names the environment tests use.
using LogCapture = testsupport::ScopedLogCapture;
using testsupport::ScopedEnv;
using testsupport::TempDir;

} // namespace envtest
