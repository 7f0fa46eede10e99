#include "gui/rc/EmbeddedImages.h"

#include "gui/rc/EmbeddedImageData.h"

#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/xrc/xh_bmp.h>
#include <wx/xrc/xmlres.h>

#include <memory>
#include <string>

namespace {

// Folder of the memory file system that holds the images and their XRC document.
const char kFolder[] = "XRC_resource/";
const char kXrcFileName[] = "morla_images.xrc";

// The class an image is declared with: icons are wxIcon objects, so that an icon and a picture
// may share a resource name and each be found by its own loader (LoadIcon, LoadBitmap).
const char* XrcClassOf(const EmbeddedImageFile& file)
{
    return wxString(file.mimeType) == "image/x-icon" ? "wxIcon" : "wxBitmap";
}

// The document names each image by its file, relative to the document's own folder.
wxString BuildXrcDocument()
{
    wxString xrc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<resource xmlns=\"http://www.wxwidgets.org/wxxrc\" version=\"2.5.3.0\">\n";
    for (size_t i = 0; i < g_embeddedImageFileCount; ++i) {
        const EmbeddedImageFile& file = g_embeddedImageFiles[i];
        xrc << "  <object class=\"" << XrcClassOf(file) << "\" name=\"" << file.resourceName
            << "\">" << file.fileName << "</object>\n";
    }
    xrc << "</resource>\n";
    return xrc;
}

} // namespace

wxString EmbeddedImagesXrcUrl()
{
    return wxString("memory:") + kFolder + kXrcFileName;
}

void RegisterEmbeddedImages()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;

    wxXmlResource::Get()->AddHandler(new wxBitmapXmlHandler);
    wxXmlResource::Get()->AddHandler(new wxIconXmlHandler);

    // The memory file system may already be registered by someone else; a second handler
    // would only shadow the first, so probe before adding one.
    const wxString probe = wxString(kFolder) + "dummy_file";
    wxMemoryFSHandler::AddFile(probe, wxString("dummy one"));
    std::unique_ptr<wxFSFile> probeFile(wxFileSystem().OpenFile("memory:" + probe));
    const bool memoryFsAvailable = probeFile != nullptr;
    probeFile.reset();
    wxMemoryFSHandler::RemoveFile(probe);
    if (!memoryFsAvailable)
        wxFileSystem::AddHandler(new wxMemoryFSHandler);

    for (size_t i = 0; i < g_embeddedImageFileCount; ++i) {
        const EmbeddedImageFile& file = g_embeddedImageFiles[i];
        wxMemoryFSHandler::AddFileWithMimeType(wxString(kFolder) + file.fileName, file.data,
                                               file.size, file.mimeType);
    }
    const std::string xrc = BuildXrcDocument().utf8_string();
    wxMemoryFSHandler::AddFileWithMimeType(wxString(kFolder) + kXrcFileName, xrc.data(), xrc.size(),
                                           "text/xml");
    wxXmlResource::Get()->Load(EmbeddedImagesXrcUrl());
}
