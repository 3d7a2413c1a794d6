#pragma once

// A small layout of our own for the description tests: every placeholder shows,
// so a page tells what went where.

#include "platform/Win1251.h"
#include "tests/core/shopdb/ShopDbFixture.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace descrtest {

using namespace Qt::StringLiterals;

// A layout whose every placeholder shows, so a golden page tells what went where.
inline void writeLayout(const QString &folder, const QString &titleMark, bool withLinkLabel = true)
{
    QDir().mkpath(folder);
    const auto put = [&](const char *name, const QString &text) {
        QFile f(folder + u'/' + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(platform::Win1251::encode(text));
    };
    put("Main.htm", u"<html><title>%1 {TITLE}</title>\n<font face=\"{FONTTITLE}\" size={SIZETITLE}>{TITLE}</font>\n"
                    u"<table><tr><td colspan={COLSPANBIG}>big</td></tr><tr>{BIGIMG}</tr></table>\n"
                    u"<table><tr><td colspan={COLSPANSMALL}>small</td></tr><tr>{SMALLIMG}</tr></table>\n"
                    u"<div>{DESCRIPTION}</div>\r\n{INFO}</html>"_s.arg(titleMark));
    put("BigImg.htm", u"<td>{LINKSTART}<img src=\"{URL}\">{LINKEND}{LINKLABEL}<font face=\"{FONTIMG}\" size={SIZEIMG}>{IMGDESCR}</font></td>{BIGDIVROW}\n"_s);
    put("BigImgDiv.htm", u"</tr><tr>"_s);
    put("SmallImg.htm", u"<td class=s>{LINKSTART}<img src=\"{URL}\">{LINKEND}{LINKLABEL}{IMGDESCR}</td>{SMALLDIVROW}\n"_s);
    put("SmallImgDiv.htm", u"</tr><tr class=s>"_s);
    if (withLinkLabel)
        put("LinkLabel.htm", u"<br>Увеличить"_s);
}

// The goods the description tests describe: id 21, code "T-21", with its
// window's place and size stored (3, 4, 600 x 450).
[[nodiscard]] inline bool addDescribedGoods(const QSqlDatabase &db, const QString &name)
{
    return dbtest::exec(db,
                        u"INSERT INTO store (id, code, name, xpos, ypos, w, h) VALUES (21, 'T-21', ?, 3, 4, 600, 450)"_s,
                        {name});
}

} // namespace descrtest
