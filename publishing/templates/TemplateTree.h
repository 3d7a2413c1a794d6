#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The storefront's template tree as "/admin/templ.php" lists it: one entry
// per file or folder, in tree order, each with its depth.
namespace publishing::templates {

struct TemplateEntry
{
    int level = 0; // depth as the server gives it, 0 at the top
    QString name;
    QString path;  // as the server gives it, "/catalog/goods.htm"
    QString type;  // "dir" for a folder, anything else is a file
    bool isFolder() const { return type == u"dir"; }
};

// Reads the reply to "GET_TREE_LIST": the root's children in order, with the
// attributes "level", "name", "path" and "type". The document is read as its
// declaration says, else as Windows-1251. Throws platform::Failure when it is
// no XML document.
QList<TemplateEntry> parseTemplateTree(const QByteArray &reply);

// Where each entry goes in the tree: the index of its parent entry, -1 at the
// top. An entry as deep as the one before is its next sibling; a deeper one
// its last child; a shallower one the next sibling of the nearest ancestor of
// the one before whose depth is the entry's level (at the top when none is).
QList<int> templateParents(const QList<TemplateEntry> &entries);

} // namespace publishing::templates
