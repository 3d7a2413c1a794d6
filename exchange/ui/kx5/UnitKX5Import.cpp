/*
 * Builds the KX5 import dialog as a stack of two panels: the check panel, and the main page with
 * the profile and source-folder settings, the four link tabs and the import progress bar. Import
 * and Cancel sit under the stack. Each showing clears any loaded file, switches to the check panel
 * and starts a 100 ms single-shot timer whose timeout runs ValidateData. run stores the shop and
 * file before the modal loop; done clears both, so the kept window holds nothing between showings.
 * Every button and signal handler runs inside platform::guarded.
 */
#include "exchange/ui/kx5/UnitKX5Import.h"

#include "exchange/ui/kx5/UnitKX5ImportLinks.h"
#include "exchange/ui/profiles/UnitKX5ProfileName.h"
#include "core/widgets/ListWindow.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using exchange::kx5::LinkPageKind;

namespace exchange {

TFKX5Import::TFKX5Import(platform::KeptWindows &kept, const core::ListWindowHost &host, QWidget *parent)
    : QDialog(parent), m_kept(kept)
{
    setObjectName(u"FKX5Import"_s);
    setWindowTitle(u"Импорт базы товаров формата KX5"_s);
    // The tables the window reads while it is open, taken through the
    // program's list-window host, handed in by the maker, like every list
    // window.
    new core::TagConvention(
        this,
        {u"info"_s, u"info_value"_s, u"store_apendix"_s, u"store_info"_s, u"store_comp"_s, u"provider"_s},
        host);
    // Single-shot, so the check runs once per showing. ValidateData stops the timer itself, so
    // pressing "Обновить" before it fires does not run the check twice.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(100);
    // The check runs inside guarded, so a failure it throws is reported over this window.
    connect(m_timer, &QTimer::timeout, this, [this] { platform::guarded(this, [this] { ValidateData(); }); });
    buildWindow();
    resize(900, 640);
}

TFKX5Import::~TFKX5Import() = default;

// The shop and file must be stored before the modal loop starts, because showEvent starts the
// timer and ValidateData then reads m_sourceFile and m_shop.
void TFKX5Import::run(const core::OpenShop &shop, const QString &sourceFile)
{
    m_shop = shop;
    m_sourceFile = sourceFile;
    // Returns when the dialog closes; by then done has already cleared the shop.
    platform::Messages::runModal(this);
}

// kind must be one of the four LinkPageKind values cast to int, since it indexes the four-slot
// m_panels directly.
KX5LinkPanel *TFKX5Import::panel(int kind) const
{
    return m_panels[size_t(kind)];
}

void TFKX5Import::buildWindow()
{
    // The skeleton supplies the body layout and the button row that BDo and BExit join at the end.
    platform::DialogSkeleton skeleton(this);
    m_stack = new QStackedWidget(this);
    skeleton.body()->addWidget(m_stack, 1);

    // The check panel, over the whole window while it is shown.
    PValidate = new QWidget(m_stack);
    PValidate->setObjectName(u"PValidate"_s);
    {
        auto *layout = new QVBoxLayout(PValidate);
        auto *title = new QLabel(u"Проверка корректности документа формату KX5"_s, PValidate);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        layout->addWidget(title);
        PBValidate = new QProgressBar(PValidate);
        PBValidate->setObjectName(u"PBValidate"_s);
        layout->addWidget(PBValidate);
        MValidate = new QPlainTextEdit(PValidate);
        MValidate->setObjectName(u"MValidate"_s);
        MValidate->setReadOnly(true);
        // No wrapping and a fixed-width font, so each check line stays on one screen line.
        MValidate->setLineWrapMode(QPlainTextEdit::NoWrap);
        MValidate->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        layout->addWidget(MValidate, 1);
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        BValidateRefresh = new QPushButton(u"Обновить"_s, PValidate);
        BValidateRefresh->setObjectName(u"BValidateRefresh"_s);
        // Every in-panel button has autoDefault off, so Enter is left to "Импорт", which
        // showCheckPanel hides and disables on this panel.
        BValidateRefresh->setAutoDefault(false);
        BValidateClose = new QPushButton(u"Закрыть"_s, PValidate);
        BValidateClose->setObjectName(u"BValidateClose"_s);
        BValidateClose->setAutoDefault(false);
        row->addWidget(BValidateRefresh);
        row->addWidget(BValidateClose);
        layout->addLayout(row);
        connect(BValidateRefresh, &QPushButton::clicked, this,
                [this] { platform::guarded(this, [this] { ValidateData(); }); });
        // "Закрыть" goes through reject, the same path as Cancel, which stops the timer and drops
        // the file.
        connect(BValidateClose, &QPushButton::clicked, this, &TFKX5Import::reject);
    }
    m_stack->addWidget(PValidate);

    PMain = new QWidget(m_stack);
    PMain->setObjectName(u"PMain"_s);
    auto *main = new QVBoxLayout(PMain);
    main->setContentsMargins(0, 0, 0, 0);
    auto *settings = new QGroupBox(u"Настройки импорта"_s, PMain);
    {
        auto *grid = new QGridLayout(settings);
        grid->addWidget(new QLabel(u"Профайл:"_s, settings), 0, 0);
        CBProfile = new QComboBox(settings);
        CBProfile->setObjectName(u"CBProfile"_s);
        // Profiles can only be picked from the list; new names come through "Создать".
        CBProfile->setEditable(false);
        grid->addWidget(CBProfile, 0, 1);
        BProfileCreate = new QPushButton(u"Создать"_s, settings);
        BProfileCreate->setObjectName(u"BProfileCreate"_s);
        BProfileCreate->setAutoDefault(false);
        BProfileRemove = new QPushButton(u"Удалить"_s, settings);
        BProfileRemove->setObjectName(u"BProfileRemove"_s);
        BProfileRemove->setAutoDefault(false);
        grid->addWidget(BProfileCreate, 0, 2);
        grid->addWidget(BProfileRemove, 0, 3);
        CBLoadBaseFile = new QCheckBox(u"Импортировать файлы исходных изображений в папку:"_s, settings);
        CBLoadBaseFile->setObjectName(u"CBLoadBaseFile"_s);
        grid->addWidget(CBLoadBaseFile, 1, 0, 1, 4);
        EBaseFolder = new QLineEdit(settings);
        EBaseFolder->setObjectName(u"EBaseFolder"_s);
        // Read-only, so the folder changes only through "Выбрать".
        EBaseFolder->setReadOnly(true);
        grid->addWidget(EBaseFolder, 2, 0, 1, 3);
        BFolderSelect = new QPushButton(u"Выбрать"_s, settings);
        BFolderSelect->setObjectName(u"BFolderSelect"_s);
        BFolderSelect->setAutoDefault(false);
        grid->addWidget(BFolderSelect, 2, 3);
        grid->setColumnStretch(1, 1);
        // This signal also fires while the list is being filled; CBProfileChange ignores it while
        // no file is loaded.
        connect(CBProfile, &QComboBox::currentIndexChanged, this,
                [this] { platform::guarded(this, [this] { CBProfileChange(); }); });
        connect(BProfileCreate, &QPushButton::clicked, this,
                [this] { platform::guarded(this, [this] { BProfileCreateClick(); }); });
        connect(BProfileRemove, &QPushButton::clicked, this,
                [this] { platform::guarded(this, [this] { BProfileRemoveClick(); }); });
        connect(BFolderSelect, &QPushButton::clicked, this,
                [this] { platform::guarded(this, [this] { BFolderSelectClick(); }); });
    }
    main->addWidget(settings);

    auto *rules = new QGroupBox(u"Правила согласования данных"_s, PMain);
    {
        auto *layout = new QVBoxLayout(rules);
        PCRules = new QTabWidget(rules);
        PCRules->setObjectName(u"PCRules"_s);
        layout->addWidget(PCRules);
        // Panels are stored by their LinkPageKind value, so panel(int(kind)) finds the right one
        // whatever order the tabs use.
        for (const LinkPageKind kind : {LinkPageKind::Info, LinkPageKind::Topic, LinkPageKind::Currency,
                                        LinkPageKind::Provider})
            m_panels[size_t(kind)] = new KX5LinkPanel(kind, PCRules);
        // The pages in the window's order: sections first.
        for (const LinkPageKind kind : {LinkPageKind::Topic, LinkPageKind::Info, LinkPageKind::Currency,
                                        LinkPageKind::Provider})
            PCRules->addTab(m_panels[size_t(kind)], KX5LinkPanel::caption(kind));
    }
    main->addWidget(rules, 1);
    PBDo = new QProgressBar(PMain);
    PBDo->setObjectName(u"PBDo"_s);
    // Hidden until an import runs.
    PBDo->hide();
    main->addWidget(PBDo);
    m_stack->addWidget(PMain);

    // The default button, so Enter runs the import while the main page is shown.
    BDo = skeleton.addButton(u"Импорт"_s, platform::ButtonRole::Default, u"BDo"_s);
    BExit = skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BExit"_s);
    connect(BDo, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { BDoClick(); }); });
}

