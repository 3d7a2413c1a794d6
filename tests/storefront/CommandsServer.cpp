// "/admin/server.php": the storefront's settings document, the database test,
// installing and repairing the tables, and the template folder as a zip archive.
#include "Commands.h"
#include "TemplateStore.h"
#include "ZipMemory.h"

#include <regex>
#include <utility>
#include <vector>

namespace standin {

namespace {

// Settings are kept in the shared values under this prefix plus the setting's name, e.g.
// "server:DB_NAME"; the table counters below build the same prefix from a literal.
const std::string kSetting = "server:";

// The settings in the order the storefront writes them, with the values of a
// fresh installation.
const std::vector<std::pair<std::string, std::string>> kDefaults = {
    {"SEC_ENTER_IP", ""},
    {"DB_HOST_NAME", "localhost"},
    {"DB_USER_NAME", "shop"},
    {"DB_USER_PASS", "db-pass"},
    {"DB_NAME", "shop"},
    {"DB_NICK", "ks_"},
    {"DB_TYPE", "MySQL 3.x"},
    {"SHOP_GMT", "3"},
    {"SHOP_LOCALE", "ru_RU.CP1251"},
    {"MAIL_SERVER", "localhost"},
    {"SHOP_CHARSET", "windows-1251"},
    {"SHOP_CWD", "/var/www/shop"},
    {"TEMPLATES", "templates"},
    {"AGENT_PASS", "agent-pass"},
    {"SPIDER_PASS", "spider-pass"},
    {"LOCK_SHOP", "False"},
};

// The elements of a flat document, text as it stands (entities undone).
std::map<std::string, std::string> elementsOf(const std::string &document)
{
    // Matches an element with no attributes whose content holds no '<': "<DB_NAME>shop</DB_NAME>"
    // gives DB_NAME and shop, "<LOCK_SHOP/>" gives empty text, and of nested elements only the
    // innermost match.
    static const std::regex element(R"(<([A-Za-z_]+)\s*(/>|>([^<]*)</\1>))");
    std::map<std::string, std::string> found;
    for (auto it = std::sregex_iterator(document.begin(), document.end(), element); it != std::sregex_iterator();
         ++it) {
        std::string text = (*it)[3].str();
        // "&amp;" goes last and each search resumes after the replaced character, so "&amp;lt;"
        // becomes "&lt;" and is not undone twice.
        for (const auto &[entity, character] : std::vector<std::pair<std::string, std::string>>{
                 {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}}) {
            for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
                text.replace(at, entity.size(), character);
        }
        // A name that occurs twice keeps its last text.
        found[(*it)[1].str()] = text;
    }
    return found;
}

// A saved value wins, then the fresh installation's value; a name outside kDefaults gives an empty
// string.
std::string setting(State &state, const std::string &name)
{
    const auto it = state.values.find(kSetting + name);
    if (it != state.values.end())
        return it->second;
    for (const auto &[key, value] : kDefaults)
        if (key == name)
            return value;
    return {};
}

const Part *partNamed(const Call &call, const std::string &name)
{
    for (const Part &part : *call.parts)
        if (part.name == name)
            return &part;
    return nullptr;
}

} // namespace

void registerServerCommands(Commands &commands)
{
    // Lists every setting in kDefaults order with its current value escaped; the address, NEWCWD
    // and SCRIPT_VERSION are fixed, and the administrator password is not among them.
    commands.add("GET_SERVER_PARAMS", [](const Call &, State &state) {
        std::string out = "RETURN_VALUE\n<KORVEXSHOP><MYIP>127.0.0.1</MYIP>";
        for (const auto &[name, value] : kDefaults)
            out += "<" + name + ">" + xmlEscaped(setting(state, name)) + "</" + name + ">";
        out += "<NEWCWD>FALSE</NEWCWD><SCRIPT_VERSION>5.4.0</SCRIPT_VERSION></KORVEXSHOP>";
        return Reply{out};
    });
    commands.add("SAVE_SERVER_PARAMS", [](const Call &call, State &state) {
        const auto elements = elementsOf(call.values);
        if (elements.empty())
            return Reply{"PHP_ERROR No settings"};
        // Only names from kDefaults are kept; other elements are ignored, and a setting absent
        // from the body keeps its earlier value.
        for (const auto &[name, value] : kDefaults) {
            const auto it = elements.find(name);
            if (it != elements.end())
                state.values[kSetting + name] = it->second;
        }
        // The new administrator password is what every later request must carry.
        const auto password = elements.find("SEC_PASSWORD");
        // An empty SEC_PASSWORD leaves the current one in place, so a save without it cannot blank
        // it.
        if (password != elements.end() && !password->second.empty())
            state.values[std::string(kCodeKey)] = password->second;
        return Reply{"QUERY_EXECUTE"};
    });
    commands.add("TEST_SERVER_PARAMS", [](const Call &call, State &state) {
        const auto elements = elementsOf(call.values);
        for (const char *name : {"DB_HOST_NAME", "DB_USER_NAME", "DB_USER_PASS", "DB_NAME"}) {
            const auto it = elements.find(name);
            // Each of the four connection settings must be sent and equal the saved or default
            // value; on a fresh state DB_NAME "shop" passes and "shop2" fails, naming the first
            // mismatch.
            if (it == elements.end() || it->second != setting(state, name))
                return Reply{std::string("SQL_ERROR Cannot connect: ") + name + " is wrong"};
        }
        return Reply{"QUERY_EXECUTE"};
    });
    // Builds one handler per counter: it checks only that DB_NICK and SHOP_CWD are present, not
    // their values, and counts the call under "server:" plus the given name.
    const auto tables = [](const char *done) {
        return [done](const Call &call, State &state) {
            const auto elements = elementsOf(call.values);
            if (!elements.count("DB_NICK") || !elements.count("SHOP_CWD"))
                return Reply{"PHP_ERROR Incomplete settings"};
            state.values[std::string("server:") + done] =
                std::to_string(std::stoi("0" + state.values[std::string("server:") + done]) + 1);
            return Reply{"QUERY_EXECUTE"};
        };
    };
    commands.add("INSTALL_TABLES", tables("installed"));
    commands.add("REPAIR_TABLES", tables("repaired"));
    commands.add("DOWNLOAD_TEMPLATES", [](const Call &call, State &state) {
        // The folder must match the TEMPLATES setting exactly, "templates" on a fresh state; the
        // archive of every template file follows "ZIP_FILE" with no separator.
        if (call.values != setting(state, "TEMPLATES"))
            return Reply{"PHP_ERROR No such folder: " + call.values};
        return Reply{"ZIP_FILE" + makeZip(templateFiles(state))};
    });
    commands.add("UPLOAD_TEMPLATES", [](const Call &call, State &state) {
        if (call.values != setting(state, "TEMPLATES"))
            return Reply{"PHP_ERROR No such folder: " + call.values};
        const Part *file = partNamed(call, "data_file");
        if (!file)
            return Reply{"PHP_ERROR No archive"};
        const auto entries = readZip(file->content);
        if (!entries)
            return Reply{"PHP_ERROR Not a zip archive"};
        // An archive with one entry that would land outside the folder is refused whole.
        for (const auto &[name, content] : *entries)
            if (!safeTemplatePath(name))
                return Reply{"PHP_ERROR Unsafe entry: " + name};
        // Seeds the sample files before writing, so uploaded files replace samples of the same
        // name; seeding afterwards would overwrite an uploaded index.htm.
        templateFiles(state);
        // Entries ending in '/' are folder entries and are skipped, since folders exist only
        // through the files' paths; empty names were refused above, so back() has a character.
        for (const auto &[name, content] : *entries)
            if (name.back() != '/')
                putTemplateFile(state, name, content);
        return Reply{"QUERY_EXECUTE"};
    });
}

} // namespace standin
