#pragma once

// The news item dialog "Содержимое новости" (TFNewsContent): the time, name,
// annotation, full text and attached file of one item
// (content/news/News.h). The attachment is staged: "Выбрать" and "Удалить"
// change only the dialog, and "Готово" applies it to the shop's "Files".

#include "content/news/News.h"
#include "core/shopdb/OpenShop.h"

#include <QDialog>

#include <functional>

class QCalendarWidget;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

namespace platform {
class KeptWindows;
}

namespace content {

class TFNewsContent : public QDialog
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows (the goods picker of the HTML editor's links).
    TFNewsContent(QWidget *parent, platform::KeptWindows &kept);

    // The id of the item's row; the attachment copy is named by it.
    qint64 ItemId = 0;

    // Before showing: the shop, the item shown and what "Готово" stores (run
    // in one transaction with the attachment's copy; a failure keeps the
    // dialog open).
    void prepare(const core::OpenShop &shop, const content::NewsItem &item,
                 std::function<void(const content::NewsItem &)> store);
    content::NewsItem item() const;

public Q_SLOTS:
    void BSelectClick();
    void BDeleteClick();
    void BOkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    platform::KeptWindows &m_kept;
    core::OpenShop m_shop;
    std::function<void(const content::NewsItem &)> m_store;
    QString m_stored;     // `attach` as the row held it
    QString m_chosenPath; // the file chosen in this run
    QLineEdit *m_name = nullptr;
    QCalendarWidget *m_date = nullptr;
    QTimeEdit *m_time = nullptr;
    QPlainTextEdit *m_descr = nullptr;
    QPlainTextEdit *m_content = nullptr;
    QLineEdit *m_file = nullptr;
    QPushButton *m_delete = nullptr;
};

} // namespace content
