/*
 * Makes the hidden "BHtml" tool button for a memo. A click asks `source` for the current shop and
 * picker and runs the kept editor on the memo's text. The text is written back only when the
 * editor reports success. An application-wide focus handler shows the button only while the focus
 * is on the memo, on one of its children, or on the button itself.
 */
#include "core/widgets/htmleditor/HtmlButton.h"

#include "core/widgets/htmleditor/UnitEditor.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace core::htmleditor {

QToolButton *makeHtmlButton(platform::KeptWindows &kept, QPlainTextEdit *memo, QWidget *parent,
                            std::function<HtmlEditSource()> source)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(u"BHtml"_s);
    button->setText(u"HTML"_s);
    button->setToolTip(u"Редактировать в HTML-редакоре"_s);
    button->hide();
    // The memo is the connection's context, so clicks stop reaching the lambda once the memo is
    // gone; `kept` is captured by reference and must outlive it.
    QObject::connect(button, &QToolButton::clicked, memo, [&kept, memo, source = std::move(source)] {
        const HtmlEditSource target = source();
        QString text = memo->toPlainText();
        // The edited text is copied back only on true; either way the focus returns to the memo.
        if (TFEditor::Edit(kept, target.shop, target.pickGoods, text))
            memo->setPlainText(text);
        memo->setFocus();
    });
    QObject::connect(qApp, &QApplication::focusChanged, button, [memo, button](QWidget *, QWidget *now) {
        // A null `now`, when focus leaves the application, hides the button.
        button->setVisible(now && (now == memo || now == button || memo->isAncestorOf(now)));
    });
    return button;
}

} // namespace core::htmleditor
