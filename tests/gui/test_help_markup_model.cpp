// The help book check's model of the toolkit's HTML parser, held against the toolkit itself:
// which tags nest when left unclosed (measured by how deep the parser's stack goes in the
// help window's HTML window), how deep the levels of a contents file go in the help data, and
// that the model never counts fewer levels than the toolkit reaches.
#include "core/help/HtmlParserModel.h"
#include "support/HelpBookFixtures.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/fs_zip.h>
#include <wx/html/helpdata.h>
#include <wx/html/htmlwin.h>
#include <wx/html/winpars.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

uintptr_t g_deepest = 0;

// Notes how deep the stack is where the parser reaches <morlaprobe>.
class ProbeHandler : public wxHtmlTagHandler {
public:
    wxString GetSupportedTags() override { return "MORLAPROBE"; }
    bool HandleTag(const wxHtmlTag&) override
    {
        volatile char here = 0;
        const uintptr_t at = reinterpret_cast<uintptr_t>(&here);
        if (g_deepest == 0 || at < g_deepest)
            g_deepest = at;
        return false;
    }
};

std::string Times(const std::string& text, size_t times)
{
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// The bytes of stack the HTML window's parser uses on its way to the probe in page.
long StackTo(wxWindow* parent, const std::string& page)
{
    auto* window = new wxHtmlWindow(parent);
    window->GetParser()->AddTagHandler(new ProbeHandler);
    g_deepest = 0;
    volatile char top = 0;
    const uintptr_t base = reinterpret_cast<uintptr_t>(&top);
    window->SetPage(wxString::FromUTF8(page));
    window->Destroy();
    return g_deepest ? static_cast<long>(base - g_deepest) : -1;
}

constexpr size_t kLevels = 60;
// A level of the parser takes some hundred bytes of stack (about 460 for <b>, 1,100 for <a>).
constexpr long kLevelAtLeast = 100;
constexpr long kLevelAtMost = 4096;

class HtmlParserModelTest : public ::testing::Test {
protected:
    void SetUp() override { m_frame = new wxFrame(nullptr, wxID_ANY, "markup"); }
    void TearDown() override { m_frame->Destroy(); }

    // The stack used to reach the probe after kLevels unclosed tags, beyond what it takes
    // without them.
    long UnclosedCost(const std::string& tag, const std::string& context = std::string())
    {
        const std::string head = "<html><body>" + context;
        const long without = StackTo(m_frame, head + "x<morlaprobe>");
        const long with = StackTo(m_frame, head + Times(tag + "y", kLevels) + "x<morlaprobe>");
        EXPECT_GT(without, 0) << "the probe was not reached";
        return with - without;
    }

    wxFrame* m_frame = nullptr;
};

TEST_F(HtmlParserModelTest, TheTagsThatNestWhenUnclosedAreTheToolkitsOwn)
{
    for (const std::string& name : NestingTagNames()) {
        if (name == "OBJECT")
            continue; // the contents reader's, below
        SCOPED_TRACE(name);
        // Some handlers parse the content only with an attribute or inside a table.
        const std::string tag = name == "A"     ? "<A HREF=\"x\">"
                                : name == "DIV" ? "<DIV ALIGN=left>"
                                                : "<" + name + ">";
        const std::string context = name == "TD" || name == "TH" ? "<table><tr>" : "";
        EXPECT_GE(UnclosedCost(tag, context), kLevelAtLeast * static_cast<long>(kLevels));
    }
    for (const char* name :
         {"P", "LI",  "BR", "IMG",  "HR",   "TR",   "DT",   "DD",   "CENTER", "INS",
          "S", "VAR", "Q",  "NOBR", "BODY", "HTML", "HEAD", "META", "PARAM",  "X"}) {
        SCOPED_TRACE(name);
        EXPECT_LT(UnclosedCost(std::string("<") + name + ">", "<table><tr><td><ul><dl>"),
                  16 * static_cast<long>(kLevels));
    }
}

// For patterns that nest in different ways, the model counts at least as many levels as the
// toolkit's stack shows.
TEST_F(HtmlParserModelTest, TheModelNeverCountsFewerLevelsThanTheToolkitReaches)
{
    const std::string patterns[] = {
        Times("<b>", 40) + "<morlaprobe>",
        Times("<b>", 40) + "<morlaprobe>" + Times("</b>", 40),
        Times("<i><b>x</i>", 40) + "<morlaprobe>",
        Times("<b/>", 40) + "<morlaprobe>",
        Times("<b><i></b></i>", 40) + "<morlaprobe>",
        Times("<a title=\">\" <b>", 40) + "<morlaprobe>",
        Times("<span><!-- <b> -->", 40) + "<morlaprobe>",
    };
    const long base = StackTo(m_frame, "<morlaprobe>");
    ASSERT_GT(base, 0);
    for (const std::string& page : patterns) {
        SCOPED_TRACE(page.substr(0, 60));
        const long used = StackTo(m_frame, page) - base;
        const MarkupDepth depth = MeasureMarkupDepth(page);
        EXPECT_GE(static_cast<long>(depth.elements) * kLevelAtMost, used);
        EXPECT_GE(static_cast<long>(depth.elements), used / kLevelAtMost);
    }
}

// The help data reads a contents file with the same parser and its own handlers: a list left
// open nests as deep as the model says, in the character set the file names.
TEST_F(HtmlParserModelTest, ContentsLevelsAreTheModelsListLevels)
{
    if (!wxFileSystem::HasHandlerForPath("a.htb#zip:b"))
        wxFileSystem::AddHandler(new wxZipFSHandler);
    const std::string item = "<OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"x\">"
                             "<param name=\"Local\" value=\"i.html\"></OBJECT>";
    const std::string contents[] = {
        "<HTML><BODY>" + Times("<UL><LI>" + item, 20),
        "<HTML><BODY>" + testsupport::Nested("<UL><LI>" + item, "</UL>", 12),
        Times("<UL><LI>" + item + "</UL>", 5) + Times("<ul>", 7) + item,
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-7\">" +
            Times("+ADw-UL+AD4-", 9) +
            "+ADw-OBJECT type=+ACI-text/sitemap+ACI-+AD4-+ADw-param "
            "name=+ACI-Name+ACI- value=+ACI-x+ACI-+AD4-+ADw-/OBJECT+AD4-",
    };
    testsupport::TempDir dir;
    for (const std::string& text : contents) {
        SCOPED_TRACE(text.substr(0, 60));
        const std::string book = dir.Path("book.htb");
        {
            std::ofstream out(book, std::ios::binary | std::ios::trunc);
            out << testsupport::Zip(
                {{"b.hhp", "[OPTIONS]\nTitle=T\nContents file=toc.hhc\n"}, {"toc.hhc", text}});
        }
        wxHtmlHelpData data;
        ASSERT_TRUE(data.AddBook(wxString::FromUTF8(book)));
        int deepest = 0;
        for (size_t i = 0; i < data.GetContentsArray().size(); ++i)
            deepest = std::max(deepest, data.GetContentsArray()[i].level);
        const MarkupDepth depth = MeasureMarkupDepth(text);
        EXPECT_GE(static_cast<int>(depth.lists), deepest);
        EXPECT_GT(deepest, 4) << "the contents were read";
    }
}

} // namespace
