/*
 * Edits one news item in a dialog that is reused across runs. prepare loads the item and this
 * run's store callback, item() reads the controls back, and BOkClick stores the result. The
 * attachment is staged while the dialog is open: m_stored holds the row's name, m_chosenPath a
 * newly picked file, and the file field the name to be stored. All three reach commitAttachment in
 * the transaction that runs the store callback.
 */
#include "content/ui/news/UnitNewsContent.h"

#include "catalog/ui/CatalogWindows.h"
#include "core/sql/Transaction.h"
#include "core/widgets/htmleditor/HtmlButton.h"
#include "core/widgets/htmleditor/UnitEditor.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QCalendarWidget>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace content {

namespace {

// A memo with its HTML button beside it, under a caption.
QWidget *memoPanel(platform::KeptWindows &kept, QWidget *parent, const QString &caption,
                   QPlainTextEdit *&memo, const QString &name,
                   const std::function<core::htmleditor::HtmlEditSource()> &source, bool absoluteLinks)
{
    auto *box = new QGroupBox(caption, parent);
    auto *row = new QHBoxLayout(box);
    memo = new QPlainTextEdit(box);
    memo->setObjectName(name);
    QToolButton *html = core::htmleditor::makeHtmlButton(kept, memo, box, source);
    html->setObjectName(u"BHtml"_s + name);
    // With absoluteLinks, every connection from the button to the memo is dropped and this handler
    // takes the click. It passes the memo's text to TFEditor::Edit with true as its last argument
    // and writes the text back only when Edit returns true. The handler holds a pointer to kept,
    // which must outlive the button.
    if (absoluteLinks) {
        // The full text is mailed: its links are built on the shop's address.
        html->disconnect(memo);
        QObject::connect(html, &QToolButton::clicked, memo, [windows = &kept, memo, source] {
            const core::htmleditor::HtmlEditSource target = source();
            QString text = memo->toPlainText();
            if (core::TFEditor::Edit(*windows, target.shop, target.pickGoods, text, true))
                memo->setPlainText(text);
            memo->setFocus();
        });
    }
    row->addWidget(memo, 1);
    row->addWidget(html, 0, Qt::AlignTop);
    return box;
}

} // namespace

TFNewsContent::TFNewsContent(QWidget *parent, platform::KeptWindows &kept) : QDialog(parent), m_kept(kept)
{
    setObjectName(u"TFNewsContent"_s);
    setWindowTitle(u"Содержимое новости"_s);
    resize(760, 600);
    platform::DialogSkeleton skeleton(this);
    // The lambda reads m_shop when a button is clicked, so it follows the shop given to the latest
    // prepare.
    const auto source = [this] { return catalog::htmlEditSource(m_kept, m_shop); };

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(u"Наименование"_s, this), 0, 0);
    m_name = new QLineEdit(this);
    m_name->setObjectName(u"EName"_s);
    m_name->setMaxLength(255);
    top->addWidget(m_name, 1, 0);
    auto *when = new QGroupBox(u"Время публикации"_s, this);
    auto *whenBox = new QVBoxLayout(when);
    m_date = new QCalendarWidget(when);
    m_date->setObjectName(u"MCDate"_s);
    m_time = new QTimeEdit(when);
    m_time->setObjectName(u"DTPTime"_s);
    m_time->setDisplayFormat(u"HH:mm"_s);
    whenBox->addWidget(m_date);
    whenBox->addWidget(m_time);
    top->addWidget(when, 0, 1, 4, 1);
    auto *attach = new QGroupBox(u"Прикрепить файл"_s, this);
    auto *attachRow = new QHBoxLayout(attach);
    m_file = new QLineEdit(attach);
    m_file->setObjectName(u"EFile"_s);
    // Changed only by Выбрать and Удалить, which keep m_chosenPath in step with it.
    m_file->setReadOnly(true);
    auto *select = new QPushButton(u"Выбрать"_s, attach);
    select->setObjectName(u"BSelect"_s);
    select->setAutoDefault(false);
    m_delete = new QPushButton(u"Удалить"_s, attach);
    m_delete->setObjectName(u"BDelete"_s);
    m_delete->setAutoDefault(false);
    attachRow->addWidget(m_file, 1);
    attachRow->addWidget(select);
    attachRow->addWidget(m_delete);
    top->addWidget(attach, 2, 0);
    top->setRowStretch(3, 1);
    top->setColumnStretch(0, 1);
    skeleton.body()->addLayout(top);
    skeleton.body()->addWidget(memoPanel(m_kept, this, u"Аннотация"_s, m_descr, u"MDescr"_s, source, false),
                               1);
    skeleton.body()->addWidget(
        memoPanel(m_kept, this, u"Полный текст"_s, m_content, u"MContent"_s, source, true), 2);

    // Enter has no meaning here: "Готово" is a plain button.
    QPushButton *ok = skeleton.addButton(u"Готово"_s, platform::ButtonRole::Plain, u"BOk"_s);
    skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(ok, &QPushButton::clicked, this, &TFNewsContent::BOkClick);
    connect(select, &QPushButton::clicked, this, &TFNewsContent::BSelectClick);
    connect(m_delete, &QPushButton::clicked, this, &TFNewsContent::BDeleteClick);
}

