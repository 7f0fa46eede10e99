#include "core/contexts/EnvSavedReader.h"

#include "platform/LenientUtf8.h"
#include "platform/SafeFileRead.h"

#include <nlohmann/json.hpp>

#include <wx/intl.h>

namespace {

using json = nlohmann::json;

EnvSavedEnvironment Refused(const wxString& why)
{
    EnvSavedEnvironment result;
    result.error = why;
    return result;
}

wxString FromJson(const std::string& text)
{
    return wxString::FromUTF8(text.data(), text.size());
}

EnvSavedEnvironment ParseReport(const std::string& content)
{
    json document;
    try {
        document = json::parse(content);
    } catch (const json::exception& error) {
        return Refused(
            wxString::Format(_("it starts like a JSON report but is not valid JSON (%s)"),
                             wxString::FromUTF8(error.what())));
    }
    EnvSavedEnvironment result;
    result.format = ENV_SAVED_REPORT;
    const json* user = nullptr;
    if (document.is_object() && document.contains("sections") && document["sections"].is_array()) {
        for (const json& section : document["sections"]) {
            if (section.is_object() && section.value("name", json()) == "user")
                user = &section;
        }
    }
    if (!user || !user->contains("variables") || !(*user)["variables"].is_array())
        return Refused(_("it is JSON but not a report of this program: it has no User section"));
    for (const json& variable : (*user)["variables"]) {
        if (!variable.is_object() || !variable.contains("name") || !variable.contains("value") ||
            !variable["name"].is_string() || !variable["value"].is_string()) {
            ++result.leftOut;
            continue;
        }
        result.variables.emplace_back(variable["name"].get<std::string>(),
                                      variable["value"].get<std::string>());
    }
    if (document.contains("user") && document["user"].is_string())
        result.userId = FromJson(document["user"].get<std::string>());
    if (document.contains("context") && document["context"].is_object() &&
        document["context"].contains("label") && document["context"]["label"].is_string())
        result.contextLabel = FromJson(document["context"]["label"].get<std::string>());
    result.ok = true;
    return result;
}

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
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const size_t equals = line.find('=');
        const std::string name = line.substr(0, equals);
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
