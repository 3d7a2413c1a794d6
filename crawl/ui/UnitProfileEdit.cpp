/*
 * Edits one price profile held in a crawl::ProfileBook and test-parses its files without saving.
 * The caller sets the profile with setProfile, and every showing reloads the widgets through
 * FormShow. The three tabs are built once. Each column spinbox is tied to an int member of
 * ProfileFields through m_columns, which FormShow, fields() and applyCoupling all walk. Save
 * normalises and checks the fields, then writes them back. Test feeds the same fields to the
 * parser and fills the two row models behind the grids.
 */
#include "crawl/ui/UnitProfileEdit.h"

#include "core/channel/ConnectionSettings.h"
#include "core/widgets/DataGrid.h"
#include "crawl/pricelist/PriceList.h"
#include "crawl/profiles/ProfileBook.h"
#include "crawl/ui/PriceRowsModel.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

using namespace Qt::StringLiterals;

namespace crawl {

namespace {

// Used as the window title and as the caption of every error and warning box the dialog raises.
const QString kEditorCaption = u"Настройки профайла"_s;

QLineEdit *namedEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// The object name matters beyond lookup by name: applyCoupling finds the "CBActive" and "CBStatus"
// column boxes by comparing it.
QCheckBox *namedBox(QWidget *parent, const QString &caption, const char *name)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

core::DataGrid *resultGrid(QWidget *parent, const char *name, QAbstractItemModel *model)
{
    auto *grid = new core::DataGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    // The shared grid's look over the parser's rows, which never were a table.
    grid->setModel(model);
    // Every column starts at 96 px, and the loop below only ever widens a column whose header text
    // needs more.
    grid->horizontalHeader()->setDefaultSectionSize(96);
    // Before the first test run the columns are empty: each still gets room for
    // its whole title ("Партнесркий процент" is wider than the default width).
    for (int column = 0; column < model->columnCount(); ++column)
        grid->setColumnWidth(column, std::max(grid->columnWidth(column),
                                              grid->horizontalHeader()->sectionSizeHint(column)));
    return grid;
}

} // namespace

TFProfileEdit::TFProfileEdit(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FProfileEdit"_s);
    setWindowTitle(kEditorCaption);
    // The models are owned by the dialog and are made before the pages, because buildPricePage and
    // buildCurrencyPage hand them to resultGrid.
    m_priceModel = new crawl::PriceRowsModel(this);
    m_currencyModel = new crawl::CurrencyRowsModel(this);

    auto *skeleton = new platform::DialogSkeleton(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"PCProfile"_s);
    auto *general = new QWidget(m_pages);
    auto *price = new QWidget(m_pages);
    auto *currency = new QWidget(m_pages);
    m_pages->addTab(general, u"Общие настройки"_s);
    m_pages->addTab(price, u"Обновление прайс-листа"_s);
    m_pages->addTab(currency, u"Обновление валют"_s);
    // This build order fixes the order of m_columns: the eight price columns come first, then the
    // two currency columns.
    buildGeneralPage(general);
    buildPricePage(price);
    buildCurrencyPage(currency);
    skeleton->body()->addWidget(m_pages, 1);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"PBTest"_s);
    // Stays hidden except during a test run, when setTesting shows it.
    m_progress->hide();
    skeleton->buttonRow()->addWidget(m_progress, 1);
    m_testButton = skeleton->addButton(u"Протестирвать"_s, platform::ButtonRole::Plain, u"BTesting"_s);
    m_saveButton = skeleton->addButton(u"Сохранить"_s, platform::ButtonRole::Default, u"BSave"_s);
    m_cancelButton = skeleton->addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    // Both clicks run inside platform::guarded with the dialog as parent, so each handler runs
    // through that wrapper.
    connect(m_testButton, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { BTestingClick(); }); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { BSaveClick(); }); });
    resize(900, 700);
}

TFProfileEdit::~TFProfileEdit() = default;

