// Test main for the tests that need no display: the toolkit's base is initialised, its GUI is not.
#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/log.h>

#include "Morla.h"

// The library's window code reaches the application object through wxGetApp(); these tests
// create no MyApp and never call it, but the linker may still pull that code in.
MyApp& wxGetApp()
{
    return *static_cast<MyApp*>(wxApp::GetInstance());
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 2;
    // Toolkit messages go to stderr, never to a message box.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    return RUN_ALL_TESTS();
}
