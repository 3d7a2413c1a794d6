/*
 * The backup reminder. Each time it shows it ticks both backups. Whatever way it closes, done()
 * stores the chosen interval with the current time for the shop folder set beforehand. runReminder
 * sets that folder and the interval, runs the dialog modally, and after "Выполнить" calls the
 * ticked backups.
 */
#include "core/shell/ui/UnitReminder.h"

#include "core/shell/UpdateCheck.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace core {

TFReminder::TFReminder(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FReminder"_s);
    setWindowTitle(u"Напоминание о резервном копировании"_s);
    platform::DialogSkeleton skeleton(this);
    auto *heading = new QLabel(u"Памятка"_s);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    skeleton.body()->addWidget(heading);
    MNote = new QTextEdit;
    MNote->setObjectName(u"MNote"_s);
    MNote->setReadOnly(true);
    MNote->setPlainText(
        u"Не рискуйте своим бизнесом напрасно!\n\n"
        u"Сбой диска, ошибка при работе, вирус или потеря компьютера могут в один миг лишить вас каталога "
        u"товаров, заказов и покупателей, которые собирались годами. Восстановить их без резервной копии "
        u"невозможно.\n\n"
        u"Регулярно сохраняйте локальную базу данных магазина и базу данных на сервере и храните копии "
        u"на другом носителе. Это займёт всего несколько минут."_s);
    MNote->setMinimumHeight(150);
    skeleton.body()->addWidget(MNote, 1);
    auto *form = new QFormLayout;
    CBRemind = new QComboBox;
    CBRemind->setObjectName(u"CBRemind"_s);
    // The combo's index (0 to 3, daily to never) is what gets stored and what runReminder
    // preselects.
    CBRemind->addItems({u"Каждый день"_s, u"Каждую неделю"_s, u"Каждый месяц"_s, u"Никогда"_s});
    form->addRow(u"Напоминать:"_s, CBRemind);
    skeleton.body()->addLayout(form);
    CBLocalDB = new QCheckBox(u"Выполнить резервное копирование локальной базы данных"_s);
    CBLocalDB->setObjectName(u"CBLocalDB"_s);
    CBServerDB = new QCheckBox(u"Выполнить резервное копирование базы данных на сервере"_s);
    CBServerDB->setObjectName(u"CBServerDB"_s);
    skeleton.body()->addWidget(CBLocalDB);
    skeleton.body()->addWidget(CBServerDB);
    BOk = skeleton.addButton(u"Выполнить"_s, platform::ButtonRole::Default, u"BOk"_s);
    BClose = skeleton.addButton(u"Закрыть"_s, platform::ButtonRole::Cancel, u"BClose"_s);
    connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
    // The size is fixed at no less than 480 by 360.
    setFixedSize(sizeHint().expandedTo(QSize(480, 360)));
}

TFReminder::~TFReminder() = default;

void TFReminder::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Both boxes are ticked again on every show, so unticking one in an earlier run does not carry
    // over.
    CBLocalDB->setChecked(true);
    CBServerDB->setChecked(true);
}

void TFReminder::done(int result)
{
    // accept, reject and Esc all pass through done(), so the interval is stored however the dialog
    // closes. QDialog::done runs after it whatever guarded reports.
    platform::guarded(this, [this] {
        core::update::storeReminderClosed(m_shopFolder, CBRemind->currentIndex(),
                                          QDateTime::currentDateTime());
    });
    QDialog::done(result);
}

void runReminder(TFReminder *reminder, const QString &shopFolder, int remindIndex,
                 const std::function<void()> &localBackup, const std::function<void()> &serverBackup)
{
    // The folder is set before the run, so done() writes to this shop.
    reminder->setShopFolder(shopFolder);
    reminder->CBRemind->setCurrentIndex(remindIndex);
    if (platform::Messages::runModal(reminder) != QDialog::Accepted)
        return;
    // The local backup runs before the server backup, and a missing callback is skipped.
    if (reminder->CBLocalDB->isChecked() && localBackup)
        localBackup();
    if (reminder->CBServerDB->isChecked() && serverBackup)
        serverBackup();
}

} // namespace core
