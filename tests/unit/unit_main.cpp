// Test main for the tests that need no display: the toolkit's base is initialised, its GUI is
// not (the unit tests link the window-free libraries only).
#include "support/AssertHandler.h"

#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/log.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 2;
    testsupport::FailTestsOnToolkitAssertions();
    // Toolkit messages go to stderr, never to a message box.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    return RUN_ALL_TESTS();
}
