#pragma once

// Reading and saving one goods' extended description: the document row, the
// goods row's display settings, the page and the settings in Shop.ini, as the
// description editor saves them.

#include "catalog/descriptions/DescrDocument.h"
#include "catalog/descriptions/DescrSettings.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace catalog::descriptions {

// The stored document text of the goods; nothing when it has no description.
std::optional<QString> storedDocument(const QSqlDatabase &db, qint64 goodsId);

// Inserts or replaces the goods' document row.
void storeDocument(const QSqlDatabase &db, qint64 goodsId, const QString &xmlText);

// The goods row's name and display settings.
struct GoodsDescrRow
{
    QString name;
    DisplaySettings display;
};
// Throws platform::Failure when the goods does not exist.
GoodsDescrRow loadGoodsRow(const QSqlDatabase &db, qint64 goodsId);

// What the editor hands over at "Готово".
struct EditorSave
{
    qint64 goodsId = 0;
    DescrDocument document;
    DisplayTexts displayTexts;
    int apendixType = 0;
    // Codes of pictures the user deleted in this session; their files go
    // only when the save succeeds and the saved document no longer names them.
    QStringList deletedCodes;
};

// True when there is nothing to save: no picture and a text without content
// (a text holding only a picture is not empty).
bool isEmptyDescription(const DescrDocument &document);

enum class SaveResult { Saved, NothingToSave };

// Saves in this order: checks the four pop-up fields, renders the page in
// memory, writes the document and the goods row in one transaction, then the
// page and Shop.ini ([Goods] and [Apendix]), then removes the deleted
// pictures' files. Any failure throws platform::Failure before the database
// is touched (field, layout) or leaves the database as it was (SQL); a page
// that cannot be written throws after the commit. An empty description saves
// nothing and removes no file.
SaveResult saveDescription(const QSqlDatabase &db, const QString &shopDir, const EditorSave &save);

// Removes "Files/" + code + ".jpg" for each safe code; failures are ignored.
void removePictureFiles(const QString &shopDir, const QStringList &codes);

} // namespace catalog::descriptions
