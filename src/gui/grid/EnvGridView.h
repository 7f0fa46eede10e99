// EnvGridView: the main window's environment grid and what it knows about its rows.
#pragma once

#include "core/contexts/EnvReader.h"
#include "core/contexts/EnvSnapshotLoad.h"
#include "core/findings/CommandSearch.h"
#include "core/provenance/EnvProvenance.h"
#include "core/report/EnvCompare.h"
#include "core/viewrules/CollapsedLists.h"

#include <wx/bmpbndl.h>
#include <wx/event.h>
#include <wx/weakref.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class EnvFilter;
class wxContextMenuEvent;
class wxFocusEvent;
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
// (description box) and context menu (Copy) itself. It also keeps what the user made of the rows
// across a reload: the filter, the order, the lists collapsed.
class EnvGridView : public wxEvtHandler {
public:
    // Command identifiers of a row's context menu.
    enum {
        ID_ENV_COPY_VALUE = 1101,
        ID_ENV_COPY_ASSIGNMENT,
        ID_ENV_COPY_EXPORT,
        ID_ENV_WHICH_COMMAND,
        ID_ENV_WHERE_SET,
        ID_ENV_REVEAL,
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

    // Shows the snapshot the load makes (see ShowTree): the load reads, and while the file
    // system answers its questions the rows are laid out here. Returns the tree just shown, or
    // null when nothing was shown: the grid is gone, or a load is being shown already (asked for
    // from inside it, e.g. by a log target that runs events while reading logs an error).
    const EnvTree* ShowSnapshot(EnvSnapshotLoad& load, const IniPrefs& prefs);
    // Shows a snapshot read in full already (another context, one side of a comparison).
    const EnvTree* ShowSnapshot(EnvSnapshot snapshot, PathRules rules, const IniPrefs& prefs);
    // The snapshot shown: what a saved report writes.
    EnvSnapshot Snapshot() const { return EnvSnapshot{m_tree, m_provenance, m_notes}; }

    // What the startup files say, as the snapshot shown has it; null when it has none.
    const EnvProvenance* Provenance() const { return m_provenance.get(); }

    // Rebuilds the grid from a tree: the page "Environment Variables" with the read-only top row
    // "For user: <login>", then the sections User and System, one row per variable in the tree's
    // order and one row per entry of a list, coloured by kind from the "Color" preferences. The
    // row that was selected before is selected again when it still exists, else the description
    // box is emptied. Runs no pending events: nothing can destroy a window under it. Returns
    // the tree kept, or null as ShowSnapshot does. The provenance shown stays.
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

    // The description of a row, as the description box shows it: of a variable or an entry, of
    // a section or the top row; empty for rows the view did not make.
    wxString Describe(const wxPGProperty* property) const;
    // The context menu of a row: "Copy value", "Copy NAME=value" and "Where is this set?",
    // enabled on variable and entry rows. The caller owns the menu.
    wxMenu* CreateRowMenu(const wxPGProperty* property) const;
    // "Where is this set?" for a variable or entry row: asks the window for the dialog of its
    // places (SetOnRowAction); false for other rows, before the startup files were read, and
    // when nothing listens.
    bool ShowWhereSet(const wxPGProperty* property);
    // Puts the value of a variable or entry row as stored on the clipboard, or NAME=value with
    // the variable's whole value; false for other rows or when the clipboard cannot be opened.
    bool CopyRow(const wxPGProperty* property, bool withName) const;
    // CopyRow as the row menu and Ctrl+C do it: a secret not revealed is copied only once the
    // user has said yes to "Copy a secret" (asked once a row and load).
    bool CopyRowAsked(const wxPGProperty* property, bool withName);

    // A row whose value (or entry) holds a secret shows "••••••••" and what it is until it is
    // revealed; Reveal shows it for that variable and its entries until the next load.
    bool IsMasked(const RowTarget& target) const;
    bool RevealRow(const wxPGProperty* property);
    // Selects a row and shows its description.
    void SelectRow(wxPGProperty* property);

    // Shows only the variables and entries the filter text keeps (see EnvFilter), opening the
    // lists whose entries match; an empty text shows every row, with the lists folded as the
    // user left them. Kept for the next fills. When the selected row is filtered out, the
    // first row left is selected.
    void ApplyFilter(const wxString& text);
    const wxString& FilterText() const { return m_filterText; }
    // "12 of 68 variables match" while a filter is set, else Summary().
    wxString StatusText() const;
    // Selects the next (step 1) or previous (step -1) variable or entry row the user can see;
    // false when there is none that way.
    bool SelectShownRow(int step);

    // Lists the variables by name (else in the environment's order) from the next fill on.
    void SetSortByName(bool byName) { m_sortByName = byName; }
    bool SortByName() const { return m_sortByName; }
    // Shows the tree again, in the order now set, keeping selection, filter and folding.
    void Reshow(const IniPrefs& prefs);