void TFProfileEdit::buildGeneralPage(QWidget *page)
{
    m_name = namedEdit(page, "EName");
    m_instrHow = namedEdit(page, "EInstrHow");
    m_uptime = namedEdit(page, "EUptime");
    m_asFileTime = namedBox(page, u"Обновлять только, если новый файл"_s, "CBAsFileTime");
    // Ticking forces the period to "1" and locks the field. Unticking only unlocks it and keeps
    // whatever text is there.
    connect(m_asFileTime, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_uptime->setText(u"1"_s);
        m_uptime->setEnabled(!on);
    });
    auto *top = new QFormLayout;
    top->addRow(u"Название профайла"_s, m_name);
    top->addRow(u"Число обновляемых позиций за раз"_s, m_instrHow);
    top->addRow(u"Период обновления (минут)"_s, m_uptime);
    top->addRow(QString(), m_asFileTime);

    auto *connection = new QGroupBox(u"Параметры подключения к магазину"_s, page);
    m_url = namedEdit(connection, "EUrl");
    m_password = namedEdit(connection, "EPassword");
    m_password->setEchoMode(QLineEdit::Password);
    auto *note = new QLabel(u"* - указывается пароль именно для программы Korvex Spider"_s, connection);
    auto *connectionForm = new QFormLayout;
    connectionForm->addRow(u"Адрес интернет-магазина"_s, m_url);
    connectionForm->addRow(u"Пароль*"_s, m_password);
    connectionForm->addRow(QString(), note);

    auto *proxy = new QGroupBox(u"Прокси-сервер"_s, connection);
    m_proxy = namedEdit(proxy, "EProxy");
    m_port = namedEdit(proxy, "EPort");
    auto *proxyForm = new QFormLayout(proxy);
    proxyForm->addRow(u"Адрес сервера"_s, m_proxy);
    proxyForm->addRow(u"Порт"_s, m_port);
    auto *auth = new QGroupBox(u"Прокси-авторизация"_s, connection);
    m_plogin = namedEdit(auth, "EPLogin");
    m_ppass = namedEdit(auth, "EPPass");
    m_ppass->setEchoMode(QLineEdit::Password);
    auto *authForm = new QFormLayout(auth);
    authForm->addRow(u"Логин"_s, m_plogin);
    authForm->addRow(u"Пароль"_s, m_ppass);
    auto *proxyRow = new QHBoxLayout;
    proxyRow->addWidget(proxy);
    proxyRow->addWidget(auth);
    auto *connectionLayout = new QVBoxLayout(connection);
    connectionLayout->addLayout(connectionForm);
    connectionLayout->addLayout(proxyRow);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(connection);
    layout->addStretch(1);
}

// The edit comes back through the reference parameter. It is read-only, so its path changes only
// through chooseFile or FormShow.
QWidget *TFProfileEdit::fileRow(QWidget *parent, QLineEdit *&edit, const char *editName, const char *buttonName)
{
    auto *row = new QWidget(parent);
    edit = namedEdit(row, editName);
    edit->setReadOnly(true);
    auto *pick = new QToolButton(row);
    pick->setObjectName(QString::fromLatin1(buttonName));
    pick->setText(u"..."_s);
    pick->setToolTip(u"Выбрать файл"_s);
    // The lambda keeps a copy of the pointer, not the reference parameter, which ends when this
    // call returns.
    QLineEdit *target = edit;
    connect(pick, &QToolButton::clicked, this, [this, target] { chooseFile(target); });
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(u"Текстовый файл с исходной информацией"_s, row));
    layout->addWidget(edit, 1);
    layout->addWidget(pick);
    return row;
}

// Builds one "column" row: a checkbox plus a spinbox bound to `field`, with object names "CB" and
// "SE" followed by `name`. Each call also appends a Column to m_columns.
QWidget *TFProfileEdit::columnRow(QWidget *parent, const QString &caption, const char *name,
                                  int crawl::ProfileFields::*field, bool required, int maximum)
{
    auto *row = new QWidget(parent);
    // The temporary std::string lives to the end of the full expression, so c_str() stays valid
    // while namedBox copies it into the object name.
    auto *box = namedBox(row, caption, (std::string("CB") + name).c_str());
    auto *spin = new QSpinBox(row);
    spin->setObjectName(u"SE"_s + QString::fromLatin1(name));
    // A spinbox value of 0 means "column not used", so only optional columns may reach it. For
    // example, Code runs from 1 to 1000 and How from 0 to INT_MAX.
    spin->setRange(required ? 1 : 0, maximum);
    spin->setMinimumWidth(90);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box, 1);
    layout->addWidget(spin);
    if (required) {
        // Always used: ticked and not to be unticked.
        box->setChecked(true);
        box->setEnabled(false);
    } else {
        // Unticking zeroes the spinbox. Ticking lifts a 0 to 1, so a ticked optional column never
        // reads 0.
        connect(box, &QCheckBox::toggled, this, [spin](bool on) {
            spin->setEnabled(on);
            if (!on)
                spin->setValue(0);
            else if (spin->value() == 0)
                spin->setValue(1);
        });
    }
    // Column keeps raw pointers to widgets owned by `row`; they live as long as the dialog.
    m_columns.push_back({box, spin, field, required});
    return row;
}

