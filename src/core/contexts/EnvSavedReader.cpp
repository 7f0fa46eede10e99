/*
 * Recognises a saved environment by its content (a JSON report, a NUL-separated dump or NAME=value
 * lines) and reduces it to name and value pairs plus a count of entries left out.
 * ReadSavedEnvironment loads the file and hands its bytes to ParseSavedEnvironment, which picks
 * the parser. A report is read through parser events: ReportReader keeps a stack of open objects
 * and arrays, each with a role, and a value is kept or dropped by the role and key on top. A
 * failure comes back as a reason in error, which ReadSavedEnvironment wraps in a sentence naming
 * the file.
 */
#include "core/contexts/EnvSavedReader.h"

#include "core/model/EnvDisplayText.h"
#include "platform/LenientUtf8.h"
#include "platform/SafeFileRead.h"

#include <nlohmann/json.hpp>

#include <wx/intl.h>

#include <cstring>
#include <vector>

namespace {

using json = nlohmann::json;

// Sets the reason alone and leaves ok at its default, so nothing read before the refusal reaches
// the caller.
EnvSavedEnvironment Refused(const wxString& why)
{
    EnvSavedEnvironment result;
    result.error = why;
    return result;
}

// The length is passed so that a NUL inside the string, which JSON can write as an escape, does
// not cut the text short.
wxString FromJson(const std::string& text)
{
    return wxString::FromUTF8(text.data(), text.size());
}

// What a reason may quote of the parser's message: it can hold the bytes where reading
// stopped, which need not be text.
wxString ParserMessage(const char* what)
{
    const wxString message = BoundedText(DecodeUtf8Lenient(what, std::strlen(what)), 300);
    return message.empty() ? wxString(_("no detail given")) : message;
}

// The variables of one section of a report, and the entries that were no variable.
struct ReportVariables {
    EnvPairs pairs;
    size_t leftOut = 0;
};

// One element of the report's sections. An unset variables means no list was met, which is not the
// same as an empty list.
struct ReportSection {
    bool isUser = false;
    std::optional<ReportVariables> variables;
};

struct ReportVariable {
    std::optional<std::string> name;
    std::optional<std::string> value;
};

// Reads a report as a stream of events and keeps only what the context needs: the user, the
// context's label and the variables of the User section. Nothing else is built, so the memory
// is that of the names and values kept, and nesting deeper than any report has stops the
// reading at once. Where a key is given twice, the last one counts, as for a whole document.
class ReportReader : public json::json_sax_t {
public:
    // What an object or array being read stands for.
    enum Role { ROOT, SECTIONS, SECTION, VARIABLES, VARIABLE, CONTEXT, OTHER };

    // Null, booleans, numbers and binary all arrive as a null pointer, so Scalar only has to tell
    // text from anything else.
    bool null() override { return Scalar(nullptr); }
    bool boolean(bool) override { return Scalar(nullptr); }
    bool number_integer(json::number_integer_t) override { return Scalar(nullptr); }
    bool number_unsigned(json::number_unsigned_t) override { return Scalar(nullptr); }
    bool number_float(json::number_float_t, const json::string_t&) override
    {
        return Scalar(nullptr);
    }
    bool binary(json::binary_t&) override { return Scalar(nullptr); }
    bool string(json::string_t& value) override { return Scalar(&value); }

    bool start_object(std::size_t) override { return Open(true); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    // A key comes only inside an object, so a frame is open here. Resetting at the key, not at the
    // value, matters when the later value has the wrong type: after "value": "a", "value": 5 the
    // variable has no value and is left out.
    bool key(json::string_t& name) override
    {
        Frame& frame = m_frames.back();
        frame.key = std::move(name);
        // A key given again replaces what the earlier one gave.
        if (frame.role == ROOT && frame.key == "user")
            m_userId.reset();
        else if (frame.role == ROOT && frame.key == "context")
            m_label.reset();
        else if (frame.role == ROOT && frame.key == "sections")
            m_userSection.reset();
        else if (frame.role == CONTEXT && frame.key == "label")
            m_label.reset();
        else if (frame.role == SECTION && frame.key == "name")
            m_section.isUser = false;
        else if (frame.role == SECTION && frame.key == "variables")
            m_section.variables.reset();
        else if (frame.role == VARIABLE && frame.key == "name")
            m_variable.name.reset();
        else if (frame.role == VARIABLE && frame.key == "value")
            m_variable.value.reset();
        return true;
    }

    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& error) override
    {
        m_error = ParserMessage(error.what());
        return false;
    }

