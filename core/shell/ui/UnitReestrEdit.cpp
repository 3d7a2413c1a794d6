/*
 * The editor for one registry entry. edit() fills the fields and runs the dialog modally, and
 * "&ОК" goes through BOkClick. BOkClick asks about an existing database, normalizes the folder,
 * makes sure it exists, and only then accepts. m_checkExistingDatabase starts with edit()'s
 * argument and is switched on by any typed or browsed folder.
 */
#include "core/shell/ui/UnitReestrEdit.h"

#include "core/shopdb/ShopFolder.h"
#include "platform/Paths.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace core {

TFReestrEdit::TFReestrEdit(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FReestrEdit"_s);
    setWindowTitle(u"Параметры магазина"_s);

    EName = new QLineEdit(this);
    EName->setObjectName(u"EName"_s);
    EName->setMaxLength(50);
    EPath = new QLineEdit(this);
    EPath->setObjectName(u"EPath"_s);
    EPath->setMaxLength(255);
    BBrowse = new QPushButton(u"&Обзор..."_s, this);
    BBrowse->setObjectName(u"BBrowse"_s);
    BBrowse->setAutoDefault(false);
    CBPassSave = new QCheckBox(u"Хранить логины и пароли в системном реестре Windows"_s, this);
    CBPassSave->setObjectName(u"CBPassSave"_s);

    auto *skeleton = new platform::DialogSkeleton(this);
    QVBoxLayout *layout = skeleton->body();
    layout->addWidget(new QLabel(u"Название магазина"_s, this));
    layout->addWidget(EName);
    layout->addWidget(new QLabel(u"Каталог размещения данных магазина"_s, this));
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(EPath, 1);
    pathRow->addWidget(BBrowse);
    layout->addLayout(pathRow);
    layout->addWidget(CBPassSave);
    BOk = skeleton->addButton(u"&ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    BCancel = skeleton->addButton(u"&Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    setMinimumWidth(460);
    // Fixing the height to the hint leaves only the width resizable.
    setFixedHeight(sizeHint().height());

    // textEdited fires only on user input, not on setText, so edit() filling the field does not
    // set the flag.
    connect(EPath, &QLineEdit::textEdited, this, [this] { m_checkExistingDatabase = true; });
    connect(BBrowse, &QPushButton::clicked, this, &TFReestrEdit::BBrowseClick);
    connect(BOk, &QPushButton::clicked, this, &TFReestrEdit::BOkClick);
}

std::optional<core::ShopEntry> TFReestrEdit::edit(const core::ShopEntry &entry, bool checkExistingDatabase)
{
    EName->setText(entry.name);
    EPath->setText(entry.path);
    CBPassSave->setChecked(entry.passSave);
    m_checkExistingDatabase = checkExistingDatabase;
    if (platform::Messages::runModal(this) != QDialog::Accepted)
        return std::nullopt;
    return core::ShopEntry{entry.id, EName->text(), EPath->text(), CBPassSave->isChecked()};
}

void TFReestrEdit::BBrowseClick()
{
    const QString current = EPath->text();
    // Browsing starts at the typed folder when it exists, and at the user folder otherwise.
    const QString start =
        !current.isEmpty() && QFileInfo(current).isDir() ? current : platform::Paths::userDir();
    const QString chosen = platform::Messages::existingFolder(this, u"Выбор директории"_s, start);
    if (!chosen.isEmpty()) {
        EPath->setText(QDir::toNativeSeparators(chosen));
        m_checkExistingDatabase = true;
    }
}

void TFReestrEdit::BOkClick()
{
    const QString typed = EPath->text();
    // A "Tables" subfolder marks an existing shop database. Cancel returns with the dialog still
    // open.
    if (m_checkExistingDatabase && !typed.isEmpty() && QFileInfo(QDir(typed).filePath(u"Tables"_s)).isDir()) {
        if (!platform::Messages::askOkCancel(
                this, u"Внимание! Данный каталог уже содержит базу данных какого-то магазина! Продолжить?"_s))
            return;
    }
    // For example, with "shops/../main/" the trailing separator is stripped, the home folder is
    // put in front, and cleanPath leaves "<home>/main".
    QString path = core::stripTrailingSeparators(typed);
    // A relative folder would mean another place at every start; it is taken
    // from the user's home, where a newcomer expects it.
    if (!path.isEmpty() && QDir::isRelativePath(path))
        path = QDir::home().absoluteFilePath(path);
    if (!path.isEmpty())
        path = core::stripTrailingSeparators(QDir::cleanPath(path));
    // The field is overwritten with the normalized path even when the error follows, so edit()
    // returns exactly what was checked.
    EPath->setText(path);
    // The folder must already exist or be created by makePrivateDir. An empty path always ends in
    // the error.
    if (!path.isEmpty() && (QFileInfo(path).isDir() || platform::Paths::makePrivateDir(path))) {
        accept();
        return;
    }
    platform::Messages::error(this, u"Неверно задан путь к базе данных магазина!"_s);
}

} // namespace core