void TFProfileEdit::buildPricePage(QWidget *page)
{
    using F = crawl::ProfileFields;
    QWidget *file = fileRow(page, m_updateFile, "EUpdateFile", "BUpdateFile");

    auto *columns = new QGroupBox(u"Последовательность колонок"_s, page);
    auto *columnsLayout = new QVBoxLayout(columns);
    // The width loops below cover only the rows this page adds, not the currency rows appended
    // later.
    const size_t firstRow = m_columns.size();
    columnsLayout->addWidget(columnRow(columns, u"Артикул:"_s, "Code", &F::code, true, 1000));
    columnsLayout->addWidget(columnRow(columns, u"Количество:"_s, "How", &F::how, false, INT_MAX));
    columnsLayout->addWidget(columnRow(columns, u"Состояние:"_s, "Active", &F::active, false, 1000));
    columnsLayout->addWidget(columnRow(columns, u"Статус:"_s, "Status", &F::status, false, 1000));
    columnsLayout->addWidget(columnRow(columns, u"Партнер. процент:"_s, "PartProc", &F::partProc, false, 1000));
    columnsLayout->addWidget(columnRow(columns, u"Цена поставщика:"_s, "ProvPrice", &F::provPrice, false, 1000));
    columnsLayout->addWidget(columnRow(columns, u"Цена базовая:"_s, "Price", &F::price, false, 1000));
    columnsLayout->addWidget(columnRow(columns, u"Цена распродажи:"_s, "DiscPrice", &F::discPrice, false, 1000));
    // The quantity's column may be any number, so its box is wider: all boxes
    // take its width and stand in one line.
    int spinWidth = 0;
    for (size_t i = firstRow; i < m_columns.size(); ++i)
        spinWidth = std::max(spinWidth, m_columns[i].spin->sizeHint().width());
    for (size_t i = firstRow; i < m_columns.size(); ++i)
        m_columns[i].spin->setMinimumWidth(spinWidth);

    auto *rules = new QWidget(page);
    m_activeHowNotNull =
        namedBox(rules, u"\"Отображать на сайте\" при количестве больше нуля"_s, "CBActiveHowNotNull");
    m_noActiveHowNull =
        namedBox(rules, u"\"Не отображать на сайте\" при количестве равным нулю"_s, "CBNoActiveHowNull");
    m_xmlAsHow = namedBox(rules,
                          u"XML: \"выводить/не выводить\" соответственно количеству больше нуля/ноль"_s,
                          "CBXmlAsHow");
    m_status0HowNotNull = namedBox(rules, u"\"На складе\" при количестве больше нуля"_s, "CBStatus0HowNotNull");
    m_status1HowNull = namedBox(rules, u"\"Отсутствует\" при количестве равным нулю"_s, "CBStatus1HowNull");
    auto *rulesLayout = new QVBoxLayout(rules);
    rulesLayout->setContentsMargins(0, 0, 0, 0);
    // Every toggle of a count rule reruns applyCoupling, which may untick and lock the Active or
    // Status column.
    for (QCheckBox *rule : {m_activeHowNotNull, m_noActiveHowNull, m_xmlAsHow, m_status0HowNotNull, m_status1HowNull}) {
        rulesLayout->addWidget(rule);
        connect(rule, &QCheckBox::toggled, this, &TFProfileEdit::applyCoupling);
    }

    auto *texts = new QGroupBox(u"Расшифровка значений полей \"состояние\" и \"статус\""_s, page);
    m_active0 = namedEdit(texts, "EActive0");
    m_active1 = namedEdit(texts, "EActive1");
    m_status0 = namedEdit(texts, "EStatus0");
    m_status1 = namedEdit(texts, "EStatus1");
    m_status2 = namedEdit(texts, "EStatus2");
    m_status3 = namedEdit(texts, "EStatus3");
    // Columns 0–1 hold the two state texts, and columns 2–3 hold the four status texts.
    auto *textsLayout = new QGridLayout(texts);
    textsLayout->addWidget(new QLabel(u"Состояние"_s, texts), 0, 0, 1, 2);
    textsLayout->addWidget(new QLabel(u"Не отображать"_s, texts), 1, 0);
    textsLayout->addWidget(m_active0, 1, 1);
    textsLayout->addWidget(new QLabel(u"Отображать"_s, texts), 2, 0);
    textsLayout->addWidget(m_active1, 2, 1);
    textsLayout->addWidget(new QLabel(u"Статус"_s, texts), 0, 2, 1, 2);
    textsLayout->addWidget(new QLabel(u"Есть на складе"_s, texts), 1, 2);
    textsLayout->addWidget(m_status0, 1, 3);
    textsLayout->addWidget(new QLabel(u"Отсутствует"_s, texts), 2, 2);
    textsLayout->addWidget(m_status1, 2, 3);
    textsLayout->addWidget(new QLabel(u"Ожидается"_s, texts), 3, 2);
    textsLayout->addWidget(m_status2, 3, 3);
    textsLayout->addWidget(new QLabel(u"Под заказ"_s, texts), 4, 2);
    textsLayout->addWidget(m_status3, 4, 3);

    auto *right = new QVBoxLayout;
    right->addWidget(rules);
    right->addWidget(texts);
    right->addStretch(1);
    auto *upper = new QHBoxLayout;
    upper->addWidget(columns);
    upper->addLayout(right, 1);

    m_priceGrid = resultGrid(page, "DGMain", m_priceModel);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(file);
    layout->addLayout(upper);
    layout->addWidget(m_priceGrid, 1);
}