void TFKX5Import::showCheckPanel(bool shown)
{
    // On the check panel both dialog buttons are hidden, and the panel's own "Закрыть" is the way
    // out.
    m_stack->setCurrentWidget(shown ? PValidate : PMain);
    // Enter does nothing while the check panel is shown: "Импорт" is off.
    BDo->setVisible(!shown);
    BExit->setVisible(!shown);
    BDo->setEnabled(!shown);
}

void TFKX5Import::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each showing starts from the check panel with no loaded file, even when the kept window is
    // shown again for the same file. The timer then runs the check after the window has been
    // shown.
    m_file.reset();
    PBDo->hide();
    MValidate->clear();
    PBValidate->hide();
    showCheckPanel(true);
    // Index 0 is the sections tab, since it is added first.
    PCRules->setCurrentIndex(0);
    m_timer->start();
}

void TFKX5Import::reject()
{
    // Stopped first, so a pending check cannot start on a closing window.
    m_timer->stop();
    m_file.reset();
    QDialog::reject();
}

void TFKX5Import::done(int result)
{
    // QDialog::reject ends in this virtual done, so the clearing below runs for every close,
    // accepted or not.
    QDialog::done(result);
    // The kept window holds nothing of the shop while it is closed: the next
    // showing may be for another shop, and the shop may be closed meanwhile.
    m_file.reset();
    // Drops the shop's database handle and folder until the next run.
    m_shop = {};
}

} // namespace exchange
