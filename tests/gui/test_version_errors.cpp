// wxFileVersion on files it cannot use: the error box with the system's text and number.
#include "GuiTestSupport.h"
#include "support/BuildVersion.h"
#include "support/VersionFixtures.h"
#include "verLib/fileVer.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <regex>

using namespace versiontest;

namespace {

struct ErrorCase {
    const char* name;
    std::optional<Bytes> file; // none: the path does not exist
    bool directory;
    int error;
};

// The box for one failing Open: its text, and the source line it names.
struct Report {
    wxString message;
    int line = -1;
};

Report OpenAndAnswer(const std::string& path, const ErrorCase& c)
{
    Report report;
    guitest::ExpectDialog(wxID_OK, [&](wxDialog*, const guitest::SeenDialog& seen) {
        report.message = seen.message;
        EXPECT_EQ(seen.title, "Error") << c.name;
        EXPECT_TRUE(seen.style & wxOK) << c.name;
        EXPECT_TRUE(seen.style & wxCENTRE) << c.name;
    });
    wxFileVersion version;
    EXPECT_FALSE(version.Open(path)) << c.name;
    EXPECT_FALSE(version.IsOpen()) << c.name;
    EXPECT_EQ(guitest::PendingExpectedDialogs(), 0u) << c.name << ": no error box";

    // "<source file>, <line>\n<system text>\nError Code: <number>", the file named without the
    // folders it was built in.
    const std::regex format(R"(^(fileVer\.cpp), (\d+)\n([^\n]+)\nError Code: (-?\d+)$)");
    std::smatch m;
    const std::string text = report.message.ToStdString();
    EXPECT_TRUE(std::regex_match(text, m, format)) << c.name << ": " << text;
    if (m.size() == 5) {
        EXPECT_EQ(m[3].str(), std::strerror(c.error)) << c.name;
        EXPECT_EQ(std::stoi(m[4].str()), c.error) << c.name;
        report.line = std::stoi(m[2].str());
    }
    return report;
}

} // namespace

TEST(FileVersionErrors, FilesWithoutAUsableBlockShowTheSystemError)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const Bytes block = verblock::Encode(MakeBlock(0, 0, 44, 0));
    Bytes sizeLies = Concat(ProgramBody(5000), block);
    PutU32(sizeLies, sizeLies.size() - verblock::kMagicLen - 4, 0x7FFFFFFF);
    Bytes cutEnd = Concat(ProgramBody(5000), block);
    cutEnd.resize(cutEnd.size() - 3);

    const ErrorCase cases[] = {
        {"missing file", std::nullopt, false, ENOENT},
        {"a directory", std::nullopt, true, EISDIR},
        {"empty file", Bytes{}, false, ENODATA},
        {"program without a block", ProgramBody(5000), false, ENODATA},
        {"block whose size field lies", sizeLies, false, ENODATA},
        {"block cut short at the end", cutEnd, false, ENODATA},
        // The section decides, even when a block follows the file's end.
        {"program with an unfilled version section",
         Concat(MakeElf(UnfilledSection()).bytes, block), false, ENODATA},
    };
    std::optional<int> openLine, noBlockLine;
    for (const ErrorCase& c : cases) {
        const std::string path = c.file        ? dir.Write("prog", *c.file)
                                 : c.directory ? dir.Path("")
                                               : dir.Path("missing");
        const Report report = OpenAndAnswer(path, c);
        // The box names the step that failed: reading the file, or finding the block in it.
        std::optional<int>& stepLine = c.error == ENODATA ? noBlockLine : openLine;
        if (!stepLine)
            stepLine = report.line;
        EXPECT_EQ(report.line, *stepLine) << c.name;
    }
    ASSERT_TRUE(openLine && noBlockLine);
    EXPECT_NE(*openLine, *noBlockLine);
}

TEST(FileVersionErrors, TheRunningProgramOpensWithoutABox)
{
    wxFileVersion version;
    ASSERT_TRUE(version.Open(wxEmptyString));
    EXPECT_EQ(version.GetFileVersionString(), buildversion::FileVersionString());
    EXPECT_TRUE(guitest::SeenDialogs().empty());
}