void TFProfileEdit::buildCurrencyPage(QWidget *page)
{
    using F = crawl::ProfileFields;
    QWidget *file = fileRow(page, m_updateCurrency, "EUpdateCurrency", "BUpdateCurrency");
    auto *columns = new QGroupBox(u"Последовательность колонок"_s, page);
    auto *columnsLayout = new QVBoxLayout(columns);
    columnsLayout->addWidget(columnRow(columns, u"Код валюты"_s, "CurrName", &F::currName, true, 1000));
    columnsLayout->addWidget(columnRow(columns, u"Курс валюты"_s, "CurrMult", &F::currMult, true, 1000));
    auto *upper = new QHBoxLayout;
    upper->addWidget(columns);
    upper->addStretch(1);
    m_currencyGrid = resultGrid(page, "DGCurr", m_currencyModel);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(file);
    layout->addLayout(upper);
    layout->addWidget(m_currencyGrid, 1);
}

// Only stores the store and the index; the book is not owned, and nothing is read until the next
// FormShow.
void TFProfileEdit::setProfile(crawl::ProfileBook *book, int index)
{
    m_book = book;
    m_index = index;
}

// The base class runs first, then FormShow on every showing. Edits left from a cancelled showing
// are discarded.
void TFProfileEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// With no book set, FormShow only hides the bar and leaves the widgets as they were. Passwords,
// address and proxy come from the book's own accessors, not from editorFields.
void TFProfileEdit::FormShow()
{
    m_progress->hide();
    if (!m_book)
        return;
    const pugi::xml_node profile = m_book->profile(m_index);
    const crawl::ProfileFields f = crawl::editorFields(profile);
    m_name->setText(f.name);
    m_instrHow->setText(f.instrHow);
    m_asFileTime->setChecked(f.asFileTime);
    m_uptime->setText(f.uptime);
    // Set explicitly because setChecked emits toggled only on a change, so the lambda above may
    // not run.
    m_uptime->setEnabled(!f.asFileTime);
    m_url->setText(m_book->address(profile));
    m_password->setText(m_book->secret(profile, "password"));
    m_proxy->setText(m_book->proxy(profile));
    m_port->setText(f.port);
    m_plogin->setText(f.plogin);
    m_ppass->setText(m_book->secret(profile, "ppass"));
    m_updateFile->setText(f.updateFile);
    m_updateCurrency->setText(f.updateCurrency);
    // Per column: an optional box is ticked first, and setValue runs afterwards. For stored value
    // 5 with the box unticked, the tick lifts 0 to 1, then 5 overwrites it. QSpinBox clamps
    // out-of-range values, so a stored 0 shows as 1 on a required column.
    for (const Column &c : m_columns) {
        const int value = f.*(c.field);
        if (!c.required)
            c.box->setChecked(value > 0);
        c.spin->setValue(value);
        c.spin->setEnabled(c.required || value > 0);
    }
    m_activeHowNotNull->setChecked(f.activeHowNotNull);
    m_noActiveHowNull->setChecked(f.noActiveHowNull);
    m_xmlAsHow->setChecked(f.xmlAsHow);
    m_status0HowNotNull->setChecked(f.status0HowNotNull);
    m_status1HowNull->setChecked(f.status1HowNull);
    m_active0->setText(f.active0);
    m_active1->setText(f.active1);
    m_status0->setText(f.status0);
    m_status1->setText(f.status1);
    m_status2->setText(f.status2);
    m_status3->setText(f.status3);
    // Runs after the rule boxes are loaded. A stored Active or Status column is unticked and
    // zeroed when its count rule is on.
    applyCoupling();
    // Each showing starts on the general tab; BTestingClick moves from it to the price tab.
    m_pages->setCurrentIndex(0);
}

