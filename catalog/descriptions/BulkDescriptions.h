#pragma once

// The "Оформление" options of the bulk goods modification as logic: for each
// processed goods, inside the bulk run's transaction, the description's layout
// values are set, the page rendered and the document stored; or the
// description's text is copied back into the short description. The new page
// is written beside the old one during the run and takes its place only after
// the bulk run has committed (a run over every goods holds no pages in memory).
//
// Use from the bulk runner:
//   BulkDescriptionStep step(db, shopDir, options, &log);   // before the run
//   for each goods, inside the run's transaction, before the goods row is saved:
//       step.apply(goodsId, name, descr);                   // may change descr
//   after the commit:  step.writePages();
//   then show step.failures() (lines "<id>: <reason>") in the operation log.
// When the run is rolled back, drop the step without writePages(): the new
// files are removed and the old pages stay.

#include "catalog/descriptions/DescrRenderer.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace core {
class LogSink;
}

namespace catalog::descriptions {

struct BulkDescriptionOptions
{
    bool setTemplate = false; // CBCTemplate
    int templateType = 1;     // 1 to 4, 5 for the own folder
    QString templateName;     // always written with the layout
    bool setFontTitle = false; // CBCFontTitle
    QString fontTitle = QStringLiteral("Arial");
    QString sizeTitle = QStringLiteral("3");
    bool setFontImg = false; // CBCFontImg
    QString fontImg = QStringLiteral("Arial");
    QString sizeImg = QStringLiteral("2");
    bool setBigCol = false; // CBBigCol
    int bigCol = 1;
    bool setSmallCol = false; // CBSmallCol
    int smallCol = 1;
    bool nameCopy = false;     // CBNameCopy
    bool textCopy = false;     // CBTextCopy
    bool appendixCopy = false; // CBAppendixCopy
    bool convertHtml = false;  // CBConvertHTML
    bool maxText = false;      // CBMaxText
    int maxTextLength = 500;   // SEMaxText
    bool saveLines = false;    // CBSaveLines

    bool changesLayout() const
    {
        return setTemplate || setFontTitle || setFontImg || setBigCol || setSmallCol || nameCopy || textCopy;
    }
    bool any() const { return changesLayout() || appendixCopy; }
};

// The short description made from a description's text by the options.
QString shortDescription(const QString &descriptionText, const BulkDescriptionOptions &options);

class BulkDescriptionStep
{
public:
    // `failures` (may be null) receives one line per goods whose description
    // could not be changed: its id and the reason.
    BulkDescriptionStep(QSqlDatabase db, QString shopDir, BulkDescriptionOptions options,
                        core::LogSink *failures = nullptr);

    // One goods: `name` and `descr` are the goods' values as the bulk run has
    // set them; `descr` receives the new short description when the options
    // copy it. A goods without a description is left alone. A goods whose
    // document does not parse or whose page cannot be rendered or written
    // keeps its document and page and is logged; database errors throw. The
    // copy into the short description runs on its own: it takes the text of
    // the document as stored, also when the layout could not be changed.
    void apply(qint64 goodsId, const QString &name, QString &descr);

    // Puts the new pages of the goods changed in place, after the commit. A
    // page that cannot be replaced is logged; the others still are.
    void writePages();
    // Removes the new pages not put in place.
    ~BulkDescriptionStep();
    BulkDescriptionStep(const BulkDescriptionStep &) = delete;
    BulkDescriptionStep &operator=(const BulkDescriptionStep &) = delete;

    int failureCount() const { return m_failureCount; }
    // The goods whose new pages wait for writePages().
    const QList<qint64> &pendingPages() const { return m_pages; }

private:
    void fail(qint64 goodsId, const QString &reason);
    // The layout options on the parsed document; true when the changed
    // document was stored (its page waits beside the old one).
    bool applyLayout(qint64 goodsId, const QString &name, const QString &descr, pugi::xml_document &xml);

    QSqlDatabase m_db;
    QString m_shopDir;
    BulkDescriptionOptions m_options;
    core::LogSink *m_failures;
    DescrRenderer m_renderer;
    QList<qint64> m_pages;
    int m_failureCount = 0;
    // Prepared once for the run: a bulk run goes through every goods.
    QSqlQuery m_read;
    QSqlQuery m_write;
};

} // namespace catalog::descriptions