    const std::optional<wxString>& Error() const { return m_error; }
    bool TooDeep() const { return m_tooDeep; }

    // The result once the whole document was read.
    EnvSavedEnvironment Result()
    {
        EnvSavedEnvironment result;
        result.format = ENV_SAVED_REPORT;
        // A user section with an empty list passes; only a report that left m_userSection unset is
        // refused.
        if (!m_userSection)
            return Refused(
                _("it is JSON but not a report of this program: it has no User section"));
        result.variables = std::move(m_userSection->pairs);
        result.leftOut = m_userSection->leftOut;
        result.userId = m_userId;
        result.contextLabel = m_label;
        result.ok = true;
        return result;
    }

private:
    struct Frame {
        Role role = OTHER;
        bool object = false;
        std::string key; // the key whose value is read now, in an object
    };

    // The role of a value that starts now, from where it stands.
    Role ChildRole(bool object) const
    {
        if (m_frames.empty())
            return object ? ROOT : OTHER;
        const Frame& parent = m_frames.back();
        switch (parent.role) {
        case ROOT:
            // The wrong shape gets OTHER, and so does everything inside it, so its contents are
            // skipped without an error.
            if (parent.key == "sections")
                return object ? OTHER : SECTIONS;
            if (parent.key == "context")
                return object ? CONTEXT : OTHER;
            return OTHER;
        case SECTIONS:
            return object ? SECTION : OTHER;
        case SECTION:
            return parent.key == "variables" && !object ? VARIABLES : OTHER;
        case VARIABLES:
            return object ? VARIABLE : OTHER;
        case VARIABLE:
        case CONTEXT:
        case OTHER:
            break;
        }
        return OTHER;
    }

    // Settles the new value's role from the parent still on top of the stack, clears the state
    // that role fills, and only then pushes the frame.
    bool Open(bool object)
    {
        // With a limit of N, N levels may be open at once; the next one returns false, which ends
        // the parse.
        if (m_frames.size() >= ENV_SAVED_DEPTH_LIMIT) {
            m_tooDeep = true;
            return false;
        }
        // Anything but an object in the list of variables is no variable.
        if (!m_frames.empty() && m_frames.back().role == VARIABLES && !object)
            ++m_section.variables->leftOut;
        const Role role = ChildRole(object);
        if (role == SECTIONS)
            m_userSection.reset();
        else if (role == SECTION)
            m_section = ReportSection();
        else if (role == VARIABLES)
            m_section.variables.emplace();
        else if (role == VARIABLE)
            m_variable = ReportVariable();
        m_frames.push_back({role, object, std::string()});
        return true;
    }

    // A section is judged only when it ends, because its name may follow its variables. A later
    // user section replaces an earlier one, and one without a list leaves none.
    bool Close()
    {
        const Role role = m_frames.back().role;
        m_frames.pop_back();
        if (role == SECTION && m_section.isUser && m_section.variables)
            m_userSection = std::move(*m_section.variables);
        else if (role == SECTION && m_section.isUser)
            m_userSection.reset();
        // The list exists here: a VARIABLE frame opens only inside a VARIABLES one, and opening
        // that created it.
        if (role == VARIABLE) {
            if (m_variable.name && m_variable.value)
                m_section.variables->pairs.emplace_back(std::move(*m_variable.name),
                                                        std::move(*m_variable.value));
            else
                ++m_section.variables->leftOut;
        }
        return true;
    }

    // A value that is no object or array; text when it is a string.
    bool Scalar(json::string_t* text)
    {
        if (m_frames.empty())
            return true;
        const Frame& frame = m_frames.back();
        switch (frame.role) {
        case ROOT:
            if (frame.key == "user" && text)
                m_userId = FromJson(*text);
            break;
        case CONTEXT:
            if (frame.key == "label" && text)
                m_label = FromJson(*text);
            break;
        case SECTION:
            if (frame.key == "name")
                m_section.isUser = text && *text == "user";
            break;
        case VARIABLES:
            // A bare value in the list, such as the 5 in "variables": [5], is no variable either.
            ++m_section.variables->leftOut;
            break;
        case VARIABLE:
            if (frame.key == "name" && text)
                m_variable.name = std::move(*text);
            else if (frame.key == "value" && text)
                m_variable.value = std::move(*text);
            break;
        case SECTIONS:
        case OTHER:
            break;
        }
        return true;
    }

