// The images compiled into the program: found by name after registration, at their sizes,
// with their transparency, registered once per process.
#include "GuiTestSupport.h"
#include "rc/EmbeddedImageData.h"
#include "rc/EmbeddedImages.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/filesys.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/xrc/xmlres.h>

#include <memory>
#include <set>
#include <string>

namespace {

class EmbeddedImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxInitAllImageHandlers();
    }
};

struct ImageCase {
    const char* name;
    int width;
    int height;
    const char* file;
};

const ImageCase kImages[] = {
    {"Help", 16, 16, "Help.png"},
    {"Revert-16x16", 16, 16, "Revert-16x16.png"},
    {"configure", 16, 16, "configure.png"},
    {"find", 16, 15, "find.xpm"},
    {"perspective_16", 16, 16, "reset-layout_16.png"},
    {"save", 16, 15, "save.xpm"},
    {"sc_reload", 16, 16, "sc_reload.png"},
    {"sc_saveastemplate", 16, 16, "sc_saveastemplate.png"},
    {"Morlax", 48, 48, "Morlax.ico"},
};

} // namespace

TEST_F(EmbeddedImages, EachNameLoadsAtItsSize)
{
    RegisterEmbeddedImages();
    for (const ImageCase& c : kImages) {
        const wxBitmap bitmap = wxXmlResource::Get()->LoadBitmap(c.name);
        ASSERT_TRUE(bitmap.IsOk()) << c.name;
        EXPECT_EQ(bitmap.GetWidth(), c.width) << c.name;
        EXPECT_EQ(bitmap.GetHeight(), c.height) << c.name;
        // Not a blank square: every icon has more than one colour.
        const wxImage image = bitmap.ConvertToImage();
        std::set<unsigned long> colours;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                colours.insert((image.GetRed(x, y) << 16) | (image.GetGreen(x, y) << 8) |
                               image.GetBlue(x, y));
        EXPECT_GT(colours.size(), 2u) << c.name;
    }
}

TEST_F(EmbeddedImages, IconsKeepTheirTransparency)
{
    RegisterEmbeddedImages();
    // The window icon's corners are see-through (its 1-bit mask), its screen is not; the
    // XPM tools keep their "None" pixels.
    const wxImage icon = wxXmlResource::Get()->LoadBitmap("Morlax").ConvertToImage();
    ASSERT_TRUE(icon.IsOk());
    EXPECT_TRUE(icon.IsTransparent(0, 0));
    EXPECT_TRUE(icon.IsTransparent(47, 47));
    EXPECT_FALSE(icon.IsTransparent(24, 20));
    const wxImage find = wxXmlResource::Get()->LoadBitmap("find").ConvertToImage();
    ASSERT_TRUE(find.IsOk());
    EXPECT_TRUE(find.IsTransparent(15, 0));
    EXPECT_FALSE(find.IsTransparent(5, 5));
}

TEST_F(EmbeddedImages, TheEmbeddedBytesAreTheImageFiles)
{
    ASSERT_EQ(g_embeddedImageFileCount, std::size(kImages));
    for (size_t i = 0; i < g_embeddedImageFileCount; ++i) {
        const EmbeddedImageFile& file = g_embeddedImageFiles[i];
        EXPECT_STREQ(file.resourceName, kImages[i].name);
        EXPECT_STREQ(file.fileName, kImages[i].file);
        const std::string onDisk =
            guitest::ReadFile(std::string(MORLA_SOURCE_DIR) + "/src/rc/" + file.fileName);
        ASSERT_FALSE(onDisk.empty()) << file.fileName;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data), file.size), onDisk)
            << file.fileName;
    }
}

TEST_F(EmbeddedImages, RegistrationHappensOncePerProcess)
{
    RegisterEmbeddedImages();
    wxFileSystem fs;
    // The probe that tested for the memory file system is gone again.
    EXPECT_EQ(std::unique_ptr<wxFSFile>(fs.OpenFile("memory:XRC_resource/dummy_file")), nullptr);
    std::unique_ptr<wxFSFile> xrc(fs.OpenFile(EmbeddedImagesXrcUrl()));
    ASSERT_NE(xrc, nullptr);
    EXPECT_EQ(xrc->GetMimeType(), "text/xml");
    std::unique_ptr<wxFSFile> png(fs.OpenFile("memory:XRC_resource/Help.png"));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->GetMimeType(), "image/png");
    std::unique_ptr<wxFSFile> ico(fs.OpenFile("memory:XRC_resource/Morlax.ico"));
    ASSERT_NE(ico, nullptr);
    EXPECT_EQ(ico->GetMimeType(), "image/x-icon");

    // A second registration would add every memory file again, which the memory file system
    // reports as an error per file.
    bool loads = false;
    std::vector<CaptureLog::Record> records;
    {
        ScopedLogCapture capture;
        RegisterEmbeddedImages();
        loads = wxXmlResource::Get()->LoadBitmap("save").IsOk();
        wxLog::FlushActive();
        records = capture.records;
    }
    EXPECT_TRUE(records.empty()) << records.front().msg;
    EXPECT_TRUE(loads);
}
