/*
 * Gives registry-style access to a list of typed values that RegHive supplies. Open takes a
 * shared, read-only list and the queries work on it until Close drops it, so later changes at the
 * source stay unseen while the key is open. Lookups by name go through Find and its index, lookups
 * by position through Answering, and both end in the same text conversion. On a key that is not
 * open, queries behave as if it had no values. The RegValue builders and the expansion of percent
 * references stand apart from that state.
 */
#include "platform/RegKey.h"

#include "platform/LenientUtf8.h"
#include "platform/RegHive.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

RegValue RegValue::Text(const wxString& name, const std::string& bytes, unsigned long type)
{
    return RegValue{name, type, bytes};
}

// Each text is followed by one NUL, with no further NUL after the last: "a" and "b" give the four
// bytes "a\0b\0", and an empty list gives no bytes.
RegValue RegValue::MultiText(const wxString& name, const std::vector<std::string>& texts)
{
    std::string data;
    for (const std::string& text : texts) {
        data += text;
        data += '\0';
    }
    return RegValue{name, REG_MULTI_SZ, data};
}

RegValue RegValue::Dword(const wxString& name, uint32_t number)
{
    std::string data(4, '\0');
    // Lowest byte first, whatever the machine's own order: 0x12345678 is stored as 78 56 34 12.
    // The numeric QueryValue relies on this order.
    for (size_t i = 0; i < 4; ++i)
        data[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
    return RegValue{name, REG_DWORD, data};
}

wxString RegValueTypeName(unsigned long type)
{
    switch (type) {
    case REG_NONE:
        return "REG_NONE";
    case REG_SZ:
        return "REG_SZ";
    case REG_EXPAND_SZ:
        return "REG_EXPAND_SZ";
    case REG_BINARY:
        return "REG_BINARY";
    case REG_DWORD:
        return "REG_DWORD";
    case REG_DWORD_BIG_ENDIAN:
        return "REG_DWORD_BIG_ENDIAN";
    case REG_LINK:
        return "REG_LINK";
    case REG_MULTI_SZ:
        return "REG_MULTI_SZ";
    case REG_QWORD:
        return "REG_QWORD";
    }
    // Other types are shown by their number.
    return wxString::Format("%lu", type);
}

wxString RegRootName(RegRoot root)
{
    return root == HKEY_CURRENT_USER ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

RegKey::RegKey(RegRoot root, const wxString& keyPath) : m_root(root), m_keyPath(keyPath)
{
}

wxString RegKey::GetName() const
{
    return RegRootName(m_root) + "\\" + m_keyPath;
}

bool RegKey::Open(AccessMode)
{
    // An open key keeps the values it has; to read the source again, call Close first.
    if (m_opened)
        return true;
    wxString reason;
    bool reasonIsMessage = false;
    if (!RegHive::Get().ReadKey(m_root, m_keyPath, m_values, m_uniqueNames, reason,
                                &reasonIsMessage)) {
        // The message may quote a file name, so it is passed as an argument: a "%" in it must not
        // be taken for a format.
        if (reasonIsMessage)
            wxLogError("%s", reason);
        else
            wxLogError(_("Can't open registry key \"%s\": %s."), GetName(), reason);
        return false;
    }
    // The index holds positions in the previous list, so it must not outlive it.
    m_index.clear();
    m_indexed = false;
    m_opened = true;
    return true;
}

bool RegKey::Close()
{
    m_opened = false;
    m_values.reset();
    m_index.clear();
    m_indexed = false;
    return true;
}

// Null pointers are skipped. Subkeys are reported as 0, and maxValueLen is the length of the
// longest value name, not of the data.
bool RegKey::GetKeyInfo(size_t* subKeys, size_t* maxKeyLen, size_t* values,
                        size_t* maxValueLen) const
{
    if (!m_opened)
        return false;
    if (subKeys)
        *subKeys = 0;
    if (maxKeyLen)
        *maxKeyLen = 0;
    if (values)
        *values = m_values->size();
    if (maxValueLen) {
        size_t longest = 0;
        for (const RegValue& value : *m_values)
            longest = std::max(longest, value.name.length());
        *maxValueLen = longest;
    }
    return true;
}

bool RegKey::GetFirstValue(wxString& name, long& index)
{
    index = 0;
    return GetNextValue(name, index);
}

// index is the position to return and is moved on to the next one. At the end the result is false,
// and name and index stay as they were.
bool RegKey::GetNextValue(wxString& name, long& index) const
{
    if (!m_opened || index < 0 || static_cast<size_t>(index) >= m_values->size())
        return false;
    name = (*m_values)[static_cast<size_t>(index)].name;
    ++index;
    return true;
}

const RegValue* RegKey::Find(const wxString& name) const
{
    if (!m_opened)
        return nullptr;
    // Built by the first lookup by name, so walking a key by position does not pay for it when its
    // names are unique. Const methods therefore write to m_index and m_indexed. The pointer
    // returned below points into m_values and must not be used after Close.
    if (!m_indexed) {
        m_index.reserve(m_values->size());
        for (size_t i = 0; i < m_values->size(); ++i)
            m_index.emplace((*m_values)[i].name, i); // the first of two equal names answers
        m_indexed = true;
    }
    const auto it = m_index.find(name);
    return it == m_index.end() ? nullptr : &(*m_values)[it->second];
}

// Gives the value that a lookup by name would find for the name at this position. With A=1, B=2,
// A=3, position 2 answers A=1, because the first of two equal names counts. Unique names need no
// lookup.
const RegValue* RegKey::Answering(size_t position) const
{
    if (!m_opened || position >= m_values->size())
        return nullptr;
    const RegValue& value = (*m_values)[position];
    return m_uniqueNames ? &value : Find(value.name);
}

size_t RegKey::ValueCount() const
{
    return m_opened ? m_values->size() : 0;
}

const wxString& RegKey::ValueNameAt(size_t position) const
{
    // The method returns a reference, so a position out of range needs an empty string that lives
    // on.
    static const wxString none;
    return position < ValueCount() ? (*m_values)[position].name : none;
}

unsigned long RegKey::GetValueTypeAt(size_t position) const
{
    const RegValue* value = Answering(position);
    // REG_NONE also stands for a position without a value.
    return value ? value->type : REG_NONE;
}

bool RegKey::QueryValueAt(size_t position, wxString& text, bool raw) const
{
    return QueryText(Answering(position), ValueNameAt(position), text, raw);
}

bool RegKey::HasValue(const wxString& name) const
{
    return Find(name) != nullptr;
}

unsigned long RegKey::GetValueType(const wxString& name) const
{
    const RegValue* value = Find(name);
    // A missing value and one stored as REG_NONE look alike here; HasValue tells them apart.
    return value ? value->type : REG_NONE;
}

bool RegKey::QueryValue(const wxString& name, wxString& text, bool raw) const
{
    return QueryText(Find(name), name, text, raw);
}

// Both text queries end here; a null value means that none was found. On failure the reason is
// logged and text is left alone.
bool RegKey::QueryText(const RegValue* value, const wxString& name, wxString& text, bool raw) const
{
    if (!value) {
        wxLogError(_("Can't read value \"%s\" of key \"%s\": there is no such value."),
                   ShownText(name), GetName());
        return false;
    }
    if (value->type != REG_SZ && value->type != REG_EXPAND_SZ) {
        wxLogError(_("Can't read value \"%s\" of key \"%s\" as text: its type is %s."),
                   ShownText(name), GetName(), RegValueTypeName(value->type));
        return false;
    }
    // Registry text ends at its first NUL.
    const size_t length = std::min(value->data.size(), std::strlen(value->data.c_str()));
    // The bytes "ab\0c" give "ab". Data without a NUL is used whole, since c_str() ends it with
    // one.
    text = DecodeUtf8Lossless(value->data.data(), length);
    if (value->type == REG_EXPAND_SZ && !raw)
        text = ExpandPercentReferences(text);
    return true;
}

bool RegKey::QueryValue(const wxString& name, long* number) const
{
    const RegValue* value = m_opened ? Find(name) : nullptr;
    if (!value) {
        wxLogError(_("Can't read value \"%s\" of key \"%s\": there is no such value."),
                   ShownText(name), GetName());
        return false;
    }
    // The size is checked too, because the loop below reads exactly four bytes.
    if (value->type != REG_DWORD || value->data.size() != 4) {
        wxLogError(_("Can't read value \"%s\" of key \"%s\" as a number: its type is %s."),
                   ShownText(name), GetName(), RegValueTypeName(value->type));
        return false;
    }
    unsigned long bits = 0;
    // Goes from the last byte to the first, undoing the order of Dword: 78 56 34 12 gives
    // 0x12345678.
    for (size_t i = 4; i-- > 0;)
        bits = (bits << 8) | static_cast<unsigned char>(value->data[i]);
    // With a null number the call only checks that the value can be read as one.
    if (number)
        *number = static_cast<long>(bits);
    return true;
}

// Replaces each %NAME% that names a set environment variable and keeps the rest as it stands. With
// HOME=/h, "%HOME%/x" gives "/h/x". Inserted text is not searched again, so a "%" in a variable's
// value starts no new reference.
wxString ExpandPercentReferences(const wxString& text)
{
    if (text.find('%') == wxString::npos)
        return text;
    wxString out;
    size_t pos = 0;
    while (pos < text.length()) {
        const size_t open = text.find('%', pos);
        if (open == wxString::npos) {
            out.append(text, pos, wxString::npos);
            break;
        }
        out.append(text, pos, open - pos);
        const size_t close = text.find('%', open + 1);
        if (close == wxString::npos) {
            // A "%" without a partner is plain text, as in "100%".
            out.append(text, open, wxString::npos);
            break;
        }
        const wxString name = text.substr(open + 1, close - open - 1);
        // The name's own bytes, so that a name with a byte that is not UTF-8 is found too; a
        // name with a NUL names no variable.
        const std::string bytes = EncodeUtf8Lossless(name);
        const char* value = name.empty() || bytes.find('\0') != std::string::npos
                                ? nullptr
                                : std::getenv(bytes.c_str());
        // A variable that is set but empty counts as found and leaves nothing in its place.
        if (value) {
            out += DecodeUtf8Lossless(value, std::strlen(value));
            pos = close + 1;
        } else {
            // Not a reference: keep the "%" and look for one starting at the closing "%".
            out += '%';
            out.append(name);
            // With HOME=/h, "50%%HOME%" first meets an empty name, keeps one "%" and goes on at
            // the second, giving "50%/h". close lies beyond pos, so the loop still moves forward.
            pos = close;
        }
    }
    return out;
}
