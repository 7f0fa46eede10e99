// The memo's threads that ask the file system ahead of the classification: their answers, and
// the whole tree read with them, are those of asking one path after another.
#include "core/contexts/EnvReader.h"
#include "core/model/MemoPathProbe.h"
#include "core/report/EnvTextReport.h"
#include "platform/FileSystemProbe.h"
#include "platform/UsableProcessors.h"
#include "support/EnvTestSupport.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using envtest::ScopedFixedHive;
using envtest::TempDir;

// The real file system asked one path at a time: the memo keeps it to the reader's thread.
class SerialProbe : public PathProbe {
public:
    Type Query(const wxString& path) const override { return FileSystemProbe::Get().Query(path); }
    Details Inspect(const wxString& path) const override
    {
        return FileSystemProbe::Get().Inspect(path);
    }
    wxString Resolved(const wxString& path) const override
    {
        return FileSystemProbe::Get().Resolved(path);
    }
};

// Directories present and missing, a file, links that lead somewhere and nowhere, a directory
// nobody may enter and one everybody may write to: each object the details tell apart, many
// times over, so that every worker has work.
struct MemoFixture {
    TempDir tmp;
    std::vector<std::string> paths;

    MemoFixture()
    {
        namespace fs = std::filesystem;
        for (int i = 0; i < 100; ++i) {
            const std::string n = std::to_string(i);
            const std::string dir = tmp.MakeDir("d" + n);
            const std::string file = tmp.MakeFile("f" + n);
            fs::create_symlink(dir, tmp / ("link" + n));
            fs::create_symlink(tmp / ("gone" + n), tmp / ("dangling" + n));
            const std::string shut = tmp.MakeDir("shut" + n);
            ::chmod(shut.c_str(), 0);
            const std::string open = tmp.MakeDir("open" + n);
            ::chmod(open.c_str(), 0777);
            for (const std::string& path :
                 {dir, dir + "/", file, tmp / ("link" + n), tmp / ("dangling" + n),
                  tmp / ("gone" + n), shut, shut + "/inside", open, file + "/below"})
                paths.push_back(path);
        }
    }
};

void ExpectSameDetails(const PathProbe::Details& parallel, const PathProbe::Details& serial)
{
    EXPECT_EQ(parallel.type, serial.type);
    EXPECT_EQ(parallel.searchable, serial.searchable);
    EXPECT_EQ(parallel.writableByOthers, serial.writableByOthers);
    EXPECT_EQ(parallel.identified, serial.identified);
    EXPECT_EQ(parallel.device, serial.device);
    EXPECT_EQ(parallel.inode, serial.inode);
}

TEST(PathMemoThreads, AnswerAsTheFileSystemDoesWhateverTheOrderOfQuestions)
{
    MemoFixture fixture;
    std::vector<wxString> paths(fixture.paths.begin(), fixture.paths.end());
    // Asked twice ahead: a repeated path is asked once.
    std::vector<wxString> ahead = paths;
    ahead.insert(ahead.end(), paths.begin(), paths.end());

    // The reader asks in the prefetch order, backwards (it meets paths no worker has reached
    // yet) and about paths never handed ahead.
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "backwards" : "in order");
        MemoPathProbe memo(FileSystemProbe::Get());
        memo.Prefetch(ahead, 4);
        std::vector<wxString> asked = paths;
        if (backwards)
            std::reverse(asked.begin(), asked.end());
        asked.push_back(fixture.tmp / "never-handed-ahead");
        for (const wxString& path : asked) {
            SCOPED_TRACE(path.ToStdString());
            const PathProbe::Details serial = FileSystemProbe::Get().Inspect(path);
            ExpectSameDetails(memo.Inspect(path), serial);
            EXPECT_EQ(memo.Query(path), serial.type);
        }
        EXPECT_EQ(memo.Misses(), paths.size() + 1) << "one question per distinct path";
    }
}

TEST(PathMemoThreads, AreNotUsedWithAProbeThatIsNotSafeForThem)
{
    MemoFixture fixture;
    std::vector<wxString> paths(fixture.paths.begin(), fixture.paths.end());
    const SerialProbe serial;
    MemoPathProbe memo(serial);
    memo.Prefetch(paths, 4);
    // Nothing was asked ahead: the questions go through as they come.
    EXPECT_EQ(memo.Misses(), 0u);
    EXPECT_EQ(memo.Query(paths[0]), PathProbe::PATH_DIRECTORY);
    EXPECT_EQ(memo.Misses(), 1u);
}

// The whole tree (kinds, entries, findings with their messages) comes out as the text report
// writes it, read with the threads and read one path after another.
TEST(PathMemoThreads, ReadTheSameTreeAsOnePathAfterAnother)
{
    MemoFixture fixture;
    std::vector<RegValue> values;
    for (size_t i = 0; i < fixture.paths.size(); i += 5) {
        std::string list;
        for (size_t j = i; j < i + 5 && j < fixture.paths.size(); ++j)
            list += (list.empty() ? "" : ":") + fixture.paths[j];
        values.push_back(RegValue::Text("LIST_" + std::to_string(i), list));
        values.push_back(RegValue::Text("ONE_" + std::to_string(i), fixture.paths[i]));
    }
    values.push_back(RegValue::Text("PATH", fixture.paths[0] + ":" + fixture.paths[8]));
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.User(values);
    hive.System({RegValue::Text("PATH", fixture.paths[10] + ":" + fixture.paths[12])});

    const auto report = [&](const PathProbe& probe) {
        EnvReadOptions options = hive.Options();
        options.probe = &probe;
        options.userId = wxString("ann");
        std::ostringstream out;
        WriteEnvReport(ReadEnvTree(options), out);
        return out.str();
    };
    const std::string parallel = report(FileSystemProbe::Get());
    const std::string serial = report(SerialProbe());
    EXPECT_EQ(parallel, serial);
    // The fixture's kinds all occur: the comparison is not between two empty trees.
    for (const char* kind :
         {"path not found", "path with trailing slash", "path without trailing slash", "file"})
        EXPECT_NE(serial.find(kind), std::string::npos) << kind << "\n" << serial;
}

} // namespace

namespace {

// Under an affinity of n processors (taskset, a container's cpuset), the memo asks on n - 1
// threads, at least one and at most four, whatever the machine has; checked in a child, which
// may narrow its own affinity.
TEST(PathMemoThreads, ThreadsFollowTheProcessorsThisProcessMayUse)
{
    cpu_set_t mine;
    CPU_ZERO(&mine);
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    std::vector<size_t> allowed;
    for (size_t cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &mine))
            allowed.push_back(cpu);
    }
    for (size_t count : {size_t(1), size_t(2), size_t(3), size_t(6)}) {
        if (count > allowed.size())
            continue;
        const pid_t child = fork();
        if (child == 0) {
            cpu_set_t narrow;
            CPU_ZERO(&narrow);
            for (size_t i = 0; i < count; ++i)
                CPU_SET(allowed[i], &narrow);
            if (sched_setaffinity(0, sizeof narrow, &narrow) != 0)
                _exit(90);
            const unsigned expected =
                count <= 1 ? 1u : static_cast<unsigned>(std::min<size_t>(count - 1, 4));
            _exit(UsableProcessors() == count && MemoPathProbe::DefaultThreads() == expected ? 0
                                                                                             : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << count << " processors: status " << status;
    }
}

} // namespace
