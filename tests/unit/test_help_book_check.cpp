// The check a help book passes before the toolkit reads it: crafted books (deep contents and
// pages, zip bombs, huge entries, too many entries) are refused quickly and with a reason; a
// sound book passes.
#include "core/help/HelpBookCheck.h"
#include "support/HelpBookFixtures.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <wx/mstream.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using namespace testsupport;

// Tries the help book checks on markup, project files and archives built by the tests.
// MeasureMarkupDepth() and ReadHelpProjectFiles() are tested alone first, then whole archives
// through Check(), which hands the bytes to CheckHelpBookStream(), and last files on disk through
// CheckHelpBookFile(). Refusals are mostly compared with the exact reason, so new wording or
// another default limit in the checker needs a change here too. Time bounds around several calls
// make sure that refusing a book costs little, however much its contents would expand to or take
// to parse.
bool Check(const std::string& zip, wxString& reason, const HelpBookLimits& limits = {})
{
    // The stream reads straight from the string's buffer without owning it, so zip has to outlive
    // it, as it does here.
    wxMemoryInputStream in(zip.data(), zip.size());
    return CheckHelpBookStream(in, reason, limits);
}

std::string Times(const std::string& text, size_t times)
{
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// The levels the toolkit's parser goes through: a tag counts one level while it is handled;
// its content is parsed one level deeper when its end tag follows, and also without one when
// its handler parses it anyway (then up to the end of its parent).
TEST(HelpBookCheck, MarkupDepthCountsTheLevelsOfTheToolkitsParser)
{
    // Both counts are the deepest level reached, not the number of tags. Contents(5) gives 9:
    // html, body, five lists, an object and a param. In the row of 300 siblings, the <i> of repeat
    // n sits at level n and its unclosed <b> at n + 1, which makes 301. Seventy open lists and the
    // last item make 71, as the unclosed HTML and BODY add no level. The text with NULs is built
    // with its length, since a string made from the bare literal would end at the first one.
    const struct {
        const char* what;
        std::string text;
        size_t elements;
        size_t lists;
    } cases[] = {
        {"plain text", "no tags at all", 0, 0},
        {"a page", kPage, 3, 0},
        {"unclosed paragraphs do not nest",
         "<body>" + std::string(5000, 'x') + Nested("<p>", "", 1000) + "</body>", 2, 0},
        {"unclosed bold nests to the end of its parent", "<div><b><i><b></div>", 4, 0},
        {"100,000 unclosed <b>", Times("<b>", 100000), 100000, 0},
        {"an end tag pairs with the latest of its name, wherever it is", "<b><i></b></i><p>", 2, 0},
        {"after an unclosed tag the next sibling goes one level deeper", Times("<i><b>x</i>", 300),
         301, 0},
        {"lists among elements: html, body, five lists, an object and its params", Contents(5), 9,
         5},
        {"never-closed lists (and their last item)", "<HTML><BODY>" + Times("<UL><LI>item", 70), 71,
         70},
        {"ordered lists count too", Nested("<ol>", "</ol>", 7), 7, 7},
        {"100,000 levels", Nested("<b>", "</b>", 100000), 100000, 0},
        {"tags inside comments and quoted values are no tags",
         "<!-- <b><b> --><a title=\"</a><b>\">x</a>", 1, 0},
        {"names in any case", "<UL><ul></UL></ul>", 2, 2},
        {"<b/> is a <b> left open", "<!DOCTYPE html><?xml x?><br/>" + Times("<b/>", 50), 50, 0},
        {"stray and truncated tags", "< b> a<b <i x=\"", 1, 0},
        {"a table's unclosed cells", "<table><tr>" + Times("<td>x", 20) + "</table>", 21, 0},
        {"the content of a script is no markup", "<script>" + Times("<b>", 50) + "</script>", 1, 0},
        {"a NUL is a character like any other", std::string("<ul>\0<ul>\0<ul>", 14), 3, 3},
        {"a page in UTF-7, as its meta tag says",
         "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-7\">"
         "</head><body>" +
             Times("+ADw-UL+AD4-", 40) + "</body></html>",
         42, 40},
        {"the set named through a character reference",
         "<meta http-equiv=Content-Type content=\"text/html&#59; charset=utf-7\">" +
             Times("+ADw-b+AD4-", 30),
         30, 0},
    };
    for (const auto& c : cases) {
        // The highest possible work limit keeps the measuring from stopping early: 100,000 nested
        // pairs cost far more work than the default allows, and the depth would then be
        // incomplete.
        const MarkupDepth depth = MeasureMarkupDepth(c.text, ULLONG_MAX);
        EXPECT_EQ(depth.elements, c.elements) << c.what;
        EXPECT_EQ(depth.lists, c.lists) << c.what;
    }
}

// What makes the toolkit's parser slow, counted: end tags that look far back for a partner,
// unclosed scripts scanned to the end, <title> content copied, <pre> content parsed again, and
// unclosed <pre> tags, for which the work doubles with each.
TEST(HelpBookCheck, MarkupWorkCountsWhatTheToolkitDoesMoreThanOnce)
{
    // Ordinary pages have to stay far below the limit, or sound books would be refused.
    EXPECT_LT(MeasureMarkupDepth(kPage).work, 100u);
    EXPECT_LT(MeasureMarkupDepth(Contents(30)).work, 10000u);
    // Each end tag looks back over all those before it, so n of them cost about n * n / 2 steps,
    // here 200 million.
    EXPECT_GE(MeasureMarkupDepth(Times("</b>", 20000), ULLONG_MAX).work, 20000ull * 20000 / 2);
    // Each unclosed <script> is scanned to the end of the text. The tag has 8 characters, so the
    // sum is about 8 * n * n / 2, or 1.6 billion; the million taken off leaves room for how the
    // ends are counted. The ull suffix matters, as 3.2 billion does not fit a 32-bit int.
    EXPECT_GE(MeasureMarkupDepth(Times("<script>", 20000), ULLONG_MAX).work,
              20000ull * 20000 * 8 / 2 - 1000000);
    // The same sum with the 7 characters of <title>, whose content is copied at each level: about
    // 1.4 billion.
    EXPECT_GE(MeasureMarkupDepth("<body>" + Times("<title>", 20000) + "</body>", ULLONG_MAX).work,
              20000ull * 20000 * 7 / 2 - 1000000);
    // Only a <pre> without its end tag is counted; three nested but closed ones give 0.
    EXPECT_EQ(MeasureMarkupDepth(Times("<pre>x", 3)).unclosedPre, 3u);
    EXPECT_EQ(MeasureMarkupDepth(Nested("<pre>", "</pre>", 3)).unclosedPre, 0u);
    // Measuring stops at the limit, whatever the text.
    const auto start = std::chrono::steady_clock::now();
    // 130,000 tags of 8 characters are 1,040,000 bytes, just within the 1,048,576 a page may
    // expand to, so size alone would not stop such a page. Scanned in full it would cost about 68
    // billion steps. A result above the limit is how the caller learns that the measuring was cut
    // short.
    EXPECT_GT(MeasureMarkupDepth(Times("<script>", 130000)).work, MARKUP_WORK_LIMIT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// The project file read as the toolkit reads it.
TEST(HelpBookCheck, ProjectFilesAreReadAsTheToolkitReadsThem)
{
    // An empty string means that the project names no such file. Lines are cut into pieces of 299
    // characters: after 299 x the key starts a piece of its own and is found, while after 298 the
    // first piece also takes the "C" and leaves "ontents file=", which is no key. A lone \r ends a
    // line just as \n does.
    const struct {
        const char* what;
        std::string project;
        const char* contents;
        const char* index;
    } cases[] = {
        {"the usual", kProject, "morla.hhc", "morla.hhk"},
        {"bytes that are not UTF-8 hide nothing",
         "[OPTIONS]\nTitle=Caf\xe9 \xff\xfe\nContents file=toc.dat\n", "toc.dat", ""},
        {"a NUL ends the file", std::string("Title=x\n\0Contents file=toc.hhc\n", 32), "", ""},
        {"the key in any case, the last one counting",
         "CONTENTS FILE=a.hhc\r\ncontents file=b.hhc\rINDEX FILE=i.hhk", "b.hhc", "i.hhk"},
        {"blanks around = make no key", "Contents file = toc.hhc\n Index file=i.hhk\n", "", ""},
        {"the value as written, blanks included", "Contents file=toc.hhc \n", "toc.hhc ", ""},
        {"a line of more than 299 characters goes on as the next",
         std::string(299, 'x') + "Contents file=long.hhc\n", "long.hhc", ""},
        {"... but not one of 298", std::string(298, 'x') + "Contents file=long.hhc\n", "", ""},
        {"&, < and > are written as references", "Contents file=a&b<c>.hhc\n",
         "a&amp;b&lt;c&gt;.hhc", ""},
    };
    for (const auto& c : cases) {
        const HelpProjectFiles files = ReadHelpProjectFiles(c.project);
        EXPECT_EQ(files.contents.utf8_string(), c.contents) << c.what;
        EXPECT_EQ(files.index.utf8_string(), c.index) << c.what;
    }
}

TEST(HelpBookCheck, SoundBooksPassAndCraftedOnesAreRefusedWithTheirReason)
{
    // Both archives are altered after they are packed, so that the stated size and the real one
    // disagree. The page really holds 4 MiB but states 1000 bytes, so only counting what comes out
    // of it can catch it. The contents file is small but states 200 MiB, and that statement alone
    // is enough to refuse it.
    std::string lyingPage = Zip(Book({{"index.html", std::string(4 * 1024 * 1024, ' ')}}));
    StateSize(lyingPage, "index.html", 1000);
    std::string statedHuge = Zip(Book({{"morla.hhc", Contents(3)}}));
    StateSize(statedHuge, "morla.hhc", 200u * 1024 * 1024);

    // The limits are tried from both sides: lists 31 levels deep pass and 33 do not, elements 200
    // deep pass and 300 do not. Where a text breaks both the work and the depth limit, as 100,000
    // nested pairs do, the reason names the work; 100,000 unclosed <b> have no end tags that look
    // back, and are refused for their depth. In the last row the line break in the entry's name
    // comes out as \x0A, which keeps the reason on one line.
    const struct {
        const char* what;
        std::string zip;
        const char* reason; // nullptr: the book passes
    } cases[] = {
        {"a sound book", Zip(Book()), nullptr},
        {"contents 31 levels deep", Zip(Book({{"morla.hhc", Contents(31)}})), nullptr},
        {"a page nested 200 levels", Zip(Book({{"index.html", Nested("<b>", "</b>", 200)}})),
         nullptr},
        {"not a zip archive", "this is not a zip archive", "it is not a zip archive"},
        {"an empty file", "", "it is not a zip archive"},
        {"no project file", Zip({{"index.html", kPage}}), "it holds no help project (.hhp file)"},
        {"contents nested 64 levels", Zip(Book({{"morla.hhc", Contents(64)}})),
         "\"morla.hhc\" nests its lists more than 32 levels deep"},
        {"an index nested 33 levels", Zip(Book({{"morla.hhk", Contents(33)}})),
         "\"morla.hhk\" nests its lists more than 32 levels deep"},
        {"contents nested 100,000 levels",
         Zip(Book({{"morla.hhc", "<HTML><BODY>" + Nested("<UL>", "</UL>", 100000)}})),
         "\"morla.hhc\" would take the help window too long to read"},
        {"contents under another name, as the project gives it",
         Zip(Book({{"morla.hhp", "[OPTIONS]\nContents file = sub/toc.txt\n"},
                   {"sub/toc.txt", Contents(40)}})),
         "\"sub/toc.txt\" nests its lists more than 32 levels deep"},
        {"a page with 100,000 nested tags (each end tag looks back past all the others)",
         Zip(Book({{"deep.html", Nested("<b>", "</b>", 100000)}})),
         "\"deep.html\" would take the help window too long to read"},
        {"a page with 2,000 nested tags", Zip(Book({{"deep.html", Nested("<b>", "</b>", 2000)}})),
         "\"deep.html\" nests its elements more than 256 levels deep"},
        {"a page larger than 1 MiB", Zip(Book({{"big.html", std::string(1024 * 1024 + 1, ' ')}})),
         "\"big.html\" expands to more than 1048576 bytes"},
        {"a page whose headers understate its size (a zip bomb)", lyingPage,
         "\"index.html\" expands to more than 1048576 bytes"},
        {"a 200 MB contents file stated in its headers", statedHuge,
         "\"morla.hhc\" expands to more than 1048576 bytes"},
        {"a project that is not UTF-8 names its contents",
         Zip(Book({{"morla.hhp", "[OPTIONS]\nTitle=Caf\xe9\nContents file=toc.dat\n"},
                   {"toc.dat", "<HTML><BODY>" + Times("<UL><LI>x", 70)}})),
         "\"toc.dat\" nests its lists more than 32 levels deep"},
        {"contents with 70 never-closed lists",
         Zip(Book({{"morla.hhc", "<HTML><BODY>" + Times("<UL>\n" + std::string(kItem), 70)}})),
         "\"morla.hhc\" nests its lists more than 32 levels deep"},
        {"a page of 100,000 unclosed <b>", Zip(Book({{"index.html", Times("<b>", 100000)}})),
         "\"index.html\" nests its elements more than 256 levels deep"},
        {"siblings each ending in an unclosed tag",
         Zip(Book({{"index.html", Times("<i><b>x</i>", 300)}})),
         "\"index.html\" nests its elements more than 256 levels deep"},
        {"a page in UTF-7 nesting 300 levels",
         Zip(Book({{"index.html", "<meta http-equiv=\"Content-Type\" content=\"text/html; "
                                  "charset=utf-7\">" +
                                      Times("+ADw-b+AD4-", 300)}})),
         "\"index.html\" nests its elements more than 256 levels deep"},
        {"contents named outside the book",
         Zip(Book({{"morla.hhp", "Contents file=file:/etc/passwd\n"}})),
         "\"morla.hhp\" names a contents or index file outside the book, \"file:/etc/passwd\""},
        {"an index named up and out of the book",
         Zip(Book({{"morla.hhp", "Index file=../../x.hhk\n"}})),
         "\"morla.hhp\" names a contents or index file outside the book, \"../../x.hhk\""},
        {"contents the book does not hold",
         Zip(Book({{"morla.hhp", "Contents file=missing.hhc\n"}})),
         "\"morla.hhp\" names a contents or index file that the book does not hold, "
         "\"missing.hhc\""},
        {"contents in a folder, named with a backslash and a way back",
         Zip(Book({{"morla.hhp", "Contents file=sub\\..\\sub/toc.hhc\n"},
                   {"sub/toc.hhc", Contents(2)}})),
         nullptr},
        {"a saved contents list the help data would trust",
         Zip(Book({{"morla.hhp.cached", std::string(40, '\0')}})),
         "it holds \"morla.hhp.cached\", a saved contents list that the help window would "
         "trust"},
        {"an unclosed <pre>", Zip(Book({{"index.html", "<body><pre>x<b>y</b></body>"}})),
         "\"index.html\" leaves a <pre> element unclosed, which the help window would read "
         "again for every one"},
        {"end tags that look far back for a partner",
         Zip(Book({{"index.html", Times("</b>", 20000)}})),
         "\"index.html\" would take the help window too long to read"},
        {"a name that would forge a log line",
         Zip(Book({{"x\n=== LOGGING FINISHED ===.html", std::string(1024 * 1024 + 1, ' ')}})),
         "\"x\\x0A=== LOGGING FINISHED ===.html\" expands to more than 1048576 bytes"},
    };
    // The archives were all packed when the table was built, so the time taken below is that of
    // the check alone.
    for (const auto& c : cases) {
        wxString reason;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = Check(c.zip, reason);
        // One second is the bound for sound books as well as for refused ones.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.what;
        if (!c.reason) {
            // For a sound book the reason is only printed, to show why it was refused if it was.
            EXPECT_TRUE(ok) << c.what << ": " << reason;
        } else {
            EXPECT_FALSE(ok) << c.what;
            EXPECT_EQ(reason.utf8_string(), c.reason) << c.what;
        }
    }
}

TEST(HelpBookCheck, EntryCountAndTotalSizeAreBounded)
{
    Entries many = Book();
    // The sound book already has entries of its own, so 2000 more put the total over the limit,
    // although each page is tiny.
    for (int i = 0; i < 2000; ++i)
        many.emplace_back("p" + std::to_string(i) + ".html", "<p>");
    wxString reason;
    EXPECT_FALSE(Check(Zip(many), reason));
    EXPECT_EQ(reason, "it has more than 2000 entries");

    // Each entry within its own limit, together too much.
    HelpBookLimits limits;
    // Three images of 30 KiB make 92,160 bytes, over the 65,536 allowed here, while two would
    // still fit by themselves. Images are not parsed as markup, yet they count towards the total.
    limits.totalBytes = 64 * 1024;
    Entries heavy = Book();
    for (int i = 0; i < 3; ++i)
        heavy.emplace_back("i" + std::to_string(i) + ".png", std::string(30 * 1024, 'i'));
    // reason still holds the text of the refusal above, so the comparison that follows also shows
    // that a new refusal replaces it.
    EXPECT_FALSE(Check(Zip(heavy), reason, limits));
    EXPECT_EQ(reason, "its entries expand to more than 65536 bytes in all");
    // The same book passes under the usual limits.
    EXPECT_TRUE(Check(Zip(heavy), reason)) << reason;
}

TEST(HelpBookCheck, TheFileItselfIsRefusedBeforeItIsRead)
{
    TempDir dir;
    wxString reason;
    // A sound book on disk passes.
    const std::string sound = Zip(Book());
    // The bytes are passed as a range, because an archive may contain NULs at which a C string
    // would end.
    EXPECT_TRUE(CheckHelpBookFile(dir.Write("sound.htb", {sound.begin(), sound.end()}), reason))
        << reason;

    // A 200 MB contents file stored as it is, the archive written sparse.
    const std::string huge = dir.Path("huge.htb");
    // The rest of the test needs this file, so a failure to write it ends the test here.
    ASSERT_TRUE(WriteSparseBook(huge, "morla.hhc", 200ull * 1024 * 1024));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(CheckHelpBookFile(huge, reason));
    // The short bound holds only if the file's size is looked at before its contents are read.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_EQ(reason, "it is larger than 32 MiB");
    // Within a larger limit for the file, the entry's own limit still refuses it unread.
    HelpBookLimits roomy;
    // 1 GiB lets the 200 MiB file past the first limit, so that the limit for a single entry is
    // what refuses it.
    roomy.bookBytes = 1ull << 30;
    EXPECT_FALSE(CheckHelpBookFile(huge, reason, roomy));
    EXPECT_EQ(reason, "\"morla.hhc\" expands to more than 1048576 bytes");

    // Not a regular file: nothing is read, nothing waits.
    const std::string fifo = dir.Path("fifo.htb");
    // Opening a FIFO for reading normally waits for a writer, and there is none here: a check that
    // simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(CheckHelpBookFile(fifo, reason));
    EXPECT_EQ(reason, "it is a FIFO, not a regular file");
    EXPECT_FALSE(CheckHelpBookFile(dir.MakeDir("dir.htb"), reason));
    EXPECT_EQ(reason, "it is a directory, not a regular file");
    // Only the refusal is checked for a missing file; the wording of its reason is left open.
    EXPECT_FALSE(CheckHelpBookFile(dir.Path("missing.htb"), reason));
}

} // namespace
