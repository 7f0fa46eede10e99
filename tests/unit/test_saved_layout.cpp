// Saved pane layouts are checked, and repaired where they can be, before the pane manager sees
// them.
#include "core/viewrules/SavedLayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

// The main window's layout as the pane manager writes it right after the window is built.
const char kBuiltLayout[] =
    "layout2|"
    "name=TbEdit;caption=;state=2108156;dir=1;layer=10;row=0;pos=0;prop=100000;bestw=41;"
    "besth=23;minw=20;minh=20;maxw=100;maxh=100;floatx=-1;floaty=-1;floatw=-1;floath=-1|"
    "name=TbSave;caption=;state=2108156;dir=1;layer=10;row=0;pos=42;prop=100000;bestw=56;"
    "besth=23;minw=20;minh=20;maxw=100;maxh=100;floatx=-1;floaty=-1;floatw=-1;floath=-1|"
    "name=TbPersp;caption=;state=2108156;dir=1;layer=10;row=0;pos=99;prop=100000;bestw=36;"
    "besth=36;minw=36;minh=36;maxw=36;maxh=36;floatx=-1;floaty=-1;floatw=-1;floath=-1|"
    "name=TbHelp;caption=;state=2108156;dir=1;layer=10;row=0;pos=136;prop=100000;bestw=72;"
    "besth=23;minw=20;minh=20;maxw=100;maxh=100;floatx=-1;floaty=-1;floatw=-1;floath=-1|"
    "name=Main;caption=caption;state=768;dir=5;layer=0;row=0;pos=0;prop=100000;bestw=100;"
    "besth=100;minw=100;minh=100;maxw=100;maxh=100;floatx=-1;floaty=-1;floatw=-1;floath=-1|"
    "name=logPanel;caption=Log;state=2044;dir=3;layer=0;row=0;pos=0;prop=100000;bestw=100;"
    "besth=100;minw=100;minh=100;maxw=100;maxh=100;floatx=-1;floaty=-1;floatw=-1;floath=-1|"
    "dock_size(1,10,0)=38|dock_size(5,0,0)=102|dock_size(3,0,0)=119|";

constexpr int kClientW = 800;
constexpr int kClientH = 600;

// Panes and docks of a layout text, read the simple way: the fixtures hold no escapes.
struct ReadLayout {
    std::map<std::string, std::map<std::string, std::string>> panes;
    std::map<std::string, long> docks; // "dir,layer,row" -> size
};

ReadLayout Read(const wxString& layout)
{
    ReadLayout read;
    wxString rest = layout.AfterFirst('|');
    while (!rest.empty()) {
        const wxString part = rest.BeforeFirst('|');
        rest = rest.AfterFirst('|');
        if (part.StartsWith("dock_size(")) {
            long size = 0;
            part.AfterFirst('=').ToLong(&size);
            read.docks[part.AfterFirst('(').BeforeFirst(')').ToStdString()] = size;
            continue;
        }
        std::map<std::string, std::string> fields;
        wxString items = part;
        while (!items.empty()) {
            const wxString item = items.BeforeFirst(';');
            items = items.AfterFirst(';');
            fields[item.BeforeFirst('=').ToStdString()] = item.AfterFirst('=').ToStdString();
        }
        read.panes[fields["name"]] = fields;
    }
    return read;
}

// The layout with one key of one pane set to a value (appended when the pane lacks the key).
wxString WithField(const wxString& layout, const wxString& pane, const wxString& key,
                   const wxString& value)
{
    wxString out;
    wxString rest = layout;
    out << rest.BeforeFirst('|') << '|';
    rest = rest.AfterFirst('|');
    while (!rest.empty()) {
        wxString part = rest.BeforeFirst('|');
        rest = rest.AfterFirst('|');
        if (part.StartsWith("name=" + pane + ";")) {
            wxString rebuilt;
            bool found = false;
            wxString items = part;
            while (!items.empty()) {
                wxString item = items.BeforeFirst(';');
                items = items.AfterFirst(';');
                if (item.BeforeFirst('=') == key) {
                    item = key + "=" + value;
                    found = true;
                }
                rebuilt << (rebuilt.empty() ? "" : ";") << item;
            }
            if (!found)
                rebuilt << ";" << key << "=" << value;
            part = rebuilt;
        }
        out << part << '|';
    }
    return out;
}

wxString WithoutField(const wxString& layout, const wxString& pane, const wxString& key)
{
    wxString out = WithField(layout, pane, key, "@");
    out.Replace(";" + key + "=@", "");
    return out;
}

using Edit = std::function<wxString(const wxString&)>;

