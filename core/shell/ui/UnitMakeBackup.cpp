/*
 * Builds the local database backup dialog and runs one backup for each Save click. The user picks
 * a zip name, which is proposed from the shop folder and the clock's date, and confirms
 * overwriting an existing file. The shop's database and folder are then written into it, with the
 * kind chosen by the two radio buttons. Progress reaches the hidden gauge through a long job whose
 * reporter is handed to the backup call. The shop and clock must be set through the setters before
 * Save.
 */
#include "core/shell/ui/UnitMakeBackup.h"

#include "core/maintenance/ShopBackup.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSizePolicy>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace core {

// m_today starts as the system date; setClock can replace it, so the proposed file name can be
// made predictable.
TFMakeBackup::TFMakeBackup(QWidget *parent) : QDialog(parent), m_today([] { return QDate::currentDate(); })
{
    setObjectName(u"FMakeBackup"_s);
    setWindowTitle(u"Резервное копирование локальной базы данных"_s);
    platform::DialogSkeleton skeleton(this);
    auto *group = new QGroupBox(u"Сохраняемая информация"_s);
    group->setObjectName(u"RGType"_s);
    auto *column = new QVBoxLayout(group);
    RGType[0] = new QRadioButton(u"Таблицы с данными, а также сформированные файлы изображений и описаний"_s);
    RGType[1] = new QRadioButton(u"Только таблицы с данными"_s);
    RGType[0]->setChecked(true);
    for (QRadioButton *item : RGType)
        column->addWidget(item);
    skeleton.body()->addWidget(group);
    PBDo = new QProgressBar;
    PBDo->setObjectName(u"PBDo"_s);
    PBDo->setRange(0, 100);
    QSizePolicy keepPlace = PBDo->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true); // the fixed dialog has room for it when it shows
    PBDo->setSizePolicy(keepPlace);
    PBDo->hide();
    skeleton.body()->addWidget(PBDo);
    BSave = skeleton.addButton(u"Сохранить"_s, platform::ButtonRole::Default, u"BSave"_s);
    BClose = skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BClose"_s);
    connect(BSave, &QPushButton::clicked, this,
            [this] { platform::guarded(this, [this] { BSaveClick(); }); });
    // The width is at least 520 pixels whatever the contents ask, and the height is the layout's
    // own hint; the gauge already holds its place while hidden, so showing it needs no resize.
    setFixedSize(sizeHint().expandedTo(QSize(520, 0)));
}

TFMakeBackup::~TFMakeBackup() = default;

void TFMakeBackup::BSaveClick()
{
    const QString proposed = core::maintenance::proposedBackupPath(m_shop.folder, m_today());
    const QString file =
        platform::Messages::saveFileName(this, u"Имя файла архива"_s, proposed, u"*.zip|*.zip"_s, u"zip"_s);
    // An empty name means the file dialog was cancelled, and nothing is written.
    if (file.isEmpty())
        return;
    if (QFileInfo::exists(file) &&
        !platform::Messages::askYesNo(this, u"Файл с таким именем уже существует перезаписать?"_s))
        return;

    {
        BSave->setEnabled(false);
        BClose->setEnabled(false);
        // A failure (a full disk, a folder that cannot be written) leaves
        // neither the cursor nor the gauge behind; the dialog stays open.
        const auto restore = qScopeGuard([this] {
            BSave->setEnabled(true);
            BClose->setEnabled(true);
        });
        // No input meanwhile: the shop is read while it stays open.
        platform::LongJob job({.bar = PBDo, .userInput = false});
        job.progress(0, 100);
        // Only the second button means tables only; the first button, which is checked by default,
        // also saves the generated files.
        const auto kind = RGType[1]->isChecked() ? core::maintenance::BackupKind::TablesOnly
                                                 : core::maintenance::BackupKind::WithFiles;
        core::maintenance::makeShopBackup(m_shop.database, m_shop.folder, file, kind, job.reporter());
    }
    // Reached only when the backup call returns without throwing; the scope guard has already
    // turned the buttons back on by then.
    platform::Messages::information(this, u"Резервное копирование завершено"_s);
    accept();
}

} // namespace core
