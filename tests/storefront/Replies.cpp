// The XML replies of every script, in one form: Windows-1251 without an XML
// declaration, which is how the storefront answers.
#include "Commands.h"
#include "ZipMemory.h"

namespace standin {

std::string storefrontDocument(const std::string &utf8Document)
{
    return encodeWin1251Xml(utf8Document);
}

Reply zipResultReply(const std::string &name32, const std::string &utf8Document)
{
    return Reply{"ZIP_RESULT" + name32 + makeZip({{name32 + ".xml", storefrontDocument(utf8Document)}})};
}

Reply returnValueDocument(const std::string &utf8Document)
{
    return Reply{"RETURN_VALUE\n" + storefrontDocument(utf8Document)};
}

} // namespace standin
