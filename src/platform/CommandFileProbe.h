// CommandFileProbe: what the search for a command asks of the file system.
#pragma once

#include <wx/string.h>

#include <vector>

// The answers a command search needs about one path: whether a directory holds the name at
// all, where a link leads, and whether the shell would run it. Paths go to the system as the
// bytes they came from (see DecodeUtf8Lossless).
class CommandFileProbe {
public:
    struct Info {
        bool present = false;      // the name exists, a dangling link included
        bool isLink = false;       // a symbolic link
        wxString linkText;         // what the link says, as written
        wxString finalTarget;      // the absolute path once every link is followed; empty
                                   // when it leads nowhere
        bool targetExists = false; // what the name leads to exists
        bool isDirectory = false;  // ... and is a directory
        // The shell would run it: not a directory, and executable for this user (the effective
        // ids, as the shell asks; root needs one execute bit).
        bool executable = false;
    };

    virtual ~CommandFileProbe() = default;

    virtual Info Inspect(const wxString& path) const = 0;
    // The names in directory that the shell would run (see Info::executable), in no particular
    // order; empty when the directory cannot be read.
    virtual std::vector<wxString> ExecutableNames(const wxString& directory) const = 0;
    // At most limit names of what directory holds, whatever each is, in no particular order and
    // without asking anything about them; cut tells that there were more. Empty when the
    // directory cannot be read.
    virtual std::vector<wxString> Names(const wxString& directory, size_t limit,
                                        bool& cut) const = 0;

    // The machine's own file system.
    static const CommandFileProbe& System();
};
