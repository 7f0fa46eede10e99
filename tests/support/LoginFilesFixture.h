// A system root and a home of startup files for one test, copied from tests/data/startup/debian
// (a Debian 12 machine's files, trimmed, with a few packages' and the user's additions), with the
// links git does not keep well made here.
#pragma once

#include "core/sources/StartupFileReader.h"
#include "support/TempFiles.h"

#include <filesystem>
#include <string>

namespace testsupport {

class LoginFiles {
public:
    LoginFiles()
    {
        namespace fs = std::filesystem;
        fs::copy(std::string(MORLA_TEST_DATA_DIR) + "/startup/debian", m_dir.Path(),
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        // systemd's own link: the user manager reads /etc/environment too.
        Link("/etc/environment", "root/usr/lib/environment.d/99-environment.conf");
        // A vendor file the administrator masks.
        Write("root/usr/lib/environment.d/20-masked.conf", "MASKED_VAR=1\n");
        Link("/dev/null", "root/etc/environment.d/20-masked.conf");
    }

    std::string Root() const { return m_dir.Path("root"); }
    std::string Home() const { return m_dir.Path("home"); }
    // A path below the fixture: "home/.bashrc", "root/etc/profile".
    std::string Path(const std::string& relative) const { return m_dir.Path(relative); }

    void Write(const std::string& relative, const std::string& content) const
    {
        std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
        WriteFile(Path(relative), content);
    }
    void Link(const std::string& target, const std::string& relative) const
    {
        std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
        std::filesystem::create_symlink(target, Path(relative));
    }
    void Remove(const std::string& relative) const { std::filesystem::remove(Path(relative)); }

    StartupLocations Locations() const
    {
        StartupLocations locations;
        locations.root = wxString::FromUTF8(Root());
        locations.home = wxString::FromUTF8(Home());
        locations.shell = "/bin/bash";
        locations.user = "ann";
        return locations;
    }

private:
    TempDir m_dir;
};

} // namespace testsupport
