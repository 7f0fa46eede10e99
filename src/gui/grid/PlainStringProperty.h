// PlainStringProperty: a text row that shows its value exactly as given.
#pragma once

#include <wx/propgrid/props.h>

// The grid's string row treats the value "<composed>" as a request for a summary of its
// children; a variable or entry whose text really is "<composed>" would then show an empty
// cell. This row keeps any text as it is.
class PlainStringProperty : public wxStringProperty {
public:
    PlainStringProperty(const wxString& label, const wxString& name, const wxString& value);

protected:
    void OnSetValue() override;
};
