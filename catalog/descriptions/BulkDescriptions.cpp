/*
 * Applies the bulk run's layout options to each goods' stored description document, and can copy
 * its text back into the short description. apply reads the document's bytes through a prepared
 * forward-only query, parses them and hands them to applyLayout. applyLayout sets root attributes,
 * renders the page, writes it as a pending part beside the old page, then stores the document and
 * remembers the goods id in m_pages. writePages puts those parts in place after the caller's
 * commit, and the destructor drops any still pending. Every per-goods problem goes through fail,
 * which counts it and forwards a line to the optional sink.
 */
#include "catalog/descriptions/BulkDescriptions.h"

#include "catalog/descriptions/DescrDocument.h"
#include "catalog/descriptions/DescrPage.h"
#include "catalog/descriptions/DescrStore.h"
#include "catalog/descriptions/HtmlPlainText.h"
#include "core/base/OperationLog.h"
#include "core/sql/Sql.h"
#include "platform/Failure.h"
#include "platform/Xml.h"

using namespace Qt::StringLiterals;

namespace catalog::descriptions {

namespace {

// Root attributes here go through the platform helper, unlike the append-only writer used for
// freshly built documents.
void setAttribute(pugi::xml_node root, const char *name, const QString &value)
{
    platform::Xml::setAttribute(root, name, value);
}

} // namespace

QString shortDescription(const QString &text, const BulkDescriptionOptions &o)
{
    // Without conversion the text keeps its HTML and only passes through prefixDescrPictures; the
    // length limit and line option apply to plain text only.
    if (!o.convertHtml)
        return prefixDescrPictures(text);
    QString plain = htmlToPlainText(text);
    // Example: maxTextLength 500 and 620 plain characters give the first 500 plus "...", 503 in
    // all; a text of 500 or fewer stays whole.
    if (o.maxText && plain.size() > o.maxTextLength)
        plain = plain.left(o.maxTextLength) + u"..."_s;
    // Only carriage returns become "<br>"; other line-break characters are left as they are.
    if (o.saveLines)
        plain.replace(u'\r', u"<br>"_s);
    return plain;
}

BulkDescriptionStep::BulkDescriptionStep(QSqlDatabase db, QString shopDir, BulkDescriptionOptions options,
                                         core::LogSink *failures)
    : m_db(std::move(db)), m_shopDir(std::move(shopDir)), m_options(std::move(options)), m_failures(failures),
      m_renderer(m_shopDir), m_read(m_db), m_write(m_db)
{
    // The document goes in and out as its UTF-8 bytes (a blob cast to and from
    // the text the column holds): the driver's text values would convert every
    // document to UTF-16 and back, which costs more than parsing it.
    m_read.setForwardOnly(true);
    m_read.prepare(u"SELECT CAST(xml_data AS BLOB) FROM store_apendix WHERE id = ?"_s);
    m_write.prepare(u"UPDATE store_apendix SET xml_data = CAST(? AS TEXT) WHERE id = ?"_s);
}

void BulkDescriptionStep::fail(qint64 goodsId, const QString &reason)
{
    // Counted even when no sink was given, so failureCount stays right without a log.
    ++m_failureCount;
    if (m_failures)
        m_failures->add(QString::number(goodsId) + u": "_s + reason);
}

void BulkDescriptionStep::apply(qint64 goodsId, const QString &name, QString &descr)
{
    // With no option set, the document is not even read.
    if (!m_options.any())
        return;
    m_read.bindValue(0, goodsId);
    core::db::execPrepared(m_read);
    // No store_apendix row means the goods has no description and is left alone without a failure.
    if (!m_read.next())
        return;
    const QByteArray stored = m_read.value(0).toByteArray();
    // Finished here so the read query is free before the write query runs on the same connection.
    m_read.finish();
    pugi::xml_document xml;
    if (!parseDocument(stored, xml)) {
        fail(goodsId, u"расширенное описание не читается как XML-документ"_s);
        return;
    }
    pugi::xml_node root = xml.document_element();
    // What the copy below reads when the layout is not stored.
    const QString storedText = platform::Xml::text(root.child("Description"));
    // Short-circuit: applyLayout runs only when a layout option is set, and false from it also
    // covers a failure already logged.
    const bool layoutStored = m_options.changesLayout() && applyLayout(goodsId, name, descr, xml);
    if (m_options.appendixCopy) {
        // When the layout was stored, the copy reads the edited document. Example: with textCopy
        // and appendixCopy, Description was just set to descr, so descr becomes shortDescription
        // of itself.
        const QString text = layoutStored ? platform::Xml::text(xml.document_element().child("Description")) : storedText;
        descr = shortDescription(text, m_options);
    }
}

bool BulkDescriptionStep::applyLayout(qint64 goodsId, const QString &name, const QString &descr,
                                      pugi::xml_document &xml)
{
    pugi::xml_node root = xml.document_element();
    const QString shortText = descr;
    const auto &o = m_options;
    if (o.nameCopy)
        setAttribute(root, "title", name);
    if (o.textCopy) {
        pugi::xml_node description = root.child("Description");
        // The attributes set above change only the in-memory document; returning here stores
        // nothing and writes no page.
        if (!description) {
            fail(goodsId, u"в расширенном описании нет текстового блока"_s);
            return false;
        }
        platform::Xml::setText(description, shortText);
    }
    if (o.setTemplate) {
        setAttribute(root, "template_type", QString::number(o.templateType));
        setAttribute(root, "template", o.templateName);
    }
    if (o.setFontTitle) {
        setAttribute(root, "font_title", o.fontTitle);
        setAttribute(root, "size_title", o.sizeTitle);
    }
    if (o.setFontImg) {
        setAttribute(root, "font_img", o.fontImg);
        setAttribute(root, "size_img", o.sizeImg);
    }
    if (o.setBigCol)
        setAttribute(root, "col_big", QString::number(o.bigCol));
    if (o.setSmallCol)
        setAttribute(root, "col_small", QString::number(o.smallCol));

    // Rendered before anything is stored, so the document and its page
    // change together or not at all.
    QString page;
    try {
        page = m_renderer.render(root);
    } catch (const platform::Failure &failure) {
        fail(goodsId, failure.message());
        return false;
    }
    // The new page is written now and renamed over the old one after the
    // commit; one that cannot be written leaves the document unchanged too.
    const QString path = pagePath(m_shopDir, goodsId);
    try {
        writePagePart(path, pageBytes(page));
    } catch (const platform::Failure &failure) {
        fail(goodsId, failure.message());
        return false;
    }
    // Recorded before the UPDATE: if it throws, the id is still pending, so the destructor removes
    // the written part.
    m_pages.append(goodsId);
    m_write.bindValue(0, documentBytes(xml));
    m_write.bindValue(1, goodsId);
    core::db::execPrepared(m_write);
    return true;
}

void BulkDescriptionStep::writePages()
{
    for (const qint64 goodsId : std::as_const(m_pages)) {
        try {
            placePagePart(pagePath(m_shopDir, goodsId));
        } catch (const platform::Failure &failure) {
            fail(goodsId, failure.message());
        }
    }
    // Cleared so the destructor has nothing left to drop.
    m_pages.clear();
}

BulkDescriptionStep::~BulkDescriptionStep()
{
    for (const qint64 goodsId : std::as_const(m_pages))
        dropPagePart(pagePath(m_shopDir, goodsId));
}

} // namespace catalog::descriptions