    // The innermost is last; the size is the nesting depth Open checks.
    std::vector<Frame> m_frames;
    std::optional<wxString> m_userId;
    std::optional<wxString> m_label;
    std::optional<ReportVariables> m_userSection;
    ReportSection m_section;   // the section being read
    ReportVariable m_variable; // the variable being read
    std::optional<wxString> m_error;
    bool m_tooDeep = false;
};

EnvSavedEnvironment ParseReport(const std::string& content)
{
    ReportReader reader;
    bool whole = false;
    try {
        whole = json::sax_parse(content, &reader);
    } catch (const json::exception& error) {
        return Refused(
            wxString::Format(_("it starts like a JSON report but is not valid JSON (%s)"),
                             ParserMessage(error.what())));
    }
    // Asked before whole: a stop in Open also makes sax_parse return false, but leaves no parser
    // message, and would be reported as invalid JSON.
    if (reader.TooDeep())
        return Refused(wxString::Format(
            _("it nests more than %lu levels deep, which no report of this program does"),
            static_cast<unsigned long>(ENV_SAVED_DEPTH_LIMIT)));
    if (!whole)
        return Refused(
            wxString::Format(_("it starts like a JSON report but is not valid JSON (%s)"),
                             reader.Error().value_or(_("no detail given"))));
    return reader.Result();
}

// A value runs from the first "=" to the end of its line, so "A=b=c" gives A and "b=c". A value
// spread over several lines is not joined; each further line is judged by itself.
EnvSavedEnvironment ParseLines(const std::string& content)
{
    EnvSavedEnvironment result;
    result.format = ENV_SAVED_LINES;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(start, end - start);
        start = end + 1;
        // With CR LF line ends the CR would otherwise become the last character of the value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const size_t equals = line.find('=');
        const std::string name = line.substr(0, equals);
        // A blank before the "=" rules the line out: "export A=1" is counted as left out, not read
        // as a variable named "export A". Blanks in the value do not matter.
        if (equals == std::string::npos || name.find_first_of(" \t") != std::string::npos) {
            ++result.leftOut;
            continue;
        }
        result.variables.emplace_back(name, line.substr(equals + 1));
    }
    result.ok = true;
    return result;
}

} // namespace

EnvSavedEnvironment ParseSavedEnvironment(const std::string& content)
{
    // Blanks and line ends before the "{" are passed over. This test comes before the one for NUL,
    // so content starting with "{" is read as a report and nothing else, even when that fails.
    const size_t first = content.find_first_not_of(" \t\r\n");
    EnvSavedEnvironment result;
    if (first != std::string::npos && content[first] == '{') {
        result = ParseReport(content);
    } else if (content.find('\0') != std::string::npos) {
        result.format = ENV_SAVED_DUMP;
        result.variables = SplitEnvironBlock(content, &result.leftOut);
        result.ok = true;
    } else {
        result = ParseLines(content);
    }
    // Entries were found but none was a variable, which is taken as a sign of some other kind of
    // file. An empty file, or one of "#" lines alone, has nothing left out and is accepted as an
    // environment without variables.
    if (result.ok && result.variables.empty() && result.leftOut > 0)
        return Refused(_("it is neither a report of this program, an env -0 dump nor NAME=value "
                         "lines"));
    return result;
}

EnvSavedEnvironment ReadSavedEnvironment(const wxString& path, size_t limit)
{
    std::string content;
    wxString why;
    EnvSavedEnvironment result;
    if (!ReadRegularFile(path, limit, content, why)) {
        result.error =
            wxString::Format(_("The file \"%s\" cannot be read: %s."), ShownText(path), why);
        return result;
    }
    result = ParseSavedEnvironment(content);
    // The parsers' reasons are clauses without a full stop, made to fit after the colon here.
    if (!result.ok)
        result.error = wxString::Format(_("The file \"%s\" cannot be used: %s."), ShownText(path),
                                        result.error);
    return result;
}

wxString EnvSavedFormatName(EnvSavedFormat format)
{
    switch (format) {
    case ENV_SAVED_REPORT:
        return _("report");
    case ENV_SAVED_DUMP:
        return _("env -0 dump");
    case ENV_SAVED_LINES:
        break;
    }
    return _("NAME=value lines");
}
