#include "core/widgets/htmleditor/HtmlButton.h"

#include "core/widgets/htmleditor/UnitEditor.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace core::htmleditor {

namespace {

// The memo's text goes through `edit` (the HTML editor) and comes back when
// the user pressed "Готово".
using EditText = std::function<bool(QPlainTextEdit *memo, const HtmlEditSource &target, QString &text)>;

QToolButton *makeButton(QPlainTextEdit *memo, QWidget *parent, std::function<HtmlEditSource()> source,
                        EditText edit)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(u"BHtml"_s);
    button->setText(u"HTML"_s);
    button->setToolTip(u"Редактировать в HTML-редакоре"_s);
    button->hide();
    QObject::connect(button, &QToolButton::clicked, memo,
                     [memo, source = std::move(source), edit = std::move(edit)] {
                         const HtmlEditSource target = source();
                         QString text = memo->toPlainText();
                         if (edit(memo, target, text))
                             memo->setPlainText(text);
                         memo->setFocus();
                     });
    QObject::connect(qApp, &QApplication::focusChanged, button, [memo, button](QWidget *, QWidget *now) {
        button->setVisible(now && (now == memo || now == button || memo->isAncestorOf(now)));
    });
    return button;
}

} // namespace

QToolButton *makeHtmlButton(platform::KeptWindows &kept, QPlainTextEdit *memo, QWidget *parent,
                            std::function<HtmlEditSource()> source)
{
    return makeButton(memo, parent, std::move(source),
                      [&kept](QPlainTextEdit *, const HtmlEditSource &target, QString &text) {
                          return TFEditor::Edit(kept, target.shop, target.pickGoods, text);
                      });
}

QToolButton *makeHtmlButton(QPlainTextEdit *memo, QWidget *parent, std::function<HtmlEditSource()> source)
{
    return makeButton(memo, parent, std::move(source),
                      [](QPlainTextEdit *memo, const HtmlEditSource &target, QString &text) {
                          return TFEditor::Edit(memo, target.shop, target.pickGoods, text);
                      });
}

} // namespace core::htmleditor
