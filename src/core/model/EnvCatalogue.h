// EnvCatalogue: the well-known variables, what their values are and what they are for, read
// from the data file shipped beside the help book; no window needed.
#pragma once

#include "core/model/TextHash.h"

#include <optional>
#include <unordered_map>
#include <vector>

#include <wx/hashmap.h>
#include <wx/string.h>

// What the value of a well-known variable is; it decides how the value is read and judged.
enum EnvValueType {
    ENV_VALUE_DIRECTORY,    // one directory
    ENV_VALUE_FILE,         // one file
    ENV_VALUE_EITHER,       // one file or directory
    ENV_VALUE_DIRECTORIES,  // a ":"-separated search list of directories
    ENV_VALUE_PATHS,        // a ":"-separated list of files or directories
    ENV_VALUE_COMMAND,      // a program, perhaps with arguments
    ENV_VALUE_COMMAND_LINE, // a command line run through a shell ("| lesspipe %s")
    ENV_VALUE_URL,
    ENV_VALUE_SOCKET,  // a socket's path
    ENV_VALUE_ADDRESS, // a D-Bus, X or session address, a D-Bus object path
    ENV_VALUE_LOCALE,
    ENV_VALUE_NUMBER,
    ENV_VALUE_TEXT,
};

// One line of the catalogue.
struct EnvCatalogueEntry {
    wxString pattern; // a name, or a name with one "*" at its start or end ("LC_*", "*_PROXY")
    EnvValueType type = ENV_VALUE_TEXT;
    // The value may name something that does not exist yet (a history file, a mail spool):
    // its absence is no finding.
    bool mayBeAbsent = false;
    wxString purpose; // one line
    wxString setBy;   // who usually sets it
};

// The catalogue: exact names win over patterns, and of two patterns the one listed first.
class EnvCatalogue {
public:
    // Parses the catalogue's text. Each line is "pattern|type|purpose|set by"; blank lines and
    // lines starting with "#" are skipped; a type may end with "?" (mayBeAbsent). A bad line is
    // left out and described in errors as "<source>:<line>: <reason>".
    static EnvCatalogue Parse(const wxString& text, const wxString& source,
                              std::vector<wxString>& errors);

    // The shipped catalogue, read once per process from the file FindCatalogueFile names; empty
    // when there is none. Bad lines are logged as warnings.
    static const EnvCatalogue& Shipped();

    const EnvCatalogueEntry* Find(const wxString& name) const;
    const std::vector<EnvCatalogueEntry>& Entries() const { return m_entries; }
    bool Empty() const { return m_entries.empty(); }

private:
    std::vector<EnvCatalogueEntry> m_entries;
    // Find runs once per variable: the exact names by name, the patterns in the file's order.
    std::unordered_map<wxString, size_t, TextHash, wxStringEqual> m_exact;
    std::vector<size_t> m_patterns;
};

// The catalogue file's name.
wxString CatalogueFileName();

// The type's word in the catalogue file ("directory", "directories", "command", ...).
wxString EnvValueTypeId(EnvValueType type);
std::optional<EnvValueType> EnvValueTypeFromId(const wxString& id);
// The type in words, as descriptions show it ("list of directories").
wxString EnvValueTypeName(EnvValueType type);

// The line a description and the report show for an entry: "<purpose> Usually set by <who>."
wxString CatalogueLine(const EnvCatalogueEntry& entry);
