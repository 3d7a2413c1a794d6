/*
 * Lets the user pick a template for the aggregate report from the templates folder. Before each
 * showing the owner sets the folder and the editor callback, and every showEvent reloads the
 * folder line and the template list, keeping the earlier choice by its index. After accept the
 * caller reads selectedTemplate, and OK accepts only while a template is chosen. The folder, edit
 * and guide buttons run their handlers inside guarded.
 */
#include "orders/ui/reports/UnitArchRepOrders.h"

#include "orders/reports/OrderReports.h"
#include "platform/Paths.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace orders {

namespace {

// Our user guide's page on report templates, in the program's data folder.
const QString kTemplatesGuide = u"ReportTemplates.html"_s;

} // namespace

TFArchivRepOrders::TFArchivRepOrders(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFArchivRepOrders"_s);
    setWindowTitle(u"Параметры отчета"_s);
    platform::DialogSkeleton skeleton(this);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(u"Директория с файлами отчетов"_s, this), 0, 0, 1, 2);
    EFRFolder = new QLineEdit(this);
    EFRFolder->setObjectName(u"EFRFolder"_s);
    EFRFolder->setReadOnly(true);
    EFRFolder->setMinimumWidth(480);
    grid->addWidget(EFRFolder, 1, 0);
    auto *openFolder = new QToolButton(this);
    openFolder->setObjectName(u"SPOpenFolder"_s);
    openFolder->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    openFolder->setToolTip(u"Открыть папку с файлами отчетов"_s);
    grid->addWidget(openFolder, 1, 1);
    grid->addWidget(new QLabel(u"Выбрать шаблон отчета:"_s, this), 2, 0, 1, 2);
    CBTemplate = new QComboBox(this);
    CBTemplate->setObjectName(u"CBTemplate"_s);
    grid->addWidget(CBTemplate, 3, 0);
    SpeedButton1 = new QPushButton(u"Редактировать шаблон"_s, this);
    SpeedButton1->setObjectName(u"SpeedButton1"_s);
    SpeedButton1->setAutoDefault(false);
    grid->addWidget(SpeedButton1, 3, 1);
    grid->setColumnStretch(0, 1);
    skeleton.body()->addLayout(grid);
    skeleton.body()->addSpacing(8);

    QPushButton *more =
        skeleton.addButton(u"Загрузить еще отчеты..."_s, platform::ButtonRole::Leading, u"BMore"_s);
    BOk = skeleton.addButton(u"&ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton.addButton(u"О&тмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);

    connect(openFolder, &QToolButton::clicked, this,
            [this] { platform::guarded(this, [this] { SPOpenFolderClick(); }); });
    connect(SpeedButton1, &QPushButton::clicked, this,
            [this] { platform::guarded(this, [this] { SpeedButton1Click(); }); });
    connect(more, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { BMoreClick(); }); });
    // OK needs no guard: it only reads the combo box and accepts.
    connect(BOk, &QPushButton::clicked, this, &TFArchivRepOrders::BOkClick);
}

void TFArchivRepOrders::setTemplatesFolder(const QString &folder)
{
    m_folder = folder;
}

void TFArchivRepOrders::setTemplateEditor(std::function<void(const QString &)> editor)
{
    m_editor = std::move(editor);
}

QString TFArchivRepOrders::selectedTemplate() const
{
    // An empty list leaves index -1, and the result is an empty path.
    if (CBTemplate->currentIndex() < 0)
        return {};
    // The path joins the aggregate folder with the text shown, so each entry must be a file name
    // in that folder.
    return QDir(orders::reports::aggregateTemplatesFolder(m_folder)).filePath(CBTemplate->currentText());
}

void TFArchivRepOrders::showEvent(QShowEvent *event)
{
    // The list is filled before the base show, so the dialog appears with it already in place.
    FormShow();
    QDialog::showEvent(event);
    CBTemplate->setFocus();
}

void TFArchivRepOrders::FormShow()
{
    const QString list = orders::reports::aggregateTemplatesFolder(m_folder);
    EFRFolder->setText(QDir::toNativeSeparators(list) + QDir::separator());
    EFRFolder->setToolTip(EFRFolder->text());
    EFRFolder->setCursorPosition(0);
    // The combo box keeps its index between showings, and m_lastIndex counts only when the last
    // showing had no templates. If index 3 was chosen and the folder now holds 2 templates, the
    // index falls back to 0.
    const int previous = CBTemplate->currentIndex() >= 0 ? CBTemplate->currentIndex() : m_lastIndex;
    CBTemplate->clear();
    CBTemplate->addItems(orders::reports::aggregateTemplates(m_folder));
    if (CBTemplate->count() > 0)
        CBTemplate->setCurrentIndex(previous >= 0 && previous < CBTemplate->count() ? previous : 0);
    m_lastIndex = CBTemplate->currentIndex();
    // No template, nothing to print: OK waits for one.
    BOk->setEnabled(CBTemplate->count() > 0);
    SpeedButton1->setEnabled(CBTemplate->count() > 0);
}

void TFArchivRepOrders::SPOpenFolderClick()
{
    const QString list = orders::reports::aggregateTemplatesFolder(m_folder);
    // The folder is created first, so it can be opened even before it holds any template.
    QDir().mkpath(list);
    platform::openLocalFile(list);
}

void TFArchivRepOrders::SpeedButton1Click()
{
    const QString path = selectedTemplate();
    if (path.isEmpty() || !m_editor)
        return;
    // The choice is remembered before the editor runs.
    m_lastIndex = CBTemplate->currentIndex();
    m_editor(path);
}

void TFArchivRepOrders::BMoreClick()
{
    const QString page = QDir(platform::Paths::dataDir()).filePath(kTemplatesGuide);
    platform::openLocalFile(page);
}

void TFArchivRepOrders::BOkClick()
{
    if (selectedTemplate().isEmpty())
        return;
    // The accepted choice is kept for the next showing.
    m_lastIndex = CBTemplate->currentIndex();
    accept();
}

} // namespace orders
