#pragma once

// Duplicating a goods: a new goods with the source's columns, its own links,
// pictures and description, placed at the end of one section.

#include <QHash>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace catalog {

// Renders the storefront description page of the copy from its description
// document (`store_apendix.xml_data`) in the shop folder `shopDir`. The copy's
// picture files do not exist yet when it renders (they are copied after the
// commit), so `pictureSources` maps each picture code of the document to the
// source's code, whose file the copy's will be. The description renderer of
// the descriptions feature is passed here; it may throw platform::Failure.
using DescriptionPageRenderer = std::function<QString(const QString &shopDir, const QString &xmlData,
                                                      const QHash<QString, QString> &pictureSources)>;

// The article of a duplicate: code + ".Double [" + new id + "]"; an empty code
// stays empty.
QString doubleCode(const QString &code, qint64 newId);

// Makes the copy of goods `sourceId` and returns its id (0 when the source does
// not exist: nothing is written). Written in one transaction:
//  - `store`: every column but `id` copied by name with its stored type,
//    `seo_psu` empty, `code` = doubleCode(source code, new id);
//  - one placement in `topicId` at the next `topic_store_pos` (only there, even
//    when the source stands in several sections);
//  - `store_info`, `store_disc`, `store_param`, `store_add` (codes through
//    doubleCode), `store_comp` and `store_adv` (in the source's order, new
//    positions from `store_comp_pos` and `store_adv_pos`);
//  - the goods picture record "store" + id, when the source has one;
//  - the description, when the source has one: each picture of "Images" gets the
//    code kind + new id + "_" + the next value of the kind's "_num" counter
//    (kinds by `type` 0, 1, 2: "store_apendix_big", "_small", "_large") and a
//    copy of its picture record. A picture whose `type` is not 0, 1 or 2, or whose
//    code is not one the writers make (descriptions::isSafePictureCode), is left
//    out of the copy and takes no counter: its file name could not be trusted to
//    stay in the shop's folder.
// A failure (platform::Failure) leaves no row and no file. After the commit the
// picture files are copied ("Files/" + code + ".jpg", replacing a file of the new
// name) and, when `renderPage` is given and the copy has a description, its page
// is written as "Files/apendix" + new id + ".htm" by the one page writer
// (rendered before the commit, so a renderer failure also writes nothing). A file that cannot be
// written then throws platform::Failure naming it; the copy stays.
qint64 duplicateGoods(const QSqlDatabase &db, const QString &shopDir, qint64 sourceId, qint64 topicId,
                      const DescriptionPageRenderer &renderPage = {});

} // namespace catalog