// For each rule pair, the column box whose object name matches is unticked and locked when either
// rule is on. Unticking fires its toggled lambda, which zeroes the spinbox. When both rules go
// off, the box is unlocked but stays unticked.
void TFProfileEdit::applyCoupling()
{
    // A count rule decides the value, so its column cannot be used as well.
    const auto couple = [this](const char *boxName, bool ruled) {
        for (const Column &c : m_columns) {
            if (c.box->objectName() != QLatin1StringView(boxName))
                continue;
            if (ruled)
                c.box->setChecked(false);
            c.box->setEnabled(!ruled);
        }
    };
    couple("CBActive", m_activeHowNotNull->isChecked() || m_noActiveHowNull->isChecked());
    couple("CBStatus", m_status0HowNotNull->isChecked() || m_status1HowNull->isChecked());
}

// The dialog starts in the folder of the current path, or with no start folder when the field is
// empty. Cancelling the picker returns an empty string, which leaves the text unchanged.
void TFProfileEdit::chooseFile(QLineEdit *edit)
{
    const QString current = edit->text();
    const QString start = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    const QString chosen =
        platform::Messages::openFileName(this, u"Выбрать файл с исходной информацией"_s, start, u"*.txt|*.txt"_s);
    if (!chosen.isEmpty())
        edit->setText(chosen);
}

// Reads only the widgets and never m_book, so a test run works without a profile set. Uptime, port
// and instrHow stay text here.
crawl::ProfileFields TFProfileEdit::fields() const
{
    crawl::ProfileFields f;
    f.name = m_name->text();
    f.instrHow = m_instrHow->text();
    f.uptime = m_uptime->text();
    f.asFileTime = m_asFileTime->isChecked();
    f.updateFile = m_updateFile->text();
    for (const Column &c : m_columns)
        f.*(c.field) = c.required || c.box->isChecked() ? c.spin->value() : 0;
    f.activeHowNotNull = m_activeHowNotNull->isChecked();
    f.noActiveHowNull = m_noActiveHowNull->isChecked();
    f.xmlAsHow = m_xmlAsHow->isChecked();
    f.status0HowNotNull = m_status0HowNotNull->isChecked();
    f.status1HowNull = m_status1HowNull->isChecked();
    f.active0 = m_active0->text();
    f.active1 = m_active1->text();
    f.status0 = m_status0->text();
    f.status1 = m_status1->text();
    f.status2 = m_status2->text();
    f.status3 = m_status3->text();
    f.updateCurrency = m_updateCurrency->text();
    f.url = m_url->text();
    f.password = m_password->text();
    f.proxy = m_proxy->text();
    f.port = m_port->text();
    f.plogin = m_plogin->text();
    f.ppass = m_ppass->text();
    return f;
}

