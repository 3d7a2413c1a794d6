// The card's SEO page: the six tags of the goods' page and their lengths.
#include "catalog/ui/goods/UnitGoods.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A memo that takes at most `limit` characters, as the line boxes do.
void limitMemo(QPlainTextEdit *memo, int limit)
{
    // Runs on every change and reads the whole text. If the text is longer than `limit`, only its
    // first `limit` characters are kept. For example, pasting 300 characters into a 255 limit
    // leaves 255.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, limit] {
        const QString text = memo->toPlainText();
        if (text.size() <= limit)
            return;
        // With the memo's signals blocked, setPlainText neither re-enters this lambda nor reaches
        // other slots. This lambda is connected before SeoCountChange, so that slot then runs on
        // the original emission and reads the shortened text.
        const QSignalBlocker block(memo);
        memo->setPlainText(text.left(limit));
        // setPlainText puts the cursor back at the start, so typing would continue there without
        // this move.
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

} // namespace

void TFGoods::buildSeoPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    ESEOTitle = new QLineEdit(page);
    ESEOTitle->setObjectName(u"ESEOTitle"_s);
    // The title, link and alt boxes allow 255 characters, as the two memos do; the URL code allows
    // only 70.
    ESEOTitle->setMaxLength(255);
    MSEODescr = new QPlainTextEdit(page);
    MSEODescr->setObjectName(u"MSEODescr"_s);
    MSEODescr->setTabChangesFocus(true);
    MSEODescr->setMaximumHeight(60);
    limitMemo(MSEODescr, 255);
    MSEOKeywords = new QPlainTextEdit(page);
    MSEOKeywords->setObjectName(u"MSEOKeywords"_s);
    MSEOKeywords->setTabChangesFocus(true);
    MSEOKeywords->setMaximumHeight(60);
    limitMemo(MSEOKeywords, 255);
    ESEOLink = new QLineEdit(page);
    ESEOLink->setObjectName(u"ESEOLink"_s);
    ESEOLink->setMaxLength(255);
    ESEOAlt = new QLineEdit(page);
    ESEOAlt->setObjectName(u"ESEOAlt"_s);
    ESEOAlt->setMaxLength(255);
    ESEOPSU = new QLineEdit(page);
    ESEOPSU->setObjectName(u"ESEOPSU"_s);
    ESEOPSU->setMaxLength(70);
    const QString labels[] = {u"Заголовок <TITLE>"_s,
                              u"Описание <DESCRIPTION>"_s,
                              u"Ключевые слова <KEYWORDS>"_s,
                              u"Подпись к ссылке на товар <a href TITLE>"_s,
                              u"Подпись к иконке на товар <img ALT>"_s,
                              u"Код для псевдо-статической адресации (URL)"_s};
    QWidget *boxes[] = {ESEOTitle, MSEODescr, MSEOKeywords, ESEOLink, ESEOAlt, ESEOPSU};
    // Each tag takes two grid rows. Its caption spans both columns of row 2i, and its box and
    // count share row 2i+1. For example, the keywords (i = 2) use rows 4 and 5.
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(plainLabel(labels[i], page), i * 2, 0, 1, 2);
        grid->addWidget(boxes[i], i * 2 + 1, 0);
        // LSEOCount[i] pairs with boxes[i], and SeoCountChange fills the counts in the same order,
        // so the three lists must stay aligned.
        LSEOCount[i] = new QLabel(u"0"_s, page);
        LSEOCount[i]->setObjectName(u"LSEOCount"_s + QString::number(i));
        LSEOCount[i]->setMinimumWidth(30);
        grid->addWidget(LSEOCount[i], i * 2 + 1, 1, Qt::AlignTop);
    }

    auto *keys = new QGroupBox(u"Предопределенные ключи"_s, page);
    auto *keysGrid = new QGridLayout(keys);
    keysGrid->addWidget(plainLabel(u"{NAME} - наименование данного товара"_s, keys), 0, 0, 1, 6);
    keysGrid->addWidget(plainLabel(u"{DESCR} - описание данного товара"_s, keys), 1, 0, 1, 6);
    const QString columns[] = {u"<TITLE>"_s, u"<DESCRIPTION>"_s, u"<KEYWORDS>"_s, u"<a href TITLE>"_s,
                               u"<img ALT>"_s};
    const bool descr[] = {false, true, true, false, false};
    for (int c = 0; c < 5; ++c) {
        keysGrid->addWidget(plainLabel(columns[c], keys), 2, c + 1, Qt::AlignCenter);
        for (int r = 0; r < 2; ++r) {
            auto *tick = new QCheckBox(keys);
            // Builds a read-only table: the {NAME} row (r = 0) is ticked in all five columns, and
            // the {DESCR} row only where descr is true, that is under <DESCRIPTION> and
            // <KEYWORDS>.
            tick->setChecked(r == 0 || descr[c]);
            tick->setEnabled(false);
            keysGrid->addWidget(tick, 3 + r, c + 1, Qt::AlignCenter);
        }
    }
    // Row 2 holds the column headings, and rows 3 and 4 pair these key names with their ticks.
    keysGrid->addWidget(new QLabel(u"{NAME}"_s, keys), 3, 0);
    keysGrid->addWidget(new QLabel(u"{DESCR}"_s, keys), 4, 0);
    layout->addWidget(keys);
    layout->addStretch(1);

    // QLineEdit::textChanged also fires on setText, so the counts follow text that is loaded by
    // code as well as typed text. They read "0" until the first change.
    for (QLineEdit *box : {ESEOTitle, ESEOLink, ESEOAlt, ESEOPSU})
        connect(box, &QLineEdit::textChanged, this, &TFGoods::SeoCountChange);
    for (QPlainTextEdit *box : {MSEODescr, MSEOKeywords})
        connect(box, &QPlainTextEdit::textChanged, this, &TFGoods::SeoCountChange);
}

void TFGoods::SeoCountChange()
{
    // Lengths are counted in QChar (UTF-16) units, the same unit that setMaxLength and limitMemo
    // limit.
    const qsizetype lengths[] = {ESEOTitle->text().size(),      MSEODescr->toPlainText().size(),
                                 MSEOKeywords->toPlainText().size(), ESEOLink->text().size(),
                                 ESEOAlt->text().size(),         ESEOPSU->text().size()};
    for (int i = 0; i < 6; ++i)
        LSEOCount[i]->setText(QString::number(lengths[i]));
}
