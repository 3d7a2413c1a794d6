#pragma once

#include "Commands.h"

#include <map>
#include <string>

namespace standin {

// The storefront's template folder, shared by "/admin/templ.php" (one file at
// a time) and "/admin/server.php" (the whole folder as a zip archive). Files
// by path below the folder without a leading "/" ("catalog/goods.htm"), kept
// in the commands' state; a fresh state starts with a small sample site.
std::map<std::string, std::string> templateFiles(State &state);
void putTemplateFile(State &state, const std::string &path, const std::string &content);

// True when an archive entry or a requested path may be written below the
// folder: relative, no ".." step, no backslash, no drive letter.
bool safeTemplatePath(const std::string &path);

} // namespace standin
