// EnvProvenance: where each variable and list entry of the environment shown comes from,
// matched against the places of the startup files; the lines the description box, the dialog
// and the reports show. No window needed.
#pragma once

#include "core/model/EnvModel.h"
#include "core/sources/StartupFileReader.h"

#include <map>

class EnvCatalogue;

// What the startup files say about one variable.
struct EnvOrigin {
    enum Match {
        MATCHED,     // a place sets the value shown, or adds one of its entries
        UNKNOWN,     // no place does as far as Morla can tell, but some value is not known
        NOT_MATCHED, // no place sets the value shown (or there is none)
    };
    std::vector<size_t> places; // every place of the name, in the order they take effect
    // Per entry of a list: the places that added it, in order.
    std::vector<std::vector<size_t>> entries;
    Match match = NOT_MATCHED;
};

class EnvProvenance {
public:
    // Knows no file: every variable is "not set in any startup file".
    EnvProvenance() = default;
    // The catalogue gives the "usually set by" line; it may be null.
    EnvProvenance(StartupScan scan, const EnvCatalogue* catalogue);
    // Reads the startup files where the locations say.
    static EnvProvenance Read(const StartupLocations& locations, const EnvCatalogue* catalogue);

    const StartupScan& Scan() const { return m_scan; }
    const StartupPlace& Place(size_t index) const { return m_scan.places[index]; }

    EnvOrigin Explain(const EnvVariable& variable) const;

    // "~/.profile:27: prepends ...; read by ...", as every list of places shows it.
    wxString PlaceLine(size_t place) const;
    // The file and line to open in an editor: "/home/ann/.profile:27".
    wxString PlaceAddress(size_t place) const;
    // For the entry: "Added by ~/.profile:27, read by bash and sh login shells, under a
    // condition."
    wxString AddedByLine(size_t place) const;

    // When the value shown comes from no place: "Not set in any startup file Morla reads."
    // with the catalogue's "Usually set by ..."; empty otherwise.
    wxString NotSetLine(const EnvVariable& variable, const EnvOrigin& origin) const;
    // "Set only in ~/.bashrc (interactive bash): programs started from the desktop menu and
    // systemd user services do not see it." when some kind of session misses what the places
    // set; empty when every kind sees it or there is no place.
    wxString Verdict(const EnvOrigin& origin) const;
    // For an entry without a place: "Not added by any startup file Morla reads." and the
    // computed values it may come from; empty when a place added it.
    wxString EntryNotAddedLine(const EnvOrigin& origin, size_t entry) const;

    // The lines the description box shows below a variable's description, and an entry's.
    wxString DescribeVariable(const EnvVariable& variable) const;
    wxString DescribeEntry(const EnvVariable& variable, size_t entry) const;

private:
    StartupScan m_scan;
    const EnvCatalogue* m_catalogue = nullptr;
    std::map<wxString, std::vector<size_t>> m_byName;
};