// Without a book, Save does nothing and the dialog stays open.
void TFProfileEdit::BSaveClick()
{
    if (!m_book)
        return;
    // As in the other programs' connection dialogs: an address typed without
    // a scheme is the site's http address, and is kept so (no request could
    // go to it as it was typed).
    m_url->setText(core::channel::normalisedShopUrl(m_url->text()));
    const crawl::ProfileFields f = fields();
    // The duplicate-name check runs only while adding (EditMode false).
    if (!EditMode && m_book->nameTaken(f.name, m_index)) {
        platform::Messages::error(this, u"Профайл с таким именем уже существует!"_s, kEditorCaption);
        return;
    }
    if (const QString refusal = crawl::shopAddressRefusal(f.url); !refusal.isEmpty()) {
        platform::Messages::error(this, refusal, kEditorCaption);
        return;
    }
    pugi::xml_node profile = m_book->profile(m_index);
    crawl::writeEditorFields(profile, f);
    // Plain fields are already written when the secrets fail; the warning does not stop accept().
    if (!m_book->setSecrets(profile, f.password, f.ppass))
        platform::Messages::warning(this, crawl::ProfileBook::noKeyringMessage(), kEditorCaption);
    accept();
}

// While testing, all three buttons are disabled and the bar is shown. m_testing makes reject()
// ignore Esc and other reject paths.
void TFProfileEdit::setTesting(bool on)
{
    m_testing = on;
    m_testButton->setEnabled(!on);
    m_saveButton->setEnabled(!on);
    m_cancelButton->setEnabled(!on);
    m_progress->setVisible(on);
}

// QDialog routes the Esc key through reject(), so the override below covers it.
void TFProfileEdit::reject()
{
    // The dialog does not close while its test run reads the files.
    if (m_testing)
        return;
    QDialog::reject();
}

// Parses the current widget values, not the stored profile. Only the tables that were read are
// replaced, and columns are then resized so the group titles fit.
void TFProfileEdit::BTestingClick()
{
    // A copy of the profile with the fields as they stand; the profile itself
    // is not changed.
    const crawl::PriceProfile profile = crawl::profileFromFields(fields());
    setTesting(true);
    crawl::ParsedLists parsed;
    {
        // The job's scope ends before the models and buttons change. hideBarAtEnd is false because
        // setTesting(false) hides the bar.
        platform::LongJob job({.bar = m_progress, .hideBarAtEnd = false});
        parsed = crawl::loadPriceListFiles(profile, job.reporter());
    }
    // What could not be read leaves its table as it was.
    if (parsed.prices)
        m_priceModel->setRows(std::move(*parsed.prices));
    if (parsed.currencies)
        m_currencyModel->setRows(std::move(*parsed.currencies));
    // Testing is switched off before any error box, so the dialog is usable again when the box
    // appears.
    setTesting(false);
    if (!parsed.ok())
        platform::Messages::error(this, parsed.error, kEditorCaption);
    else if (m_pages->currentIndex() == 0)
        m_pages->setCurrentIndex(1);
    // Widths by what is shown (Qt looks at the first thousand rows, not all).
    m_priceGrid->resizeColumnsToContents();
    m_currencyGrid->resizeColumnsToContents();
    // A group's title ("Цена поставщика") spans its two columns: room for it.
    const QFontMetrics titles(m_priceGrid->horizontalHeader()->font());
    // Price columns are taken in pairs from column 6: (6,7), (8,9), and so on, while both columns
    // exist. Example: a title width of 150 + 16 = 166 against a pair of 100 + 40 = 140 gives
    // (26+1)/2 = 13 each, so 113 + 53 = 166. An odd gap such as 27 gives 14 each, one pixel over.
    for (int column = 6; column + 1 < m_priceModel->columnCount(); column += 2) {
        const int group = titles.horizontalAdvance(
                              m_priceModel->headerData(column, Qt::Horizontal, core::db::SqlGridModel::GroupTitleRole)
                                  .toString()) +
                          16;
        const int pair = m_priceGrid->columnWidth(column) + m_priceGrid->columnWidth(column + 1);
        if (pair < group) {
            m_priceGrid->setColumnWidth(column, m_priceGrid->columnWidth(column) + (group - pair + 1) / 2);
            m_priceGrid->setColumnWidth(column + 1, m_priceGrid->columnWidth(column + 1) + (group - pair + 1) / 2);
        }
    }
    // Both grids return to their first row after the new rows arrive.
    m_priceGrid->scrollToTop();
    m_currencyGrid->scrollToTop();
}

} // namespace crawl
