// wxFilterLog: which records reach the previous target, and how the filter hands back control.
#include "core/app/wxFilterLog.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <memory>
#include <vector>

namespace {

// Drives the filter between hand-made or toolkit records and a capturing target that stands for
// the previous one. The filter remembers the target that is active when it is constructed, so each
// test installs its capture first and builds the filter afterwards. Records whose whole text
// matches a mask vanish; the others arrive there unchanged, whichever target is active by then.
// Destroying the filter makes the remembered target active again, even if that was none.
wxArrayString Masks(std::initializer_list<const char*> masks)
{
    wxArrayString result;
    for (const char* m : masks)
        result.Add(m);
    return result;
}

// Line and time are fixed so that a forwarded record can be compared with the original field by
// field.
wxLogRecordInfo Info(int line)
{
    wxLogRecordInfo info("x.cpp", line, "f", nullptr);
    info.timestampMS = 1615039509000;
    return info;
}

TEST(WxFilterLog, WholeTextCaseSensitiveMatch)
{
    struct Case {
        const char* msg;
        bool passes;
    };
    // A mask has to cover the whole message, so only the stars at both ends let it match inside a
    // longer text. "incorrect sRGB" passes because it lacks " profile".
    const Case cases[] = {
        {"iCCP: known incorrect sRGB profile", false},
        {"incorrect sRGB profile", false},
        {"libpng warning: iCCP: known incorrect sRGB profile (twice)", false},
        {"incorrect srgb profile", true},
        {"iCCP: known INCORRECT sRGB profile", true},
        {"incorrect sRGB", true},
        {"cannot read the file", true},
        {"", true},
        {"warn1", false}, // second mask: "?" is exactly one character
        {"warn12", true},
        {"warn", true},
    };
    CaptureLog previous;
    ActiveTargetScope scope(&previous);
    wxFilterLog filter(Masks({"*incorrect sRGB profile*", "warn?"}));

    for (const Case& c : cases) {
        // Cleared for each case, so the count afterwards is 1 or 0 for that message alone.
        previous.records.clear();
        filter.LogRecord(wxLOG_Warning, c.msg, Info(7));
        ASSERT_EQ(previous.records.size(), c.passes ? 1u : 0u) << c.msg;
        if (c.passes) {
            EXPECT_EQ(previous.records[0].level, wxLOG_Warning);
            EXPECT_EQ(previous.records[0].msg, c.msg);
            EXPECT_EQ(previous.records[0].line, 7);
            EXPECT_EQ(previous.records[0].timestampMS, 1615039509000);
        }
    }
}

TEST(WxFilterLog, NoMasksPassesEverything)
{
    CaptureLog previous;
    ActiveTargetScope scope(&previous);
    // The braces matter: with round brackets this line would declare a function instead of an
    // object.
    wxFilterLog filter{wxArrayString()};
    filter.LogRecord(wxLOG_Error, "iCCP: known incorrect sRGB profile", Info(1));
    filter.LogRecord(wxLOG_Status, "", Info(2));
    EXPECT_EQ(previous.records.size(), 2u);
}

TEST(WxFilterLog, ForwardsToTheTargetActiveAtConstruction)
{
    CaptureLog previous, later;
    ActiveTargetScope scope(&previous);
    wxFilterLog filter(Masks({"*incorrect sRGB profile*"}));
    wxLog::SetActiveTarget(&later);

    // Replacing the active target flushed `previous` once already.
    const int flushesBefore = previous.flushes;
    filter.LogRecord(wxLOG_Message, "hello", Info(1));
    filter.Flush();
    EXPECT_EQ(previous.records.size(), 1u);
    EXPECT_EQ(previous.flushes, flushesBefore + 1);
    EXPECT_TRUE(later.records.empty());
    EXPECT_EQ(later.flushes, 0);
}

TEST(WxFilterLog, WithoutPreviousTargetRecordsAreDropped)
{
    CaptureLog active;
    ActiveTargetScope scope(nullptr);
    // Otherwise asking for the active target while there is none makes a default one.
    wxLog::DontCreateOnDemand();
    {
        wxFilterLog filter(Masks({"*incorrect sRGB profile*"}));
        // Installed only after the filter was built, this target would reveal records sent to
        // whatever is active now instead of being dropped.
        wxLog::SetActiveTarget(&active);
        filter.LogRecord(wxLOG_Error, "nobody hears this", Info(1));
        filter.Flush();
        EXPECT_TRUE(active.records.empty());
    }
    // The destructor has put back "no target" in place of `active`. This query gives null only
    // because creation on demand was switched off above.
    EXPECT_EQ(wxLog::GetActiveTarget(), nullptr);
}

TEST(WxFilterLog, ActiveFilterDropsToolkitRecordsAndRestoresPreviousOnDestruction)
{
    auto* previous = new CaptureLog; // not owned by the filter: deleted here
    std::unique_ptr<CaptureLog> owner(previous);
    // Declared after `owner`, so it ends first, and the capture is deleted only once the scope is
    // over.
    ActiveTargetScope scope(previous);

    auto* filter = new wxFilterLog(Masks({"*incorrect sRGB profile*"}));
    wxLog::SetActiveTarget(filter);
    wxLogWarning("iCCP: known incorrect sRGB profile");
    // The mask is applied to the finished text, "... profile for a.png", whose tail is covered by
    // the closing star.
    wxLogWarning("iCCP: known incorrect sRGB profile for %s", "a.png");
    wxLogWarning("iCCP: cHRM chunk does not match sRGB");
    wxLog::FlushActive();
    // Deleted while it is still the active target, so the destructor has to install the previous
    // one or the toolkit would keep a dangling pointer.
    delete filter;

    EXPECT_EQ(wxLog::GetActiveTarget(), previous);
    ASSERT_EQ(previous->records.size(), 1u);
    EXPECT_EQ(previous->records[0].msg, "iCCP: cHRM chunk does not match sRGB");
    // Only a lower bound, because swapping targets flushes as well as the explicit call.
    EXPECT_GE(previous->flushes, 1);
    // Still alive and active: a later record reaches it.
    wxLogWarning("after the filter");
    EXPECT_EQ(previous->records.size(), 2u);
}

} // namespace
