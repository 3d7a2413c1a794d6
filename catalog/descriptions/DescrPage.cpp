#include "catalog/descriptions/DescrPage.h"

#include "core/htmltext/HtmlTexts.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace catalog::descriptions {

QString pagePath(const QString &shopDir, qint64 goodsId)
{
    return shopDir + u"/Files/apendix"_s + QString::number(goodsId) + u".htm"_s;
}

QByteArray pageBytes(const QString &page)
{
    QString text = page;
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        text += u'\n';
    text.replace(u"\n"_s, u"\r\n"_s);
    return text.toUtf8();
}

void writePage(const QString &path, const QString &page)
{
    // A new file beside the old one, renamed over it: the upload never sees a
    // half-written page. No sync to disk: a page is made again from its
    // document, and a sync per page would cost more than the pages of a whole
    // batch run.
    const auto failed = [&] {
        return platform::Failure(u"Не удается записать файл \"%1\"."_s.arg(QDir::toNativeSeparators(path)));
    };
    // One program writes a shop's pages at a time (the shop is locked), so a
    // fixed name beside the page serves as the new file.
    const QString part = path + u".part"_s;
    QFile file(part);
    const QByteArray bytes = pageBytes(page);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        file.remove();
        throw failed();
    }
    file.close();
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(part);
        throw failed();
    }
}

void writeGoodsPage(const QString &shopDir, qint64 goodsId, const QString &page)
{
    writePage(pagePath(shopDir, goodsId), page);
}

QString infoMark()
{
    return u"<font color=\"red\">&lt;-- Здесь будет таблица характеристик --&gt;</font>"_s;
}

QString previewPage(const QString &shopDir, const QString &page)
{
    const QString framePath = shopDir + u"/Templates/Preview.htm"_s;
    QFile frame(framePath);
    if (!frame.open(QIODevice::ReadOnly))
        throw platform::Failure(u"Не удается открыть файл \"%1\"."_s.arg(QDir::toNativeSeparators(framePath)));
    QString text = core::htmltext::decodeImportedFile(frame.readAll());
    QFile css(shopDir + u"/HTMLStyle.css"_s);
    const QString style = css.open(QIODevice::ReadOnly) ? core::htmltext::decodeImportedFile(css.readAll()) : QString();
    text.replace(u"{STYLE}"_s, style);
    text.replace(u"{MAIN}"_s, page);
    text.replace(u"{INFO}"_s, infoMark());
    return text;
}

} // namespace catalog::descriptions
