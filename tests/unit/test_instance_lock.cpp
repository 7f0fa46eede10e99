// The single-instance lock: held by the kernel, whatever the lock file holds.
#include "platform/InstanceLock.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

namespace {

using testsupport::TempDir;

TEST(InstanceLockTest, SecondHolderSeesTheFirstUntilItEnds)
{
    TempDir dir;
    auto first = std::make_unique<InstanceLock>();
    ASSERT_TRUE(first->Create("morla-userVaZer", dir.Path()));
    EXPECT_FALSE(first->IsAnotherRunning());
    EXPECT_TRUE(std::filesystem::exists(dir / "morla-userVaZer"));

    // A second lock on the same file (another open file description) is refused while the
    // first is held, even within one process.
    InstanceLock second;
    ASSERT_TRUE(second.Create("morla-userVaZer", dir.Path()));
    EXPECT_TRUE(second.IsAnotherRunning());

    first.reset();
    EXPECT_FALSE(std::filesystem::exists(dir / "morla-userVaZer")) << "removed at the end";
    InstanceLock third;
    ASSERT_TRUE(third.Create("morla-userVaZer", dir.Path()));
    EXPECT_FALSE(third.IsAnotherRunning());
}

TEST(InstanceLockTest, WhatALeftoverFileHoldsDoesNotMatter)
{
    // Left behind by a crash: a live process number (1 always lives), garbage, nothing, or a
    // mode nobody may open.
    const struct {
        const char* what;
        std::string content;
        mode_t mode;
    } cases[] = {
        {"pid of a live process", std::string("1\0", 2), 0600},
        {"garbage", "\xff\xfe not a number", 0600},
        {"empty", "", 0600},
        {"no permissions", "4242\n", 0000},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir.MakeFile("lock", c.content);
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        InstanceLock lock;
        ASSERT_TRUE(lock.Create("lock", dir.Path())) << c.what;
        EXPECT_FALSE(lock.IsAnotherRunning()) << c.what;
    }
}

TEST(InstanceLockTest, NoUsableLockFileIsReportedNotMistakenForAnotherInstance)
{
    TempDir dir;
    dir.MakeDir("lock-is-a-dir");
    const std::string file = dir.MakeFile("plain-file");
    const struct {
        const char* what;
        std::string name, folder;
    } cases[] = {
        {"a directory in the lock's place", "lock-is-a-dir", dir.Path()},
        {"the lock directory is a file", "lock", file},
        {"the lock directory is missing", "lock", dir / "missing"},
    };
    for (const auto& c : cases) {
        InstanceLock lock;
        EXPECT_FALSE(lock.Create(c.name, c.folder)) << c.what;
        EXPECT_FALSE(lock.IsAnotherRunning()) << c.what;
    }
}

TEST(InstanceLockTest, ALinkInTheLocksPlaceIsNotFollowed)
{
    TempDir dir;
    const std::string target = dir / "elsewhere";
    std::filesystem::create_symlink(target, dir / "lock");
    InstanceLock lock;
    ASSERT_TRUE(lock.Create("lock", dir.Path()));
    EXPECT_FALSE(lock.IsAnotherRunning());
    EXPECT_FALSE(std::filesystem::exists(target)) << "a file was created through the link";
}

} // namespace