    // The lists to show collapsed; the fills apply them, and the user's folding changes them.
    void SetCollapsedLists(const CollapsedLists& lists) { m_collapsed = lists; }
    const CollapsedLists& Collapsed() const { return m_collapsed; }
    // Called whenever the user collapses or opens a list.
    void SetOnFoldChanged(std::function<void(const CollapsedLists&)> handler)
    {
        m_onFoldChanged = std::move(handler);
    }
    // What a row's menu asks of the window: the view opens no dialog itself.
    enum RowAction {
        ROW_WHICH_COMMAND, // "Which command..." on a PATH row
        ROW_WHERE_SET,     // "Where is this set?" on a variable or entry row
    };
    // Called with the action and the row chosen. The target points into the tree shown, which
    // a reload replaces: take what is needed before running events.
    void SetOnRowAction(std::function<void(RowAction, const RowTarget&)> handler)
    {
        m_onRowAction = std::move(handler);
    }
    // Puts "export NAME='value'" with the variable's whole value on the clipboard; false when
    // the row is no variable or entry row, the name cannot be a shell variable's, or the
    // clipboard cannot be opened.
    bool CopyExportCommand(const wxPGProperty* property) const;
    // True for the PATH variable and its entries, where "Which command..." is offered.
    static bool IsSearchPathRow(const RowTarget& target);
    // Marks the rows of the User section by a comparison of the tree shown (made with the
    // comparison's merged section) with another environment; diffs has one element per variable
    // of the User section, in its order. A variable only in the first is marked "-", only in the
    // second "+", different "~", and the same is dimmed; a list's entries as added "+", removed
    // "-" or moved "~". The descriptions name both values. The next ShowTree ends the comparison
    // (EnvGridViewCompare.cpp).
    void ShowComparison(std::vector<EnvVariableDiff> diffs, const wxString& firstName,
                        const wxString& secondName);
    // ShowSnapshot and ShowComparison for a grouped comparison (GroupComparison), the snapshot's
    // User section being the comparison's merged one: its variables from launchFrom on, what one
    // environment has from how it was started, go under one row of their own after the others,
    // folded until the user (or a filter that keeps one of them) opens it. The next ShowSnapshot
    // or ShowTree ends the group.
    const EnvTree* ShowComparedSnapshot(EnvSnapshot snapshot, PathRules rules,
                                        const IniPrefs& prefs, std::vector<EnvVariableDiff> diffs,
                                        size_t launchFrom, const wxString& firstName,
                                        const wxString& secondName);
    // The row holding the launch group of a grouped comparison; null without one.
    wxPGProperty* LaunchGroupRow() const { return m_launchRow; }
    bool IsComparing() const { return m_comparing; }
    // Hides the rows that are the same in both environments, and the System section, which is
    // the same file in both, as long as a comparison is shown (the filter applies as well);
    // false shows them again.
    void SetOnlyDifferences(bool only);
    // The comparison's verdict on a variable row or an entry row; null without a comparison or
    // for a row of the System section.
    const EnvVariableDiff* DiffOf(const RowTarget& target) const;
    const EnvEntryDiff* EntryDiffOf(const RowTarget& target) const;

    // The rows the grid keeps room for when the window is small.
    static constexpr int kMinimumRows = 8;
    // The least height, in pixels at 96 DPI, of a text that scrolls: GTK's vertical scroll bar
    // needs about 48 pixels, and a lower text control makes it complain on standard error.
    static constexpr int kLeastScrollingText = 50;
    // The height the grid's manager needs to show kMinimumRows rows with the description box
    // at its smallest; 0 before the grid is laid out.
    int MinimumHeight() const;
    // The height the grid's manager needs to show kMinimumRows rows with the description box
    // at the height the user wants: below it, the panes around the grid give way first.
    int ComfortableHeight() const;
    // The scrolling text that shows a row's description under its caption; null without a
    // description box.
    wxTextCtrl* DescriptionText() const { return m_descText; }

private:
    // The cell texts of a variable and an entry: masked where a secret is not revealed.
    wxString ShownValue(const EnvVariable& variable, bool isSystem) const;
    wxString ShownEntry(const EnvVariable& variable, const EnvEntry& entry, bool isSystem) const;
    wxString MaskedDescription(const RowTarget& target) const;
    // True when the row holds no secret, it is revealed, or the user agrees to copy it.
    bool AgreedToCopy(const RowTarget& target);

    struct RowRecord {
        wxPGProperty* property;
        RowTarget target;
    };

