// The images compiled into the program: found by name after registration, at their sizes,
// with their transparency, registered once per process.
#include "GuiTestSupport.h"
#include "gui/rc/EmbeddedImageData.h"
#include "gui/rc/EmbeddedImages.h"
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
    bool icon; // declared as a wxIcon, loaded with LoadIcon
};

const ImageCase kImages[] = {
    {"Help", 16, 16, "Help.png", false},
    {"Revert-16x16", 16, 16, "Revert-16x16.png", false},
    {"configure", 16, 16, "configure.png", false},
    {"find", 16, 15, "find.xpm", false},
    {"perspective_16", 16, 16, "reset-layout_16.png", false},
    {"save", 16, 15, "save.xpm", false},
    {"sc_reload", 16, 16, "sc_reload.png", false},
    {"sc_saveastemplate", 16, 16, "sc_saveastemplate.png", false},
    {"Morlax", 48, 48, "Morlax.ico", true},
    {"Morlax", 48, 48, "Morlax.png", false},
};

wxBitmap Load(const ImageCase& c)
{
    if (!c.icon)
        return wxXmlResource::Get()->LoadBitmap(c.name);
    wxBitmap bitmap;
    bitmap.CopyFromIcon(wxXmlResource::Get()->LoadIcon(c.name));
    return bitmap;
}

} // namespace

TEST_F(EmbeddedImages, EachNameLoadsAtItsSize)
{
    RegisterEmbeddedImages();
    for (const ImageCase& c : kImages) {
        const wxBitmap bitmap = Load(c);
        ASSERT_TRUE(bitmap.IsOk()) << c.file;
        EXPECT_EQ(bitmap.GetWidth(), c.width) << c.file;
        EXPECT_EQ(bitmap.GetHeight(), c.height) << c.file;
        // Not a blank square: every icon has more than one colour.
        const wxImage image = bitmap.ConvertToImage();
        std::set<unsigned long> colours;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                colours.insert((image.GetRed(x, y) << 16) | (image.GetGreen(x, y) << 8) |
                               image.GetBlue(x, y));
        EXPECT_GT(colours.size(), 2u) << c.file;
    }
}

TEST_F(EmbeddedImages, IconsKeepTheirTransparency)
{
    RegisterEmbeddedImages();
    // The window icon's corners are see-through (its 1-bit mask), its screen is not; the
    // XPM tools keep their "None" pixels.
    wxBitmap iconBitmap;
    iconBitmap.CopyFromIcon(wxXmlResource::Get()->LoadIcon("Morlax"));
    const wxImage icon = iconBitmap.ConvertToImage();
    ASSERT_TRUE(icon.IsOk());
    EXPECT_TRUE(icon.IsTransparent(0, 0));
    EXPECT_TRUE(icon.IsTransparent(47, 47));
    EXPECT_FALSE(icon.IsTransparent(24, 20));
    // The About picture of the same name, found by LoadBitmap, keeps its alpha channel: clear
    // corners, an opaque body in its own colours.
    const wxImage picture = wxXmlResource::Get()->LoadBitmap("Morlax").ConvertToImage();
    ASSERT_TRUE(picture.IsOk());
    EXPECT_TRUE(picture.HasAlpha());
    EXPECT_EQ(picture.GetAlpha(0, 0), 0);
    EXPECT_EQ(picture.GetAlpha(47, 47), 0);
    // The second row of the drawn list, in the colour of a path without a trailing slash.
    EXPECT_EQ(picture.GetAlpha(24, 22), 255);
    EXPECT_EQ(picture.GetRed(24, 22), 0xFF);
    EXPECT_EQ(picture.GetGreen(24, 22), 0xFF);
    EXPECT_EQ(picture.GetBlue(24, 22), 0x80);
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
            guitest::ReadFile(std::string(MORLA_SOURCE_DIR) + "/src/gui/rc/" + file.fileName);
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
