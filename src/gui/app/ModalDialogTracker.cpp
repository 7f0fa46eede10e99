#include "gui/app/ModalDialogTracker.h"

#include "gui/gtk/NativeDialog.h"

#include <algorithm>

int ModalDialogTracker::Enter(wxDialog* dialog)
{
    if (m_refuseNew)
        return wxID_CANCEL;
    DropGone();
    m_open.push_back(OpenDialog{dialog, false});
    return wxID_NONE;
}

void ModalDialogTracker::Exit(wxDialog* dialog)
{
    // The last entry of that dialog: one dialog can be shown again from inside itself.
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) {
        if (it->dialog.get() == dialog) {
            m_open.erase(std::next(it).base());
            break;
        }
    }
    DropGone();
}

void ModalDialogTracker::DropGone()
{
    m_open.erase(
        std::remove_if(m_open.begin(), m_open.end(), [](const OpenDialog& d) { return !d.dialog; }),
        m_open.end());
}

bool ModalDialogTracker::AnyOpen()
{
    DropGone();
    return !m_open.empty();
}

void ModalDialogTracker::CancelAll()
{
    DropGone();
    // Collected first: ending a dialog can run code that opens or closes others.
    std::vector<wxWeakRef<wxDialog>> toEnd;
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) {
        if (!it->cancelled)
            toEnd.push_back(it->dialog);
        it->cancelled = true;
    }
    for (const wxWeakRef<wxDialog>& ref : toEnd) {
        wxDialog* dialog = ref.get();
        if (!dialog)
            continue;
        if (dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
        else
            CancelNativeDialog(dialog->GetHandle());
    }
}
