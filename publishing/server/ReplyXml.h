#pragma once

#include <QByteArray>

#include <pugixml.hpp>

namespace publishing::server {

// A storefront reply as an XML document. The scripts write Windows-1251,
// mostly without a declaration; a reply with a declaration (or a byte-order
// mark) is read by what it says. Throws platform::Failure when it is no XML.
pugi::xml_document parseReply(const QByteArray &reply);

} // namespace publishing::server
