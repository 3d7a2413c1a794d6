/*
 * Builds the goods card's SEO tab: six boxes for the storefront tags, each with a label counting
 * its characters, and a fixed read-only table of which predefined keys each tag accepts. load
 * copies the six tag fields of a GoodsForm into the boxes and save copies them back unchanged.
 * Every text change, including those made by load, refreshes all six counts through SeoCountChange
 * and emits the page's changed signal. The two memo boxes get the same 255-character cap as the
 * line boxes through a textChanged handler that trims the excess.
 */
#include "catalog/ui/goods/GoodsSeoPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// A memo that takes at most `limit` characters, as the line boxes do.
void limitMemo(QPlainTextEdit *memo, int limit)
{
    // QPlainTextEdit has no maximum length, so each change is checked and the text is cut to
    // `limit`; pasting 300 characters into a 255 memo keeps the first 255.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, limit] {
        const QString text = memo->toPlainText();
        if (text.size() <= limit)
            return;
        // The blocker stops the trimming setPlainText from re-entering this handler. The handler
        // is connected before the page's own textChanged connections, so those then run once and
        // read the trimmed text.
        const QSignalBlocker block(memo);
        memo->setPlainText(text.left(limit));
        // setPlainText leaves the cursor at the start; moving it to the end lets typing continue
        // where it was.
        memo->moveCursor(QTextCursor::End);
    });
}

// The captions hold tag names ("<TITLE>", "<img ALT>"): never read as markup.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLineEdit *tagBox(QWidget *parent, const QString &name, int maxLength)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    return box;
}

QPlainTextEdit *tagMemo(QWidget *parent, const QString &name)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setTabChangesFocus(true);
    // The memos are kept short so the six tags fit on the page; Tab moves focus instead of
    // inserting a tab character.
    memo->setMaximumHeight(60);
    limitMemo(memo, 255);
    return memo;
}

} // namespace

GoodsSeoPage::GoodsSeoPage(const GoodsCardContext &card, QWidget *parent)
    : GoodsCardPage(card, u"GoodsSeoPage"_s, parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    ESEOTitle = tagBox(this, u"ESEOTitle"_s, 255);
    MSEODescr = tagMemo(this, u"MSEODescr"_s);
    MSEOKeywords = tagMemo(this, u"MSEOKeywords"_s);
    ESEOLink = tagBox(this, u"ESEOLink"_s, 255);
    ESEOAlt = tagBox(this, u"ESEOAlt"_s, 255);
    ESEOPSU = tagBox(this, u"ESEOPSU"_s, 70);
    // labels, boxes, LSEOCount and the lengths in SeoCountChange share one order, so index i is
    // the same tag in all four.
    const QString labels[] = {u"Заголовок <TITLE>"_s,
                              u"Описание <DESCRIPTION>"_s,
                              u"Ключевые слова <KEYWORDS>"_s,
                              u"Подпись к ссылке на товар <a href TITLE>"_s,
                              u"Подпись к иконке на товар <img ALT>"_s,
                              u"Код для псевдо-статической адресации (URL)"_s};
    QWidget *boxes[] = {ESEOTitle, MSEODescr, MSEOKeywords, ESEOLink, ESEOAlt, ESEOPSU};
    for (int i = 0; i < 6; ++i) {
        // Each tag takes two grid rows: the caption spans both columns at row 2i, and the box and
        // its count sit on row 2i+1. For example, i = 2 (keywords) puts its caption on row 4 and
        // its memo on row 5.
        grid->addWidget(plainLabel(labels[i], this), i * 2, 0, 1, 2);
        grid->addWidget(boxes[i], i * 2 + 1, 0);
        LSEOCount[i] = new QLabel(u"0"_s, this);
        LSEOCount[i]->setObjectName(u"LSEOCount"_s + QString::number(i));
        LSEOCount[i]->setMinimumWidth(30);
        grid->addWidget(LSEOCount[i], i * 2 + 1, 1, Qt::AlignTop);
    }

    auto *keys = new QGroupBox(u"Предопределенные ключи"_s, this);
    auto *keysGrid = new QGridLayout(keys);
    keysGrid->addWidget(plainLabel(u"{NAME} - наименование данного товара"_s, keys), 0, 0, 1, 6);
    keysGrid->addWidget(plainLabel(u"{DESCR} - описание данного товара"_s, keys), 1, 0, 1, 6);
    const QString columns[] = {u"<TITLE>"_s, u"<DESCRIPTION>"_s, u"<KEYWORDS>"_s, u"<a href TITLE>"_s,
                               u"<img ALT>"_s};
    // Per column, whether {DESCR} may be used: only DESCRIPTION and KEYWORDS. The {NAME} row (r ==
    // 0) is ticked in all five columns.
    const bool descr[] = {false, true, true, false, false};
    for (int c = 0; c < 5; ++c) {
        keysGrid->addWidget(plainLabel(columns[c], keys), 2, c + 1, Qt::AlignCenter);
        for (int r = 0; r < 2; ++r) {
            auto *tick = new QCheckBox(keys);
            tick->setChecked(r == 0 || descr[c]);
            // The ticks only inform; disabled, they cannot be changed.
            tick->setEnabled(false);
            keysGrid->addWidget(tick, 3 + r, c + 1, Qt::AlignCenter);
        }
    }
    keysGrid->addWidget(new QLabel(u"{NAME}"_s, keys), 3, 0);
    keysGrid->addWidget(new QLabel(u"{DESCR}"_s, keys), 4, 0);
    layout->addWidget(keys);
    layout->addStretch(1);

    // setText and setPlainText in load also fire these signals, which is how the counts are set
    // after loading; the card ignores the change mark while it is filling.
    for (QLineEdit *box : {ESEOTitle, ESEOLink, ESEOAlt, ESEOPSU}) {
        connect(box, &QLineEdit::textChanged, this, &GoodsSeoPage::SeoCountChange);
        connect(box, &QLineEdit::textChanged, this, &GoodsCardPage::changed);
    }
    for (QPlainTextEdit *box : {MSEODescr, MSEOKeywords}) {
        connect(box, &QPlainTextEdit::textChanged, this, &GoodsSeoPage::SeoCountChange);
        connect(box, &QPlainTextEdit::textChanged, this, &GoodsCardPage::changed);
    }
}

void GoodsSeoPage::load(const GoodsForm &form)
{
    ESEOTitle->setText(form.seoTitle);
    MSEODescr->setPlainText(form.seoDescr);
    MSEOKeywords->setPlainText(form.seoKeywords);
    ESEOLink->setText(form.seoLink);
    ESEOAlt->setText(form.seoAlt);
    ESEOPSU->setText(form.seoPsu);
}

void GoodsSeoPage::save(GoodsForm &form) const
{
    form.seoTitle = ESEOTitle->text();
    form.seoDescr = MSEODescr->toPlainText();
    form.seoKeywords = MSEOKeywords->toPlainText();
    form.seoLink = ESEOLink->text();
    form.seoAlt = ESEOAlt->text();
    form.seoPsu = ESEOPSU->text();
}

void GoodsSeoPage::SeoCountChange()
{
    // The lengths are counted in QString UTF-16 units, in the same order as the LSEOCount labels.
    const qsizetype lengths[] = {
        ESEOTitle->text().size(), MSEODescr->toPlainText().size(), MSEOKeywords->toPlainText().size(),
        ESEOLink->text().size(),  ESEOAlt->text().size(),          ESEOPSU->text().size()};
    for (int i = 0; i < 6; ++i)
        LSEOCount[i]->setText(QString::number(lengths[i]));
}

} // namespace catalog
