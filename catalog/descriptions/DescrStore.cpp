/*
 * Stores a goods' description XML in store_apendix and its display settings in the store row.
 * saveDescription skips a description with no pictures and no text. Otherwise it checks the
 * display fields and builds and renders the page before opening the transaction, so a bad field or
 * an unusable layout stores nothing. After the commit it writes the page file and the ini
 * settings, then removes the picture files the editor deleted that the saved document no longer
 * names.
 */
#include "catalog/descriptions/DescrStore.h"

#include "catalog/descriptions/DescrPage.h"
#include "catalog/descriptions/DescrRenderer.h"
#include "core/htmltext/HtmlTexts.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QFile>
#include <QSet>

using namespace Qt::StringLiterals;

namespace catalog::descriptions {

std::optional<QString> storedDocument(const QSqlDatabase &db, qint64 goodsId)
{
    // No row means the goods has no stored description, and the result is empty rather than an
    // error.
    QSqlQuery q = core::db::runSql(db, u"SELECT xml_data FROM store_apendix WHERE id = ?"_s, {goodsId});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

void storeDocument(const QSqlDatabase &db, qint64 goodsId, const QString &xmlText)
{
    // An upsert keyed on id, so saving twice keeps a single row with the latest text.
    core::db::runSql(db,
                     u"INSERT INTO store_apendix (id, xml_data) VALUES (?, ?) "
                     u"ON CONFLICT(id) DO UPDATE SET xml_data = excluded.xml_data"_s,
                     {goodsId, xmlText});
}

GoodsDescrRow loadGoodsRow(const QSqlDatabase &db, qint64 goodsId)
{
    QSqlQuery q = core::db::runSql(db, u"SELECT name, apendix_type, xpos, ypos, w, h FROM store WHERE id = ?"_s,
                                   {goodsId});
    if (!q.next())
        throw platform::Failure(u"Товар не найден."_s);
    GoodsDescrRow row;
    row.name = q.value(0).toString();
    // Any apendix_type other than 1 counts as 0, the pop-up window.
    row.display = {q.value(1).toInt() == 1 ? 1 : 0, q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                   q.value(5).toInt()};
    return row;
}

bool isEmptyDescription(const DescrDocument &document)
{
    if (!document.images.isEmpty())
        return false;
    // An <img> tag counts as content even when the text around it is empty.
    if (document.description.contains(u"<img"_s, Qt::CaseInsensitive))
        return false;
    return core::htmltext::isEmptyText(document.description);
}

SaveResult saveDescription(const QSqlDatabase &db, const QString &shopDir, const EditorSave &save)
{
    if (isEmptyDescription(save.document))
        return SaveResult::NothingToSave;
    const DisplaySettings display = checkDisplay(save.apendixType, save.displayTexts);

    pugi::xml_document xml;
    buildDocument(save.document, xml);
    DescrRenderer renderer(shopDir);
    const QString page = renderer.render(xml.document_element());
    const QString text = documentText(xml);

    core::db::Transaction transaction(db);
    storeDocument(db, save.goodsId, text);
    core::db::runSql(db, u"UPDATE store SET apendix_type = ?, xpos = ?, ypos = ?, w = ?, h = ? WHERE id = ?"_s,
                     {display.apendixType, display.xpos, display.ypos, display.w, display.h, save.goodsId});
    transaction.commit();

    writeGoodsPage(shopDir, save.goodsId, page);
    writeGoodsDisplay(shopDir, display);
    writeApendixDefaults(shopDir, save.document);

    // A code that was deleted but is still named by an image of the saved document is kept. With
    // deleted codes a and b and images naming b, only a.jpg is removed.
    QSet<QString> named;
    for (const DescrImage &image : save.document.images)
        named.insert(image.code);
    QStringList gone;
    for (const QString &code : save.deletedCodes)
        if (!named.contains(code))
            gone.append(code);
    removePictureFiles(shopDir, gone);
    return SaveResult::Saved;
}

// Codes that are not safe are skipped. The result of each remove is not checked, so a file that is
// already missing is ignored.
void removePictureFiles(const QString &shopDir, const QStringList &codes)
{
    for (const QString &code : codes)
        if (isSafePictureCode(code))
            QFile::remove(shopDir + u"/Files/"_s + code + u".jpg"_s);
}

} // namespace catalog::descriptions
