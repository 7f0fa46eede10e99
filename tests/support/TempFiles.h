// The one set of file-system helpers of the tests: a temporary directory, an environment
// variable set for a scope, a temporary home for a run of the program, whole-file reads and
// writes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

// A fresh directory, removed with everything in it afterwards (even where a test took its
// write permission away).
class TempDir {
public:
    TempDir()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "morla-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary directory");
        m_path = pattern;
    }
    ~TempDir()
    {
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (auto it = fs::recursive_directory_iterator(m_path, ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool Ok() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    std::string Path(const std::string& name) const { return m_path + "/" + name; }
    std::string operator/(const std::string& name) const { return Path(name); }

    std::string MakeDir(const std::string& name) const
    {
        std::filesystem::create_directories(Path(name));
        return Path(name);
    }
    std::string MakeFile(const std::string& name, const std::string& content = "x") const
    {
        std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << content;
        return Path(name);
    }
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) const
    {
        std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return Path(name);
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

// A temporary HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR for one test, removed afterwards.
class TempHome {
public:
    TempHome()
        : m_config(m_dir.MakeDir("config")), m_run(m_dir.MakeDir("run")),
          m_home("HOME", m_dir.Path()), m_configHome("XDG_CONFIG_HOME", m_config),
          m_runtime("XDG_RUNTIME_DIR", m_run)
    {
        std::filesystem::permissions(m_run, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
    }

    const std::string& Root() const { return m_dir.Path(); }
    std::string ConfigHome() const { return m_config; }
    std::string RuntimeDir() const { return m_run; }
    // The program's data directory under this home.
    std::string DataDir() const { return ConfigHome() + "/morla"; }

private:
    TempDir m_dir;
    std::string m_config, m_run;
    ScopedEnv m_home, m_configHome, m_runtime;
};

// A whole file; empty when it cannot be read.
inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

} // namespace testsupport
