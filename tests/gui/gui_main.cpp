// Test main for the GUI tests: GoogleTest first (listing the tests needs no display), then the
// toolkit with the real application object, an assertion handler that fails the test, a
// stderr log target and a dialog hook that fails the test on any modal dialog it was not told of.
#include "GuiTestSupport.h"
#include "gui/app/Morla.h"
#include "support/AssertHandler.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

wxIMPLEMENT_APP_NO_MAIN(MyApp);

namespace guitest {
void InstallDialogHook();
}

namespace {

class ResetDialogsListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { guitest::ResetDialogs(); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        EXPECT_EQ(guitest::PendingExpectedDialogs(), 0u) << "an announced dialog never appeared";
    }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery runs at build time, without a display.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    wxApp::SetInstance(new MyApp);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "cannot start the toolkit (no display?)\n");
        return 2;
    }
    testsupport::FailTestsOnToolkitAssertions();
    delete wxLog::SetActiveTarget(new wxLogStderr);
    guitest::InstallDialogHook();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetDialogsListener);

    const int result = RUN_ALL_TESTS();

    // Whatever a test left open goes before the toolkit is torn down.
    for (wxWindow* w : wxTopLevelWindows)
        w->Destroy();
    if (wxTheApp)
        wxTheApp->ProcessPendingEvents();
    delete wxLog::SetActiveTarget(nullptr);
    wxEntryCleanup();
    return result;
}