    // ShowTree, with the classification of the tree still to finish when pending is given:
    // the rows are laid out first, then pending is finished, then the rows are painted.
    const EnvTree* ShowTree(EnvTree tree, PathRules rules, const IniPrefs& prefs,
                            EnvSnapshotLoad* pending);
    // The filling steps of ShowTree: the rows with their texts, then their colours and marks.
    // An unclassified tree's values are laid out as the classification is going to read them.
    void ClearGrid();
    void AppendRows(bool unclassified);
    void AppendSection(wxPropertyGridPage* page, wxPGProperty* top, bool isSystem,
                       bool unclassified);
    void AppendVariable(wxPropertyGridPage* page, wxPGProperty* sectionRow,
                        const EnvVariable& variable, const wxString& name, bool isSystem,
                        bool path);
    void AppendList(wxPropertyGridPage* page, wxPGProperty* sectionRow, const EnvVariable& variable,
                    const wxString& name, bool isSystem);
    void PaintRows(const IniPrefs& prefs);
    void PaintVariable(const RowRecord& record, const IniPrefs& prefs);
    void PaintList(size_t at, const IniPrefs& prefs);
    void LinkRows();

    // The comparison's lines at the head of a row's description; empty without one.
    wxString ComparisonLines(const RowTarget& target) const;
    // True for a row that "Only differences" hides: the same in both environments.
    bool HiddenAsSame(const RowTarget& target) const;
    // Hides the System section while only differences are shown, shows it otherwise.
    void ShowSystemSection();
    void MarkComparedRow(wxPGProperty* row, const RowTarget& target);

    // What Copy puts on the clipboard for a row.
    static wxString CopyText(const RowTarget& target, bool withName);

    void ShowDescription(wxPGProperty* property);
    void SetDescriptionTexts(const wxString& caption, const wxString& text);
    void CreateDescriptionText();
    // Puts the scrolling text where the manager has its description text, shown as that is.
    void PlaceDescriptionText();
    void MakeRoomForDescription();
    int SmallestDescriptionHeight() const;
    // The description box's height the user wants: dragged, or a few lines at first.
    int WantedDescriptionHeight() const;
    // Moves the selection as Home, End, Page Up or Page Down asks.
    void MoveSelection(int keyCode);

    void OnGridSize(wxSizeEvent& event);
    void OnGridCharHook(wxKeyEvent& event);
    void OnDescriptionPlaced(wxSizeEvent& event);
    void OnDescriptionShown(wxShowEvent& event);
    void OnGridFocused(wxFocusEvent& event);
    void OnRowSelected(wxPropertyGridEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnRowFolded(wxPropertyGridEvent& event);

    // Opens or closes each list as the filter and the collapsed lists ask.
    void ApplyFolding(const EnvFilter& filter);
    // What a PATH entry provides, asked of the file system once per entry and fill.
    wxString EntryCommandsText(const RowTarget& target) const;

    wxWeakRef<wxPropertyGridManager> m_grid;
    EnvTree m_tree;
    std::vector<wxString> m_notes;
    std::shared_ptr<const EnvProvenance> m_provenance;
    PathRules m_rules = PATH_RULES_POSIX;
    // One record per variable and entry row, in grid order; each row's client data points at
    // its record.
    std::vector<RowRecord> m_rows;
    bool m_filled = false;
    bool m_filling = false;
    // The comparison shown, if any: one verdict per variable of the User section.
    bool m_comparing = false;
    bool m_onlyDifferences = false;
    std::vector<EnvVariableDiff> m_diffs;
    wxString m_firstName, m_secondName;
    wxPGProperty* m_topRow = nullptr;
    wxPGProperty* m_userRow = nullptr;
    wxPGProperty* m_systemRow = nullptr;
    // A grouped comparison's launch group: where it begins in the User section, its row, and
    // whether the user opened it.
    std::optional<size_t> m_launchFrom;
    wxPGProperty* m_launchRow = nullptr;
    bool m_launchOpen = false;
    // The description box height the user wants (dragged, or the first one made); the box
    // is lower only while the window is too small for it and the rows.
    int m_descriptionWanted = 0;
    int m_descriptionSet = 0;
    // The manager's own description text cannot scroll: this read-only text takes its place.
    wxTextCtrl* m_descText = nullptr;
    wxStaticText* m_descPlace = nullptr;

    wxString m_filterText;
    bool m_filterActive = false;
    wxString m_filterStatus;
    bool m_sortByName = false;
    CollapsedLists m_collapsed;
    // True while the view itself opens or closes lists: those are not the user's folding.
    bool m_folding = false;
    std::function<void(const CollapsedLists&)> m_onFoldChanged;
    std::function<void(RowAction, const RowTarget&)> m_onRowAction;
    mutable std::map<std::pair<bool, size_t>, EntryCommandCounts> m_commandCounts;
    // The variables (section, name) whose secret is shown, and those the user agreed to copy;
    // a load forgets both, a new order or a filter keeps them.
    std::set<std::pair<bool, wxString>> m_revealed;
    std::set<std::pair<bool, wxString>> m_copyAgreed;
    // The icons of rows with findings, asked of the art provider once: every such row shares
    // them, instead of a lookup and a bitmap of its own.
    wxBitmapBundle m_errorIcon;
    wxBitmapBundle m_warningIcon;
};
