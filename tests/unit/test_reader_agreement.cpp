// What a context shows of a file and what provenance says of that file agree, over every home
// and root of tests/data/startup: replaying, in order, the places provenance cites in the system
// variables file gives exactly the System section, and those it cites in environment.d give
// exactly the environment.d context; every place's line is one that names its variable.
#include "core/contexts/EnvReader.h"
#include "core/sources/EnvironmentD.h"
#include "core/sources/StartupFileReader.h"
#include "platform/LenientUtf8.h"
#include "platform/RegHive.h"
#include "support/EnvTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace {

using envtest::LogCapture;
using envtest::ScopedEnv;

struct AgreementFixture {
    std::string name;
    std::string root;
    std::string home;
};

void PrintTo(const AgreementFixture& fixture, std::ostream* out)
{
    *out << fixture.name;
}

std::vector<AgreementFixture> Fixtures()
{
    namespace fs = std::filesystem;
    std::vector<AgreementFixture> fixtures;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(std::string(MORLA_TEST_DATA_DIR) + "/startup")) {
        const fs::path dir = entry.path();
        if (fs::is_directory(dir / "root") && fs::is_directory(dir / "home"))
            fixtures.push_back(
                {dir.filename().string(), (dir / "root").string(), (dir / "home").string()});
    }
    std::sort(fixtures.begin(), fixtures.end(),
              [](const AgreementFixture& a, const AgreementFixture& b) { return a.name < b.name; });
    return fixtures;
}

// Name -> value; nullopt where provenance does not know the value.
using Replayed = std::map<std::string, std::optional<std::string>>;

template <class Chosen> Replayed Replay(const StartupScan& scan, const Chosen& chosen)
{
    Replayed values;
    for (const StartupPlace& place : scan.places) {
        if (!chosen(scan.files[place.file]))
            continue;
        const std::string name = EncodeUtf8Lossless(place.name);
        switch (place.how) {
        case STARTUP_SETS:
            values[name] = place.known ? std::optional<std::string>(EncodeUtf8Lossless(place.value))
                                       : std::nullopt;
            break;
        case STARTUP_EDITS:
            // An edit of a list whose value was not known leaves the value empty.
            values[name] = place.known && !place.value.empty()
                               ? std::optional<std::string>(EncodeUtf8Lossless(place.value))
                               : std::nullopt;
            break;
        case STARTUP_UNSETS:
            values.erase(name);
            break;
        case STARTUP_EXPORTS:
            break;
        }
    }
    return values;
}

// Each place names a line of its file that holds the variable's name.
void ExpectLinesNameTheirVariables(const StartupScan& scan)
{
    for (const StartupPlace& place : scan.places) {
        const StartupFile& file = scan.files[place.file];
        std::ifstream in(EncodeUtf8Lossless(file.path), std::ios::binary);
        std::string line;
        for (unsigned number = 0; number < place.line && std::getline(in, line);)
            ++number;
        EXPECT_NE(line.find(EncodeUtf8Lossless(place.name)), std::string::npos)
            << file.shown << ":" << place.line << " for " << place.name;
    }
}

// What a context shows against what provenance replays: the same names, and the same value
// wherever provenance knows it.
void ExpectAgreement(const std::map<std::string, std::string>& shown, const Replayed& replayed)
{
    for (const auto& [name, value] : shown) {
        const auto it = replayed.find(name);
        if (it == replayed.end()) {
            ADD_FAILURE() << name << "=" << value << " is shown, but provenance cites no line";
            continue;
        }
        if (it->second) {
            EXPECT_EQ(*it->second, value) << name;
        }
    }
    for (const auto& [name, value] : replayed) {
        if (!shown.count(name))
            ADD_FAILURE() << "provenance cites a line for " << name << "=" << value.value_or("?")
                          << ", which is not shown";
    }
}

class ReaderAgreement : public ::testing::TestWithParam<AgreementFixture> {
protected:
    StartupScan Scan() const
    {
        StartupLocations locations;
        locations.root = DecodeUtf8Lossless(GetParam().root);
        locations.home = DecodeUtf8Lossless(GetParam().home);
        locations.shell = "/bin/bash";
        locations.user = "ann";
        return StartupFileReader(locations).Read();
    }
};

TEST_P(ReaderAgreement, TheSystemSectionIsWhatProvenanceCitesInTheSystemFile)
{
    const std::string file = GetParam().root + "/etc/environment";
    RegHive::Get().UseMachine();
    ScopedEnv systemFile("MORLA_SYSTEM_ENV_FILE", file);
    EnvReadOptions options;
    options.classify = false;
    LogCapture log; // the lines pam_env refuses are warned about
    const EnvSection section = ReadEnvSection(true, options);
    ASSERT_TRUE(section.opened);
    ASSERT_FALSE(section.variables.empty());
    std::map<std::string, std::string> shown;
    for (const EnvVariable& variable : section.variables)
        shown[EncodeUtf8Lossless(variable.name)] = EncodeUtf8Lossless(variable.value);

    const StartupScan scan = Scan();
    ExpectLinesNameTheirVariables(scan);
    const wxString path = DecodeUtf8Lossless(file);
    ExpectAgreement(shown, Replay(scan, [&](const StartupFile& f) { return f.path == path; }));
}

TEST_P(ReaderAgreement, TheEnvironmentDContextIsWhatProvenanceCitesInEnvironmentD)
{
    EnvironmentDOptions options;
    options.root = GetParam().root;
    options.configHome = GetParam().home + "/.config";
    options.base = {{"HOME", GetParam().home}, {"PATH", SYSTEMD_USER_MANAGER_PATH}};
    const EnvironmentDResult read = ReadEnvironmentD(options);
    std::map<std::string, std::string> shown(read.variables.begin(), read.variables.end());
    ASSERT_FALSE(shown.empty());

    const StartupScan scan = Scan();
    ExpectAgreement(shown, Replay(scan, [](const StartupFile& f) {
                        return f.status == StartupFile::READ &&
                               (f.readers & STARTUP_USER_MANAGER) != 0;
                    }));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReaderAgreement, ::testing::ValuesIn(Fixtures()),
                         [](const ::testing::TestParamInfo<AgreementFixture>& fixture) {
                             return fixture.param.name;
                         });

} // namespace
