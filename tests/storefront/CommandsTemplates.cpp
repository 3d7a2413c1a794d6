// "/admin/templ.php": the template editor's tree, one file read, one file saved.
#include "Commands.h"
#include "TemplateStore.h"

#include <set>
#include <sstream>

namespace standin {

namespace {

// The folder itself, kept in the state's values under this prefix.
const std::string kPrefix = "templ:";
// Marks that the sample site was added, so it is added once per state even after its files are
// overwritten; the key lacks the "templ:" prefix and is never listed as a file.
const std::string kSeeded = "templ-seeded";

// Entries in tree order: in each folder its sub-folders, then its files, by name.
void listFolder(const std::map<std::string, std::string> &files, const std::string &folder, int level,
                std::ostringstream &out)
{
    // At the top level the prefix is empty and every path matches.
    const std::string prefix = folder.empty() ? std::string() : folder + "/";
    std::set<std::string> folders;
    std::set<std::string> names;
    // Each path under the folder is either a file here or lies in a sub-folder named by its first
    // step: at the top "catalog/goods.htm" adds folder catalog, and the recursion for catalog
    // lists goods.htm at level 1.
    for (const auto &[path, content] : files) {
        if (path.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string rest = path.substr(prefix.size());
        const auto slash = rest.find('/');
        if (slash == std::string::npos)
            names.insert(rest);
        else
            folders.insert(rest.substr(0, slash));
    }
    // The sets keep names in byte order; each folder's item is followed at once by its contents,
    // one level deeper, and files come after all sub-folders.
    for (const std::string &name : folders) {
        out << "<ITEM level=\"" << level << "\" name=\"" << xmlEscaped(name) << "\" path=\"/"
            << xmlEscaped(prefix + name) << "\" type=\"dir\"/>";
        listFolder(files, prefix + name, level + 1, out);
    }
    for (const std::string &name : names)
        out << "<ITEM level=\"" << level << "\" name=\"" << xmlEscaped(name) << "\" path=\"/"
            << xmlEscaped(prefix + name) << "\" type=\"file\"/>";
}

// "/catalog/goods.htm" as the server's paths come, without the leading "/".
std::string relative(const std::string &path)
{
    // Strips one leading slash only: "//x" becomes "/x".
    return path.empty() || path[0] != '/' ? path : path.substr(1);
}

} // namespace

// Refuses empty, absolute and backslash paths, a second character ':' as in "C:x", and any ".."
// step; "a/..b" passes, since its step is "..b".
bool safeTemplatePath(const std::string &path)
{
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos
        || (path.size() > 1 && path[1] == ':'))
        return false;
    std::istringstream steps(path);
    std::string step;
    while (std::getline(steps, step, '/'))
        if (step == "..")
            return false;
    return true;
}

void putTemplateFile(State &state, const std::string &path, const std::string &content)
{
    // Overwrites any earlier content; the commands here check the path before calling.
    state.values[kPrefix + path] = content;
}

std::map<std::string, std::string> templateFiles(State &state)
{
    if (!state.values.count(kSeeded)) {
        state.values[kSeeded] = "1";
        putTemplateFile(state, "index.htm", "<html><body>{MAIN_MENU}{CONTENT}</body></html>");
        putTemplateFile(state, "catalog/goods.htm", "<div class=\"goods\">{GOODS_NAME} {GOODS_PRICE}</div>");
        putTemplateFile(state, "catalog/list.htm", "<ul>{GOODS_LIST}</ul>");
        putTemplateFile(state, "css/style.css", "body { font-family: Arial; }");
        putTemplateFile(state, "js/menu.js", "function openMenu(id) { return id; }");
    }
    std::map<std::string, std::string> files;
    // Keys sharing the prefix sit together in the ordered map, so the walk starts at lower_bound
    // and stops at the first other key; the prefix is cut off each path.
    for (auto it = state.values.lower_bound(kPrefix);
         it != state.values.end() && it->first.compare(0, kPrefix.size(), kPrefix) == 0; ++it)
        files.emplace(it->first.substr(kPrefix.size()), it->second);
    return files;
}

void registerTemplateCommands(Commands &commands)
{
    commands.add("GET_TREE_LIST", [](const Call &, State &state) {
        std::ostringstream out;
        // The names are kept as the program sent them: Windows-1251 already.
        out << "RETURN_VALUE\n<TREE>";
        listFolder(templateFiles(state), std::string(), 0, out);
        out << "</TREE>";
        return Reply{out.str()};
    });
    commands.add("GET_TEMPL_FILE", [](const Call &call, State &state) {
        const auto files = templateFiles(state);
        // Looked up without the leading slash; the error repeats the path as it was sent.
        const auto it = files.find(relative(call.values));
        if (it == files.end())
            return Reply{"PHP_ERROR File not found: " + call.values};
        return Reply{"RETURN_VALUE\n" + it->second};
    });
    commands.add("SAVE_TEMPL_FILE", [](const Call &call, State &state) {
        const std::string path = relative(call.values);
        // Checked after the slash is stripped: "/css/a.css" passes as "css/a.css", while "//x"
        // fails.
        if (!safeTemplatePath(path))
            return Reply{"PHP_ERROR Bad path: " + call.values};
        // hasSomeData tells missing content from empty content, so an empty file can still be
        // saved.
        if (!call.hasSomeData)
            return Reply{"PHP_ERROR No file content"};
        templateFiles(state); // a first save keeps the sample site beside it
        putTemplateFile(state, path, call.someData);
        return Reply{"QUERY_EXECUTE"};
    });
}

} // namespace standin