Edit Field(const char* pane, const char* key, const char* value)
{
    return [=](const wxString& l) { return WithField(l, pane, key, value); };
}

Edit Replace(const char* from, const char* to)
{
    return [=](const wxString& l) {
        wxString out = l;
        EXPECT_TRUE(out.Replace(from, to) > 0) << "fixture lacks " << from;
        return out;
    };
}

Edit Append(const char* part)
{
    return [=](const wxString& l) { return l + part; };
}

TEST(SavedLayout, TheBuiltLayoutComesBackAsWritten)
{
    for (const auto& [w, h] : {std::pair{kClientW, kClientH}, {1000, 750}, {0, 0}}) {
        const SavedLayoutCheck check = CheckSavedLayout(kBuiltLayout, "Main", w, h);
        EXPECT_TRUE(check.usable);
        EXPECT_EQ(check.layout, kBuiltLayout) << w << "x" << h;
    }
}

TEST(SavedLayout, LayoutsThatWouldLoseTheGridAreRefused)
{
    struct Case {
        const char* name;
        Edit edit;
    };
    const Case cases[] = {
        {"grid hidden", Field("Main", "state", "770")},
        {"grid floating", Field("Main", "state", "769")},
        {"grid hidden through a negative state", Field("Main", "state", "-1")},
        {"grid docked at the bottom", Field("Main", "dir", "3")},
        {"grid without a direction (docked left)",
         [](const wxString& l) { return WithoutField(l, "Main", "dir"); }},
        {"grid left out", Replace("name=Main;", "name=Other;")},
        {"state beyond 32 bits", Field("TbEdit", "state", "99999999999")},
        {"a pane in no known direction", Field("logPanel", "dir", "9")},
        {"a pane in a negative direction", Field("TbHelp", "dir", "-2")},
        {"not the pane manager's format", Replace("layout2|", "layout1|")},
        {"empty text", [](const wxString&) { return wxString(); }},
        {"only the header, which hides every pane",
         [](const wxString&) { return wxString("layout2|"); }},
        // The pane manager reads up to the first empty part: Main after it is never seen.
        {"empty part before the grid", Replace("floath=-1|name=Main;", "floath=-1||name=Main;")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SavedLayoutCheck check =
            CheckSavedLayout(c.edit(kBuiltLayout), "Main", kClientW, kClientH);
        EXPECT_FALSE(check.usable) << check.layout;
    }
}

TEST(SavedLayout, DamagedNumbersAreBroughtIntoRange)
{
    struct Expect {
        const char* pane; // a pane name, or "dock" for a dock entry
        const char* key;  // the pane's key, or the dock's "dir,layer,row"
        const char* value;
    };
    struct Case {
        const char* name;
        Edit edit;
        std::vector<Expect> expect;
    };
    const Case cases[] = {
        {"huge layer on the grid",
         Field("Main", "layer", "2147483647"),
         {{"Main", "layer", "100"}}},
        {"huge row on the log pane",
         Field("logPanel", "row", "2147483647"),
         {{"logPanel", "row", "100"}}},
        {"huge position on a toolbar, beyond the window",
         Field("TbHelp", "pos", "2147483647"),
         {{"TbHelp", "pos", "800"}}},
        {"numbers beyond 64 bits",
         Field("TbSave", "layer", "99999999999999999999999"),
         {{"TbSave", "layer", "100"}}},
        {"negative layer, row and position",
         [](const wxString& l) {
             return WithField(WithField(WithField(l, "logPanel", "layer", "-7"), "logPanel", "row",
                                        "-2147483648"),
                              "TbEdit", "pos", "-40");
         },
         {{"logPanel", "layer", "0"}, {"logPanel", "row", "0"}, {"TbEdit", "pos", "0"}}},
        {"trailing garbage read as the pane manager reads it",
         Field("TbSave", "layer", "12abc"),
         {{"TbSave", "layer", "12"}}},
        {"no digits read as 0", Field("TbSave", "row", "x"), {{"TbSave", "row", "0"}}},
        {"grid proportion 0 would not stretch it",
         Field("Main", "prop", "0"),
         {{"Main", "prop", "1"}}},
        {"proportion that overflows the sizer",
         Field("logPanel", "prop", "2147483647"),
         {{"logPanel", "prop", "400000"}}},
        {"log pane minimum taller than the window",
         Field("logPanel", "minh", "100000"),
         {{"logPanel", "minh", "225"}}},
        {"toolbar best width beyond the window",
         Field("TbSave", "bestw", "90000"),
         {{"TbSave", "bestw", "800"}}},
        {"floating geometry far off",
         [](const wxString& l) {
             return WithField(WithField(l, "TbPersp", "floatx", "-2147483648"), "TbPersp", "floatw",
                              "2147483647");
         },
         {{"TbPersp", "floatx", "-16384"}, {"TbPersp", "floatw", "16384"}}},
        {"a maximised pane would take the grid's place",
         Field("logPanel", "state", "67580"),
         {{"logPanel", "state", "2044"}}},
        {"two panes marked as being dragged trip the pane manager's check",
         [](const wxString& l) {
             return WithField(WithField(l, "TbEdit", "state", "2149591804"), "TbSave", "state",
                              "2149591804");
         },
         {{"TbEdit", "state", "2108156"}, {"TbSave", "state", "2108156"}}},
        {"log dock taller than the window",
         Replace("dock_size(3,0,0)=119", "dock_size(3,0,0)=5000"),
         {{"dock", "3,0,0", "414"}, {"dock", "1,10,0", "35"}}},
        {"centre dock wider than the window",
         Replace("dock_size(5,0,0)=102", "dock_size(5,0,0)=100000"),
         {{"dock", "5,0,0", "600"}}},
        {"dock entry with a huge layer",
         Append("dock_size(2,2147483647,0)=10|"),
         {{"dock", "2,100,0", "10"}}},
        {"unknown keys are left out",
         Field("logPanel", "colour", "red"),
         {{"logPanel", "caption", "Log"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SavedLayoutCheck check =
            CheckSavedLayout(c.edit(kBuiltLayout), "Main", kClientW, kClientH);
        ASSERT_TRUE(check.usable);
        const ReadLayout read = Read(check.layout);
        for (const Expect& e : c.expect) {
            SCOPED_TRACE(std::string(e.pane) + " " + e.key);
            if (std::string(e.pane) == "dock") {
                ASSERT_EQ(read.docks.count(e.key), 1u) << check.layout;
                EXPECT_EQ(read.docks.at(e.key), std::stol(e.value));
            } else {
                ASSERT_EQ(read.panes.count(e.pane), 1u) << check.layout;
                const auto& fields = read.panes.at(e.pane);
                ASSERT_EQ(fields.count(e.key), 1u) << check.layout;
                EXPECT_EQ(fields.at(e.key), e.value);
            }
        }
        EXPECT_EQ(check.layout.Find("colour"), wxNOT_FOUND);
        // Everything else is as it was written.
        EXPECT_EQ(Read(check.layout).panes.size(), 6u);
    }
}

TEST(SavedLayout, DocksTogetherLeaveTheGridAQuarterOfTheWindow)
{
    // The log pane and a toolbar both docked at the bottom in two rows, each claiming 400 of a
    // 600 pixel high window, with the top toolbar row's 38: all three are scaled down in
    // proportion to fit three quarters (450).
    const wxString layout =
        WithField(wxString(kBuiltLayout), "TbHelp", "dir", "3") + "dock_size(3,10,0)=400|";
    const wxString damaged = WithField(layout, "TbHelp", "row", "0");
    wxString twoDocks = damaged;
    twoDocks.Replace("dock_size(3,0,0)=119", "dock_size(3,0,0)=400");
    const SavedLayoutCheck check = CheckSavedLayout(twoDocks, "Main", kClientW, kClientH);
    ASSERT_TRUE(check.usable);
    const ReadLayout read = Read(check.layout);
    EXPECT_EQ(read.docks.at("3,0,0"), 214);
    EXPECT_EQ(read.docks.at("3,10,0"), 214);
    EXPECT_EQ(read.docks.at("1,10,0"), 20);

    // A dock that holds no shown pane does not count against the others.
    wxString hiddenLog = WithField(twoDocks, "logPanel", "state", "2046");
    const ReadLayout hidden = Read(CheckSavedLayout(hiddenLog, "Main", kClientW, kClientH).layout);
    EXPECT_EQ(hidden.docks.at("3,10,0"), 400);
    EXPECT_LE(hidden.docks.at("3,0,0"), 450);
}

TEST(SavedLayout, MalformedDockEntriesAreLeftOut)
{
    const char* const entries[] = {
        "dock_size(3,x,0)=50|",   "dock_size(3,0)=50|",   "dock_size(3,0,0)=|",
        "dock_size(9,0,1)=50|",   "dock_size(0,0,1)=50|", "dock_size=50|",
        "dock_sizes(3,0,1)=1e9|",
    };
    for (const char* entry : entries) {
        SCOPED_TRACE(entry);
        const SavedLayoutCheck check =
            CheckSavedLayout(wxString(kBuiltLayout) + entry, "Main", kClientW, kClientH);
        ASSERT_TRUE(check.usable);
        EXPECT_EQ(check.layout, kBuiltLayout);
    }
    // A second entry for the same dock is never used by the pane manager.
    const SavedLayoutCheck twice = CheckSavedLayout(
        wxString(kBuiltLayout) + "dock_size(3,0,0)=300|", "Main", kClientW, kClientH);
    EXPECT_EQ(twice.layout, kBuiltLayout);
}

TEST(SavedLayout, PartsWithNothingThePaneManagerKnowsAreLeftOut)
{
    // Written as an empty part, such a pane would end the pane manager's reading before the
    // panes after it, the grid among them.
    const char* const parts[] = {"colour=red|", ";name=Main|", "x|"};
    for (const char* part : parts) {
        SCOPED_TRACE(part);
        wxString layout = kBuiltLayout;
        layout.Replace("name=Main;", wxString(part) + "name=Main;");
        const SavedLayoutCheck check = CheckSavedLayout(layout, "Main", kClientW, kClientH);
        ASSERT_TRUE(check.usable);
        EXPECT_EQ(check.layout, kBuiltLayout);
    }
}

// The panes of a layout as the pane manager reads them: escaped delimiters first, then parts
// and items, values trimmed, names and captions unescaped. Name to caption.
std::map<wxString, wxString> CaptionsAsThePaneManagerReadsThem(const wxString& layout)
{
    wxString input = layout.AfterFirst('|');
    input.Replace("\\|", "\a");
    input.Replace("\\;", "\b");
    std::map<wxString, wxString> captions;
    while (!input.empty()) {
        const wxString part = input.BeforeFirst('|');
        input = input.AfterFirst('|');
        if (part.empty() || part.StartsWith("dock_size"))
            continue;
        wxString name, caption, items = part;
        while (!items.empty()) {
            const wxString item = items.BeforeFirst(';');
            items = items.AfterFirst(';');
            wxString value = item.AfterFirst('=');
            value.Trim(true).Trim(false);
            value.Replace("\a", "|");
            value.Replace("\b", ";");
            if (item.BeforeFirst('=') == "name")
                name = value;
            else if (item.BeforeFirst('=') == "caption")
                caption = value;
        }
        captions[name] = caption;
    }
    return captions;
}

TEST(SavedLayout, NamesAndCaptionsReachThePaneManagerAsWritten)
{
    struct Case {
        const char* name;
        Edit edit;
        const char* pane;    // the pane whose caption is looked at, as the pane manager names it
        const char* caption; // that caption as the pane manager reads it
        bool unchanged;      // the checked layout is the text given
    };
    const Case cases[] = {
        {"escaped delimiters", Field("logPanel", "caption", "Log\\;a\\|b"), "logPanel", "Log;a|b",
         true},
        // A backslash that ends a value once it is trimmed: written back right before the
        // separator, it would escape it and join the next item or pane to the value.
        {"caption ending in a backslash", Field("logPanel", "caption", "C:\\ "), "logPanel", "C:\\",
         false},
        {"caption ending in two backslashes", Field("TbEdit", "caption", "a\\\\ "), "TbEdit",
         "a\\\\", false},
        {"caption ending in an escaped delimiter and a backslash",
         Field("Main", "caption", "x\\|\\\t"), "Main", "x|\\", false},
        {"text cut after the backslash of an escaped delimiter",
         Append("name=Extra;caption=Log\\|Lo\\"), "Extra", "Log|Lo\\", false},
        {"name ending in a backslash", Replace("name=TbHelp;", "name=TbHelp\\ ;"), "TbHelp\\", "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString layout = c.edit(kBuiltLayout);
        const SavedLayoutCheck check = CheckSavedLayout(layout, "Main", kClientW, kClientH);
        ASSERT_TRUE(check.usable);
        if (c.unchanged) {
            EXPECT_EQ(check.layout, layout);
        }
        // What the check lets through reads as the same panes when checked again.
        const SavedLayoutCheck again = CheckSavedLayout(check.layout, "Main", kClientW, kClientH);
        EXPECT_TRUE(again.usable);
        EXPECT_EQ(again.layout, check.layout);
        const auto captions = CaptionsAsThePaneManagerReadsThem(check.layout);
        EXPECT_EQ(captions, CaptionsAsThePaneManagerReadsThem(layout)) << check.layout;
        ASSERT_EQ(captions.count(c.pane), 1u) << check.layout;
        EXPECT_EQ(captions.at(c.pane), c.caption);
    }
}

} // namespace
