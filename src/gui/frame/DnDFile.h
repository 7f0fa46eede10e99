// DnDFile: the main window's drop target for files; names each dropped file in the log.
#pragma once

#include <wx/dnd.h>

class MyFrame;

class DnDFile : public wxFileDropTarget {
public:
    explicit DnDFile(MyFrame* owner) : m_pOwner(owner) {}

    // Logs "Analyzing: <name>" for every name, in the order given, under the busy cursor.
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames) override;

private:
    MyFrame* m_pOwner; // the window the target was made for; dropping does not need it
};
