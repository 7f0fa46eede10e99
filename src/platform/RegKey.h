// RegKey: a registry key opened for reading, the stand-in for the toolkit's registry class.
#pragma once

#include "platform/RegTypes.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/hashmap.h>
#include <wx/string.h>

// A key under a predefined root, read from the process-wide RegHive. Opening takes a snapshot
// of the key's values, so the enumeration stays stable while the key is open. Failures are
// logged as errors, the way the registry class reports them.
class RegKey {
public:
    enum AccessMode { Read };

    RegKey(RegRoot root, const wxString& keyPath);

    bool Open(AccessMode mode = Read);
    bool Close();
    bool IsOpened() const { return m_opened; }

    // The full name, root included ("HKEY_CURRENT_USER\Environment").
    wxString GetName() const;

    // Counts of the open key; a null pointer skips a count. There are never sub-keys.
    bool GetKeyInfo(size_t* subKeys, size_t* maxKeyLen, size_t* values, size_t* maxValueLen) const;

    // Value names in stored order; index is the enumeration state.
    bool GetFirstValue(wxString& name, long& index);
    bool GetNextValue(wxString& name, long& index) const;

    bool HasValue(const wxString& name) const;
    // One of RegValueType, another number for a type this program does not know, or REG_NONE
    // when the value does not exist.
    unsigned long GetValueType(const wxString& name) const;

    // A REG_SZ or REG_EXPAND_SZ value as text, up to its first NUL. Unless raw, the %NAME%
    // references of a REG_EXPAND_SZ value are expanded. Any other type is refused with an
    // error in the log.
    bool QueryValue(const wxString& name, wxString& value, bool raw) const;
    // A REG_DWORD value.
    bool QueryValue(const wxString& name, long* value) const;

    // The same by position in stored order, for a reader that takes every value: no lookup by
    // name. A name that comes twice answers with its first value, by name as by position.
    size_t ValueCount() const;
    const wxString& ValueNameAt(size_t position) const;
    unsigned long GetValueTypeAt(size_t position) const;
    bool QueryValueAt(size_t position, wxString& value, bool raw) const;

private:
    const RegValue* Find(const wxString& name) const;
    const RegValue* Answering(size_t position) const;
    bool QueryText(const RegValue* value, const wxString& name, wxString& text, bool raw) const;

    RegRoot m_root;
    wxString m_keyPath;
    bool m_opened = false;
    std::shared_ptr<const std::vector<RegValue>> m_values;
    bool m_uniqueNames = true;
    // Built on the first lookup by name: a reader going by position never needs it.
    mutable bool m_indexed = false;
    mutable std::unordered_map<wxString, size_t, wxStringHash, wxStringEqual> m_index;
};

// Replaces every %NAME% whose NAME is a variable of the process environment by its value;
// a reference to an unknown name, and a lone "%", stay as written.
wxString ExpandPercentReferences(const wxString& text);
