// The one toolkit assertion handler of every test binary: an assertion fails the running test
// (and the program goes on, as the toolkit's non-fatal assertions intend).
#pragma once

#include <gtest/gtest.h>

#include <wx/debug.h>
#include <wx/string.h>

namespace testsupport {

inline void FailOnToolkitAssertion(const wxString& file, int line, const wxString& func,
                                   const wxString& cond, const wxString& msg)
{
    ADD_FAILURE() << "toolkit assertion " << cond << " failed in " << func << " at " << file << ":"
                  << line << ": " << msg;
}

// Installs the handler for the rest of the run.
inline void FailTestsOnToolkitAssertions()
{
    wxSetAssertHandler(FailOnToolkitAssertion);
}

} // namespace testsupport
