// EnvGridView: the main window's environment grid and what it knows about its rows.
#pragma once

#include "core/EnvProvenance.h"
#include "core/EnvReader.h"

#include <wx/event.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class wxContextMenuEvent;
class wxMenu;
class wxPGProperty;
class wxPropertyGridEvent;
class wxPropertyGridManager;
class wxPropertyGridPage;
class wxKeyEvent;
class wxShowEvent;
class wxSizeEvent;
class wxStaticText;
class wxTextCtrl;
struct IniPrefs;

// Fills a wxPropertyGridManager with the environment tree and keeps that tree: the cells show
// bounded, escaped texts, while the description box, Copy and the status text need the values
// as stored. Each variable or entry row knows what it stands for through its client data, so
// that nothing has to read a row's internal name back. The view handles the grid's selection
// (description box) and context menu (Copy) itself.
class EnvGridView : public wxEvtHandler {
public:
    // Command identifiers of a row's context menu.
    enum {
        ID_ENV_COPY_VALUE = 1101,
        ID_ENV_COPY_ASSIGNMENT,
        ID_ENV_WHERE_SET,
    };

    // What a variable or entry row stands for, pointing into the view's tree.
    struct RowTarget {
        const EnvVariable* variable = nullptr;
        const EnvEntry* entry = nullptr; // null on a variable row
        size_t entryIndex = 0;
        bool isSystem = false;
    };

    // The view may outlive the grid; it then does nothing.
    explicit EnvGridView(wxPropertyGridManager* grid);
    EnvGridView(const EnvGridView&) = delete;
    EnvGridView& operator=(const EnvGridView&) = delete;

    wxPropertyGridManager* Grid() const { return m_grid; }

    // Reads the user's and the system's variables and shows them (see ShowTree), and reads the
    // startup files for where each is set. Returns the tree just shown, or null when nothing was
    // filled: the grid is gone, or a fill is running already (asked for from inside it, e.g. by
    // a log target), which builds the fresh tree.
    const EnvTree* Fill(const IniPrefs& prefs, const EnvReadOptions& options = EnvReadOptions());

    // Where the next fills read the startup files; this process's own places until set.
    void SetStartupLocations(StartupLocations locations)
    {
        m_startupLocations = std::move(locations);
    }
    // What the startup files say, as the last fill read them; null before.
    const EnvProvenance* Provenance() const { return m_provenance.get(); }

    // Rebuilds the grid from a tree: the page "Environment Variables" with the read-only top row
    // "For user: <login>", then the sections User and System, one row per variable in the tree's
    // order and one row per entry of a list, coloured by kind from the "Color" preferences. The
    // row that was selected before is selected again when it still exists, else the description
    // box is emptied. Runs no pending events: nothing can destroy a window under it. Returns
    // the tree kept, or null as Fill does.
    const EnvTree* ShowTree(EnvTree tree, PathRules rules, const IniPrefs& prefs);

    // True once a tree has been shown; Tree() is empty before.
    bool IsFilled() const { return m_filled; }
    const EnvTree& Tree() const { return m_tree; }
    // "68 variables, 2 errors, 3 warnings" for the tree shown: the one status text of a load.
    wxString Summary() const;

    // What a row stands for; null for the top row, the sections and rows the view did not make.
    const RowTarget* TargetOf(const wxPGProperty* property) const;
    // Every variable and entry row in grid order (a variable, then its entries).
    void ForEachRow(const std::function<void(wxPGProperty*, const RowTarget&)>& visit) const;
    // The row of a variable of a section, or of one of its entries (the variable's row when it
    // has no such entry); null when the section has no such variable.
    wxPGProperty* FindRow(bool isSystem, const wxString& variable,
                          std::optional<size_t> entry = std::nullopt) const;
    // Hides or shows a row with the rows below it; the next fill shows every row again.
    void SetRowShown(wxPGProperty* property, bool shown);

    // The description of a row, as the description box shows it; empty for other rows.
    wxString Describe(const wxPGProperty* property) const;
    // The context menu of a row: "Copy value", "Copy NAME=value" and "Where is this set?",
    // enabled on variable and entry rows. The caller owns the menu.
    wxMenu* CreateRowMenu(const wxPGProperty* property) const;
    // "Where is this set?" for a variable or entry row: the dialog of its places; false for
    // other rows and before the startup files were read.
    bool ShowWhereSet(const wxPGProperty* property);
    // Puts the value of a variable or entry row as stored on the clipboard, or NAME=value with
    // the variable's whole value; false for other rows or when the clipboard cannot be opened.
    bool CopyRow(const wxPGProperty* property, bool withName) const;
    // Selects a row and shows its description.
    void SelectRow(wxPGProperty* property);

    // The rows the grid keeps room for when the window is small.
    static constexpr int kMinimumRows = 8;
    // The height the grid's manager needs to show kMinimumRows rows with the description box
    // at its smallest; 0 before the grid is laid out.
    int MinimumHeight() const;
    // The scrolling text that shows a row's description under its caption; null without a
    // description box.
    wxTextCtrl* DescriptionText() const { return m_descText; }

private:
    struct RowRecord {
        wxPGProperty* property;
        RowTarget target;
    };

    // The filling steps of ShowTree.
    void ClearGrid();
    void AppendRows(const IniPrefs& prefs);
    void AppendSection(wxPropertyGridPage* page, wxPGProperty* top, const IniPrefs& prefs,
                       bool isSystem);
    void AppendVariable(wxPropertyGridPage* page, wxPGProperty* sectionRow, const IniPrefs& prefs,
                        const EnvVariable& variable, const wxString& name, bool isSystem);
    void AppendList(wxPropertyGridPage* page, wxPGProperty* sectionRow, const IniPrefs& prefs,
                    const EnvVariable& variable, const wxString& name, bool isSystem);
    void LinkRows();

    // What Copy puts on the clipboard for a row.
    static wxString CopyText(const RowTarget& target, bool withName);

    void ShowDescription(wxPGProperty* property);
    void SetDescriptionTexts(const wxString& caption, const wxString& text);
    void CreateDescriptionText();
    void MakeRoomForDescription();
    int SmallestDescriptionHeight() const;
    // Moves the selection as Home, End, Page Up or Page Down asks.
    void MoveSelection(int keyCode);

    void OnGridSize(wxSizeEvent& event);
    void OnGridCharHook(wxKeyEvent& event);
    void OnDescriptionPlaced(wxSizeEvent& event);
    void OnDescriptionShown(wxShowEvent& event);
    void OnRowSelected(wxPropertyGridEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

    wxWeakRef<wxPropertyGridManager> m_grid;
    EnvTree m_tree;
    std::optional<StartupLocations> m_startupLocations;
    std::shared_ptr<const EnvProvenance> m_provenance;
    PathRules m_rules = PATH_RULES_POSIX;
    // One record per variable and entry row, in grid order; each row's client data points at
    // its record.
    std::vector<RowRecord> m_rows;
    bool m_filled = false;
    bool m_filling = false;
    // The description box height the user wants (dragged, or the first one made); the box
    // is lower only while the window is too small for it and the rows.
    int m_descriptionWanted = 0;
    int m_descriptionSet = 0;
    // The manager's own description text cannot scroll: this read-only text takes its place.
    wxTextCtrl* m_descText = nullptr;
    wxStaticText* m_descPlace = nullptr;
};
