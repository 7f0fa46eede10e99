// WhereSetDlgBase: the layout of "Where is this set?": a heading, the list of places, the lines
// on what no file sets and who does not see it, and the Copy file:line and Close buttons.
#pragma once

#include <wx/dialog.h>
#include <wx/listctrl.h>

class wxButton;
class wxStaticText;
class wxTextCtrl;

class WhereSetDlgBase : public wxDialog {
public:
    enum { ID_WHERE_COPY = 1201 };
    // The list's columns.
    enum { COLUMN_PLACE, COLUMN_HOW, COLUMN_READERS, COLUMN_CONDITION };

    explicit WhereSetDlgBase(wxWindow* parent);
    ~WhereSetDlgBase() override;

    wxStaticText* Heading() const { return m_heading; }
    wxListCtrl* Places() const { return m_places; }
    wxTextCtrl* Summary() const { return m_summary; }
    wxButton* ButtonCopy() const { return m_buttonCopy; }
    wxButton* ButtonClose() const { return m_buttonClose; }

protected:
    virtual void OnCopy(wxCommandEvent& event) { event.Skip(); }
    // Return or a double click on a row.
    virtual void OnPlaceActivated(wxListEvent& event) { event.Skip(); }

    wxStaticText* m_heading = nullptr;
    wxListCtrl* m_places = nullptr;
    wxTextCtrl* m_summary = nullptr;
    wxButton* m_buttonCopy = nullptr;
    wxButton* m_buttonClose = nullptr;
};