// Must run before each showing since the dialog is reused. Clearing m_chosenPath stops a file
// picked in an earlier run from being committed, and m_stored keeps the row's attachment name for
// commitAttachment.
void TFNewsContent::prepare(const core::OpenShop &shop, const content::NewsItem &item,
                            std::function<void(const content::NewsItem &)> store)
{
    m_shop = shop;
    m_store = std::move(store);
    m_stored = item.attach;
    m_chosenPath.clear();
    m_date->setSelectedDate(item.dateTime.date());
    m_time->setTime(item.dateTime.time());
    m_name->setText(item.name);
    m_file->setText(item.attach);
    m_descr->setPlainText(item.descr);
    m_content->setPlainText(item.content);
}

content::NewsItem TFNewsContent::item() const
{
    content::NewsItem item;
    // Seconds are dropped: 14:37:52 on the widget gives 14:37:00.
    item.dateTime = QDateTime(m_date->selectedDate(), QTime(m_time->time().hour(), m_time->time().minute()));
    item.name = m_name->text();
    item.attach = m_file->text();
    item.descr = m_descr->toPlainText();
    item.content = m_content->toPlainText();
    return item;
}

void TFNewsContent::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as restoring a minimized window, leave focus and the delete button
    // as they were.
    if (event->spontaneous())
        return;
    m_delete->setEnabled(!m_file->text().isEmpty());
    m_name->setFocus();
}

void TFNewsContent::BSelectClick()
{
    const QString path =
        platform::Messages::openFileName(this, u"Выбор прикрепляемого файла"_s, {}, u"*.*|*.*"_s);
    if (path.isEmpty())
        return;
    m_chosenPath = path;
    // Only the file name is shown; the full path stays in m_chosenPath for the copy.
    m_file->setText(QFileInfo(path).fileName());
    m_delete->setEnabled(true);
}

void TFNewsContent::BDeleteClick()
{
    if (!platform::Messages::askYesNo(this, u"Действительно удалить прикрепленный файл?"_s, windowTitle()))
        return;
    // Both are cleared, so Готово passes an empty attachment and no chosen path.
    m_chosenPath.clear();
    m_file->clear();
    m_delete->setEnabled(false);
}

// m_store may be unset, leaving only the attachment to apply. accept() follows success only, so
// the caller's runModal sees Accepted only after the store, the copy and the commit all went
// through; otherwise the dialog stays open for another try.
void TFNewsContent::BOkClick()
{
    const content::NewsItem edited = item();
    const bool stored = platform::guarded(this, [&] {
        core::db::Transaction transaction(m_shop.database);
        if (m_store)
            m_store(edited);
        // The copy is made before the row is kept: a failed copy keeps both as they were.
        content::commitAttachment(m_shop.folder, ItemId, {m_stored, edited.attach, m_chosenPath});
        transaction.commit();
    });
    if (stored)
        accept();
}

} // namespace content
