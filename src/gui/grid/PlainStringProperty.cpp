#include "gui/grid/PlainStringProperty.h"

PlainStringProperty::PlainStringProperty(const wxString& label, const wxString& name,
                                         const wxString& value)
    : wxStringProperty(label, name, wxEmptyString)
{
    // The value is set here, not by the base constructor, whose own OnSetValue would take
    // "<composed>" as the summary marker and swallow the text.
    SetValue(value);
}

void PlainStringProperty::OnSetValue()
{
    // Nothing to derive from the value: it is shown as it is.
}
