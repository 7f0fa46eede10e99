// The check a help book passes before the toolkit reads it: crafted books (deep contents and
// pages, zip bombs, huge entries, too many entries) are refused quickly and with a reason; a
// sound book passes.
#include "core/help/HelpBookCheck.h"
#include "support/HelpBookFixtures.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <wx/mstream.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using namespace testsupport;

bool Check(const std::string& zip, wxString& reason, const HelpBookLimits& limits = {})
{
    wxMemoryInputStream in(zip.data(), zip.size());
    return CheckHelpBookStream(in, reason, limits);
}

TEST(HelpBookCheck, MarkupDepthCountsOnlyElementsThatAreClosed)
{
    const struct {
        const char* what;
        std::string text;
        size_t elements;
        size_t lists;
    } cases[] = {
        {"plain text", "no tags at all", 0, 0},
        {"a page", kPage, 3, 0},
        {"unclosed paragraphs do not nest",
         "<body>" + std::string(5000, 'x') + Nested("<p>", "", 1000) + "</body>", 1, 0},
        {"an end tag closes the latest of its name, the ones opened after it stay open",
         "<div><b><i><b></div>", 1, 0},
        {"lists among elements", Contents(5), 2 + 5 + 1, 5},
        {"ordered lists count too", Nested("<ol>", "</ol>", 7), 7, 7},
        {"100,000 levels", Nested("<b>", "</b>", 100000), 100000, 0},
        {"tags inside comments and quotes do not count",
         "<!-- <b><b> --><a title=\"</a><b>\">x</a>", 1, 0},
        {"names in any case", "<UL><ul></UL></ul>", 2, 2},
        {"self-closing and declarations", "<!DOCTYPE html><?xml x?><br/><b/>", 0, 0},
        {"stray and truncated tags", "< b> a<b <i x=\"", 0, 0},
    };
    for (const auto& c : cases) {
        const MarkupDepth depth = MeasureMarkupDepth(c.text);
        EXPECT_EQ(depth.elements, c.elements) << c.what;
        EXPECT_EQ(depth.lists, c.lists) << c.what;
    }
}

TEST(HelpBookCheck, SoundBooksPassAndCraftedOnesAreRefusedWithTheirReason)
{
    std::string lyingPage = Zip(Book({{"index.html", std::string(4 * 1024 * 1024, ' ')}}));
    StateSize(lyingPage, "index.html", 1000);
    std::string statedHuge = Zip(Book({{"morla.hhc", Contents(3)}}));
    StateSize(statedHuge, "morla.hhc", 200u * 1024 * 1024);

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
         "\"morla.hhc\" nests its elements more than 256 levels deep"},
        {"contents under another name, as the project gives it",
         Zip(Book({{"morla.hhp", "[OPTIONS]\nContents file = sub/toc.txt\n"},
                   {"sub/toc.txt", Contents(40)}})),
         "\"sub/toc.txt\" nests its lists more than 32 levels deep"},
        {"a page with 100,000 nested tags",
         Zip(Book({{"deep.html", Nested("<b>", "</b>", 100000)}})),
         "\"deep.html\" nests its elements more than 256 levels deep"},
        {"a page larger than 1 MiB", Zip(Book({{"big.html", std::string(1024 * 1024 + 1, ' ')}})),
         "\"big.html\" expands to more than 1048576 bytes"},
        {"a page whose headers understate its size (a zip bomb)", lyingPage,
         "\"index.html\" expands to more than 1048576 bytes"},
        {"a 200 MB contents file stated in its headers", statedHuge,
         "\"morla.hhc\" expands to more than 1048576 bytes"},
        {"a name that would forge a log line",
         Zip(Book({{"x\n=== LOGGING FINISHED ===.html", std::string(1024 * 1024 + 1, ' ')}})),
         "\"x\\x0A=== LOGGING FINISHED ===.html\" expands to more than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        wxString reason;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = Check(c.zip, reason);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.what;
        if (!c.reason) {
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
    for (int i = 0; i < 2000; ++i)
        many.emplace_back("p" + std::to_string(i) + ".html", "<p>");
    wxString reason;
    EXPECT_FALSE(Check(Zip(many), reason));
    EXPECT_EQ(reason, "it has more than 2000 entries");

    // Each entry within its own limit, together too much.
    HelpBookLimits limits;
    limits.totalBytes = 64 * 1024;
    Entries heavy = Book();
    for (int i = 0; i < 3; ++i)
        heavy.emplace_back("i" + std::to_string(i) + ".png", std::string(30 * 1024, 'i'));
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
    EXPECT_TRUE(CheckHelpBookFile(dir.Write("sound.htb", {sound.begin(), sound.end()}), reason))
        << reason;

    // A 200 MB contents file stored as it is, the archive written sparse.
    const std::string huge = dir.Path("huge.htb");
    ASSERT_TRUE(WriteSparseBook(huge, "morla.hhc", 200ull * 1024 * 1024));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(CheckHelpBookFile(huge, reason));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_EQ(reason, "it is larger than 32 MiB");
    // Within a larger limit for the file, the entry's own limit still refuses it unread.
    HelpBookLimits roomy;
    roomy.bookBytes = 1ull << 30;
    EXPECT_FALSE(CheckHelpBookFile(huge, reason, roomy));
    EXPECT_EQ(reason, "\"morla.hhc\" expands to more than 1048576 bytes");

    // Not a regular file: nothing is read, nothing waits.
    const std::string fifo = dir.Path("fifo.htb");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(CheckHelpBookFile(fifo, reason));
    EXPECT_EQ(reason, "it is a FIFO, not a regular file");
    EXPECT_FALSE(CheckHelpBookFile(dir.MakeDir("dir.htb"), reason));
    EXPECT_EQ(reason, "it is a directory, not a regular file");
    EXPECT_FALSE(CheckHelpBookFile(dir.Path("missing.htb"), reason));
}

} // namespace
