// ModalDialogTracker: knows which modal dialogs are open, so that idle-driven work waits for
// them and a request to end the program can end them first.
#pragma once

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/weakref.h>

#include <vector>

class ModalDialogTracker : public wxModalDialogHook {
public:
    // True while a modal dialog (the toolkit's or a native one) is shown.
    bool AnyOpen();
    // From now on a modal dialog returns Cancel at once instead of being shown.
    void RefuseNew(bool refuse) { m_refuseNew = refuse; }
    // Ends every open modal dialog with Cancel, the innermost first; each ShowModal returns once
    // control is back in its loop.
    void CancelAll();

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    // Forgets dialogs destroyed without their end being reported.
    void DropGone();

    struct OpenDialog {
        // Cleared when the dialog goes away.
        wxWeakRef<wxDialog> dialog;
        // Asked to end once already: asking again would end a loop that is no longer its own.
        bool cancelled = false;
    };
    // In the order they were opened.
    std::vector<OpenDialog> m_open;
    bool m_refuseNew = false;
};
