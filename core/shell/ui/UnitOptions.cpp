/*
 * Builds the shop's general options dialog from a fixed placement table and moves option values
 * between the shop database and its controls. For each option key, kPlaces gives the tab, the
 * group box, the caption and the object name; the control's kind comes from the option definition
 * found by that key. m_controls then links each key to its control, and both loading and saving go
 * through it. Every showing rereads all options and the three default pictures. Save gathers the
 * controls back into text, validates it, writes it and accepts; the section choosers only fill
 * controls.
 */
#include "core/shell/ui/UnitOptions.h"
#include "core/widgets/ShopCheck.h"
#include "platform/ui/KeptWindow.h"

#include "core/widgets/UnitTopicSelect.h"
#include "platform/Failure.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <climits>

using namespace Qt::StringLiterals;

namespace core {

namespace {

// The values follow the order in which build adds the tabs, so a Page serves both as an index into
// the page list and as a tab index, as in BSaveClick and showPage.
enum Page { Main, Catalogue, GoodsPage, Display };

// Where each key's control sits: page, group (empty: none), caption, name.
struct Place
{
    const char16_t *key;
    Page page;
    const char16_t *group;
    const char16_t *caption;
    const char16_t *name;
};

// The table order is the row order. order_set_num must come directly before order_num_value,
// because the number's row picks up the check box held back from the row before.
const Place kPlaces[] = {
    {u"main_base_curr", Main, u"", u"Имя базовой валюты", u"EBaseCurr"},
    {u"main_prec", Main, u"", u"Показывать цены с копейками", u"CBPrecision"},
    {u"order_min_sum", Main, u"", u"Минимальная сумма заказа", u"EMinSum"},
    {u"main_basket_clear", Main, u"", u"Очищать корзину покупателей при загрузке данных",
     u"CBMainBasketClear"},
    {u"order_send_to_admin", Main, u"", u"Высылать заказы на e-mail администратора магазина",
     u"CBSendOrderToAdmin"},
    {u"order_code_templ", Main, u"", u"Шаблон нумерации счетов", u"EOrderCodeTempl"},
    {u"order_set_num", Main, u"", u"Установить в", u"CBOrderSetNum"},
    {u"order_num_value", Main, u"", u"", u"SEOrderNumValue"},
    {u"attr_admin_email", Main, u"", u"E-mail администратора ", u"EAdminEmail"},
    {u"attr_base_url", Main, u"", u"Фактический адрес интернет-магазина (URL)", u"EBaseUrl"},
    {u"attr_admin_charset", Main, u"", u"Кодировка писем", u"CBAdminCharset"},
    {u"main_no_spam", Main, u"Защита от спама (визуальное кодирование)",
     u"Отзывы к товарам, обратная связь, рег. партнеров", u"CBNoSpam"},
    {u"main_no_spam_client", Main, u"Защита от спама (визуальное кодирование)",
     u"Регистрация покупателей магазина", u"CBNoSpamClient"},
    {u"attr_shop_name", Main, u"Часто употребляемые реквизиты магазина", u"Название интернет-магазина",
     u"EShopName"},
    {u"attr_shop_descr", Main, u"Часто употребляемые реквизиты магазина", u"Описание интернет-магазина",
     u"EShopDescr"},
    {u"attr_shop_logo", Main, u"Часто употребляемые реквизиты магазина", u"Путь к иконкe-логотипу на сервере",
     u"EShopLogo"},
    {u"attr_shop_url", Main, u"Часто употребляемые реквизиты магазина", u"Адрес интернет-магазина (URL)",
     u"EShopUrl"},
    {u"attr_shop_email", Main, u"Часто употребляемые реквизиты магазина", u"Контактный e-mail",
     u"EShopEmail"},
    {u"attr_shop_org", Main, u"Часто употребляемые реквизиты магазина", u"Название и адрес организации",
     u"EShopOrg"},
    {u"attr_shop_phone", Main, u"Часто употребляемые реквизиты магазина", u"Телефон, факс", u"EShopPhone"},
    {u"attr_shop_icq", Main, u"Часто употребляемые реквизиты магазина",
     u"Дополнительные реквизиты (ICQ, MSN и.т.п.)", u"EShopICQ"},
    {u"cron_archiv_order", Main, u"Время хранения данных, дней", u"Заказов в архиве", u"SECronArchivOrder"},
    {u"cron_common_stat", Main, u"Время хранения данных, дней", u"Статистика  Korvex Agent",
     u"SECronCommonStat"},
    {u"cron_buyer", Main, u"Время хранения данных, дней", u"Покупателя со дня последнего заказа",
     u"SECronBuyer"},
    {u"main_sec_level", Catalogue, u"Боковой каталог", u"Отображаемых уровней", u"SESecLevel"},
    {u"main_sub_sec_col", Catalogue, u"Боковой каталог", u"Колонок в перечне подразделов", u"SESubSecCol"},
    {u"main_down_level", Catalogue, u"Выпадающее меню", u"Отображаемых уровней", u"SEDownLevel"},
    {u"index_cat_col", Catalogue, u"Центральный каталог (в начале)", u"Колонок в перечне", u"SEIndexCatCol"},
    {u"index_cat_root", Catalogue, u"Центральный каталог (в начале)", u"ID корневого раздела",
     u"SEIndexCatRoot"},
    {u"dir_find_page_id", Catalogue, u"", u"Параметры для страницы поиска такие же, как у отдела",
     u"SEFindPageId"},
    {u"dir_get_param", Catalogue, u"",
     u"Запрашивать параметры товара прямо в каталоге, а не на странице товара", u"CBDirGetParam"},
    {u"main_descr_info", GoodsPage, u"",
     u"Выводить блок характеристик товара в выпадающем окне вместе с его расширенным описанием",
     u"CBDescrInfo"},
    {u"goods_comm_allow", GoodsPage, u"",
     u"Разрешить посетителям оставлять отзывы и голосовать за товары магазина", u"CBGoodsCommAllow"},
    {u"goods_comp_col", GoodsPage, u"Комплектация товаров", u"Колонок в перечне комплектующих",
     u"SEGoodsCompCol"},
    {u"goods_comp_name_lim", GoodsPage, u"Комплектация товаров", u"Обрезать имена комплектующих  до символов",
     u"SEGoodsCompNameLim"},
    {u"goods_hit_col", GoodsPage, u"Дополнительные настройки", u"Колонок для хитов продаж", u"SEGoodsPopCol"},
    {u"goods_hit_how", GoodsPage, u"Дополнительные настройки", u"Отображаемых хитов продаж",
     u"SEGoodsPopHow"},
    {u"goods_sec_col", GoodsPage, u"Дополнительные настройки", u"Колонок для перечня связных разделов",
     u"SEGoodsSecCol"},
    {u"main_fmt_date_time", Display, u"Формат отображения даты и времени (как в PHP)", u"Дата и время вместе",
     u"EFmtDateTime"},
    {u"main_fmt_date", Display, u"Формат отображения даты и времени (как в PHP)", u"Только дата",
     u"EFmtDate"},
    {u"main_fmt_time", Display, u"Формат отображения даты и времени (как в PHP)", u"Только время",
     u"EFmtTime"},
    {u"main_goods_name", Display, u"Товарные блоки", u"Ограничение названия товара (символов)",
     u"SEGoodsName"},
    {u"main_goods_descr", Display, u"Товарные блоки", u"Ограничение описания товара (символов)",
     u"SEGoodsDescr"},
};

// caption labels the picture's cell; table and code are passed to the picture editor, and code
// also names the file Files/<code>.jpg in the shop folder.
struct DefaultPicture
{
    const char16_t *caption;
    const char16_t *table;
    const char16_t *code;
};
const DefaultPicture kPictures[3] = {
    {u"Для товаров", u"store", u"store_default"},
    {u"Для значений параметров", u"param_value", u"param_value_default"},
    {u"Для разделов", u"topic", u"topic_default"},
};

// The side of the square frame each default picture sits in; larger pictures are scaled down to
// fit inside it.
constexpr int kPictureBox = 129;

} // namespace

// kept is held by reference for the section choosers, and pictureEditor may be empty, in which
// case the edit buttons stay disabled. All controls are built once here; their values are loaded
// on each show.
TFOptions::TFOptions(QWidget *parent, platform::KeptWindows &kept, core::PictureEditor pictureEditor)
    : QDialog(parent), m_kept(kept), m_pictureEditor(std::move(pictureEditor))
{
    setObjectName(u"FOptions"_s);
    setWindowTitle(u"Общие настройки магазина"_s);
    build();
}

TFOptions::~TFOptions() = default;

QSqlDatabase TFOptions::database() const
{
    // Loading, saving and both section choosers call this afresh each time, always for the shop
    // held in m_shop.
    return core::openShopDatabase(m_shop);
}

void TFOptions::build()
{
    platform::DialogSkeleton skeleton(this);
    PCOptions = new QTabWidget(this);
    PCOptions->setObjectName(u"PCOptions"_s);
    skeleton.body()->addWidget(PCOptions);

    // plain is created only when a page first needs an ungrouped row, and groups maps a group
    // title to the form inside its box.
    struct PageLayout
    {
        QVBoxLayout *column;
        QFormLayout *plain = nullptr;
        QHash<QString, QFormLayout *> groups;
    };
    // The pages are appended in tab order, so pages[Catalogue] is the second tab's column.
    QList<PageLayout> pages;
    // Each page scrolls: the longest one would otherwise make the window
    // taller than a small screen, with its buttons off the screen.
    for (const QString &title : {u"Основные"_s, u"Каталог"_s, u"Страница товара"_s, u"Отображение"_s}) {
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(page);
        PCOptions->addTab(scroll, title);
        pages.append({column});
    }
    // The first request for a form adds it to the column, so the order in which keys first reach a
    // page sets the order of its blocks. On the catalogue page, for instance, the three group
    // boxes come first, and then the plain form that holds dir_find_page_id.
    const auto formFor = [&pages](Page page, const QString &group) {
        PageLayout &layout = pages[page];
        if (group.isEmpty()) {
            if (!layout.plain) {
                layout.plain = new QFormLayout;
                layout.column->addLayout(layout.plain);
            }
            return layout.plain;
        }
        // The reference points into the hash: a new group inserts a null entry, and the assignment
        // below fills it in.
        QFormLayout *&form = layout.groups[group];
        if (!form) {
            auto *box = new QGroupBox(group);
            form = new QFormLayout(box);
            layout.column->addWidget(box);
        }
        return form;
    };

    QSpinBox *orderNumber = nullptr;
    QCheckBox *orderSetNum = nullptr;
    for (const Place &place : kPlaces) {
        const QString key = QString::fromUtf16(place.key);
        const core::ShopOptionDef *def = core::findShopOption(key);
        QWidget *control = nullptr;
        // The control type depends on the definition's kind, not on the placement table.
        switch (def->kind) {
        case core::OptionKind::Edit:
            // The charset is an editable combo box, so either of the two suggestions or any typed
            // text can be kept.
            if (key == u"attr_admin_charset"_s) {
                auto *box = new QComboBox;
                box->setEditable(true);
                box->addItems({u"Windows-1251"_s, u"KOI8-R"_s});
                control = box;
            } else {
                auto *edit = new QLineEdit;
                // Shop attribute fields are limited to 255 characters; the other text fields have
                // no limit set here.
                if (key.startsWith(u"attr_shop_"_s))
                    edit->setMaxLength(255);
                control = edit;
            }
            break;
        case core::OptionKind::Money:
            control = new QLineEdit;
            break;
        case core::OptionKind::Check:
        case core::OptionKind::Precision:
            control = new QCheckBox(QString::fromUtf16(place.caption));
            break;
        case core::OptionKind::Spin:
        case core::OptionKind::Section: {
            auto *spin = new QSpinBox;
            // When minimum equals maximum, the spin box is not limited and takes the whole int
            // range.
            if (def->minimum != def->maximum)
                spin->setRange(int(def->minimum), int(def->maximum));
            else
                spin->setRange(INT_MIN, INT_MAX);
            control = spin;
            break;
        }
        }
        control->setObjectName(QString::fromUtf16(place.name));
        // This map is the only link that LoadOptions and values have between an option definition
        // and its widget.
        m_controls.insert(key, control);
        QFormLayout *form = formFor(place.page, QString::fromUtf16(place.group));
        // The check box gets no row of its own here; it waits for order_num_value, which places it
        // to the left of the number.
        if (key == u"order_set_num"_s) {
            orderSetNum = qobject_cast<QCheckBox *>(control);
            continue; // shares a row with the number below
        }
        // The row has no label, since the check box carries the caption; the number takes the
        // stretch.
        if (key == u"order_num_value"_s) {
            orderNumber = qobject_cast<QSpinBox *>(control);
            auto *row = new QHBoxLayout;
            row->addWidget(orderSetNum);
            row->addWidget(orderNumber, 1);
            form->addRow(QString(), row);
            continue;
        }
        if (key == u"dir_find_page_id"_s) {
            // The id is kept hidden; the user sees the section's name.
            control->hide();
            // A read-only field shows the chosen section's name, which LoadOptions and
            // BFindPageClick fill in; saving reads m_findPageId rather than the hidden spin box.
            EFindPageName = new QLineEdit;
            EFindPageName->setObjectName(u"EFindPageName"_s);
            EFindPageName->setReadOnly(true);
            BFindPage = new QPushButton(u"Выбрать"_s);
            BFindPage->setObjectName(u"BFindPage"_s);
            connect(BFindPage, &QPushButton::clicked, this,
                    [this] { platform::guarded(this, [this] { BFindPageClick(); }); });
            auto *row = new QHBoxLayout;
            row->addWidget(EFindPageName, 1);
            row->addWidget(BFindPage);
            row->addWidget(control);
            // The long caption gets a row of its own above the name, the button and the hidden id.
            form->addRow(new QLabel(QString::fromUtf16(place.caption)));
            form->addRow(row);
            continue;
        }
        // The root id can be typed into its spin box directly; the "..." button fills it from the
        // section chooser instead.
        if (key == u"index_cat_root"_s) {
            BIndexCatRoot = new QPushButton(u"..."_s);
            BIndexCatRoot->setObjectName(u"BIndexCatRoot"_s);
            BIndexCatRoot->setFixedWidth(32);
            connect(BIndexCatRoot, &QPushButton::clicked, this,
                    [this] { platform::guarded(this, [this] { BIndexCatRootClick(); }); });
            auto *row = new QHBoxLayout;
            row->addWidget(control, 1);
            row->addWidget(BIndexCatRoot);
            form->addRow(QString::fromUtf16(place.caption), row);
            continue;
        }
        // A check box carries its own caption, so it spans the whole row; every other control gets
        // its caption as the row label.
        if (qobject_cast<QCheckBox *>(control))
            form->addRow(control);
        else
            form->addRow(QString::fromUtf16(place.caption), control);
    }
    // These typed pointers are kept for direct use later; qobject_cast gives null if a key's kind
    // would have built a different control.
    EBaseCurr = qobject_cast<QLineEdit *>(m_controls.value(u"main_base_curr"_s));
    CBPrecision = qobject_cast<QCheckBox *>(m_controls.value(u"main_prec"_s));
    EMinSum = qobject_cast<QLineEdit *>(m_controls.value(u"order_min_sum"_s));
    SEIndexCatRoot = qobject_cast<QSpinBox *>(m_controls.value(u"index_cat_root"_s));

    // The default pictures, on the catalogue page.
    auto *icons = new QGroupBox(u"Иконки по умолчанию"_s);
    auto *iconRow = new QHBoxLayout(icons);
    // One cell for each of the three entries in kPictures, in table order.
    for (int i = 0; i < 3; ++i) {
        // Each picture keeps its place, shown or not, so the three line up.
        auto *cellWidget = new QWidget;
        // The cell is 40 pixels wider than the 129-pixel frame, so a caption or button a little
        // wider than the frame still fits.
        cellWidget->setFixedWidth(kPictureBox + 40);
        auto *cell = new QVBoxLayout(cellWidget);
        cell->setContentsMargins(0, 0, 0, 0);
        cell->addWidget(new QLabel(QString::fromUtf16(kPictures[i].caption)));
        auto *frame = new QWidget;
        frame->setFixedSize(kPictureBox, kPictureBox);
        auto *centre = new QVBoxLayout(frame);
        centre->setContentsMargins(0, 0, 0, 0);
        Pictures[i] = new QLabel;
        Pictures[i]->setObjectName(u"IPicture%1"_s.arg(i));
        Pictures[i]->setAlignment(Qt::AlignCenter);
        // The label is centred in a frame of fixed size; LoadPicture sets the label's own size to
        // match the picture.
        centre->addWidget(Pictures[i], 0, Qt::AlignCenter);
        cell->addWidget(frame);
        BPictures[i] = new QPushButton(u"Редактировать"_s);
        BPictures[i]->setObjectName(u"BPicture%1"_s.arg(i));
        connect(BPictures[i], &QPushButton::clicked, this,
                [this, i] { platform::guarded(this, [this, i] { EditPicture(i); }); });
        cell->addWidget(BPictures[i]);
        cell->addStretch(1);
        iconRow->addWidget(cellWidget);
    }
    iconRow->addStretch(1);
    // The picture group is added after all option rows, so it sits at the bottom of the catalogue
    // page.
    pages[Catalogue].column->addWidget(icons);
    // A stretch at the end of each column keeps the rows at the top when the page is taller than
    // its contents.
    for (PageLayout &page : pages)
        page.column->addStretch(1);
    // The pages scroll only downwards: each is as wide as its widest row.
    for (int i = 0; i < PCOptions->count(); ++i) {
        // The static_cast holds because every tab added in the loop above is a QScrollArea.
        auto *scroll = static_cast<QScrollArea *>(PCOptions->widget(i));
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The minimum width is the contents' width hint plus the vertical bar's width, so a bar
        // that appears never covers a column of the contents.
        scroll->setMinimumWidth(scroll->widget()->sizeHint().width() +
                                scroll->verticalScrollBar()->sizeHint().width());
    }

    BSave = skeleton.addButton(u"&Сохранить"_s, platform::ButtonRole::Default, u"BSave"_s);
    BCancel = skeleton.addButton(u"&Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(BSave, &QPushButton::clicked, this,
            [this] { platform::guarded(this, [this] { BSaveClick(); }); });
}

void TFOptions::showPage(int page)
{
    // page is a Page value, 0 to 3, in tab order.
    PCOptions->setCurrentIndex(page);
}

void TFOptions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The values are reread on every show, so edits left unsaved in an earlier opening are
    // dropped; a failure to read is reported through guarded.
    platform::guarded(this, [this] { LoadOptions(); });
}

void TFOptions::LoadPicture(int which)
{
    QLabel *box = Pictures[which];
    // With no shop folder there is no path, and the picture stays hidden.
    const QString file = m_shop.folder.isEmpty() ? QString()
                                                 : m_shop.folder + u"/Files/"_s +
                                                       QString::fromUtf16(kPictures[which].code) + u".jpg"_s;
    QPixmap picture;
    // A missing file or one that cannot be decoded also hides the label, while its cell keeps its
    // width.
    if (file.isEmpty() || !QFileInfo(file).isFile() || !picture.load(file)) {
        box->clear();
        box->hide();
        return;
    }
    // A picture that fits is shown at its own size: 100×60 gives a 100×60 label. A larger one
    // fills the 129 box scaled with its ratio kept, so 258×200 is drawn at 129×100.
    if (picture.width() <= kPictureBox && picture.height() <= kPictureBox) {
        box->setFixedSize(picture.size());
        box->setPixmap(picture);
    } else {
        box->setFixedSize(kPictureBox, kPictureBox);
        box->setPixmap(
            picture.scaled(kPictureBox, kPictureBox, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    box->show();
}

void TFOptions::LoadOptions()
{
    for (int i = 0; i < 3; ++i) {
        LoadPicture(i);
        // The buttons are enabled only when the constructor received a picture editor.
        BPictures[i]->setEnabled(bool(m_pictureEditor));
    }
    const QSqlDatabase db = database();
    const core::ShopOptionValues stored = core::readShopOptions(db);
    for (const core::ShopOptionDef &def : core::shopOptionTable()) {
        // A key the shop lacks shows its default, and saving adds it.
        const QString text = stored.value(def.key, def.defaultText);
        QWidget *control = m_controls.value(def.key);
        switch (def.kind) {
        case core::OptionKind::Edit:
            if (auto *box = qobject_cast<QComboBox *>(control))
                box->setCurrentText(text);
            else
                qobject_cast<QLineEdit *>(control)->setText(text);
            break;
        case core::OptionKind::Check:
            // checkShown, precisionShown, moneyShown and spinShown turn stored text into a control
            // state; values converts back with the matching Stored functions.
            qobject_cast<QCheckBox *>(control)->setChecked(core::checkShown(text));
            break;
        case core::OptionKind::Precision:
            qobject_cast<QCheckBox *>(control)->setChecked(core::precisionShown(text));
            break;
        case core::OptionKind::Money:
            qobject_cast<QLineEdit *>(control)->setText(core::moneyShown(text));
            break;
        case core::OptionKind::Spin:
            qobject_cast<QSpinBox *>(control)->setValue(int(core::spinShown(def, text)));
            break;
        case core::OptionKind::Section: {
            bool ok = false;
            // The section id is read as a 64-bit number, and text that does not parse falls back
            // to the definition's default.
            m_findPageId = text.trimmed().toLongLong(&ok);
            if (!ok)
                m_findPageId = def.defaultText.toLongLong();
            auto *spin = qobject_cast<QSpinBox *>(control);
            // The spin box gets the id clamped to int, so 5000000000 shows 2147483647, while
            // m_findPageId keeps the full value for saving.
            spin->setValue(int(qBound(qint64(INT_MIN), m_findPageId, qint64(INT_MAX))));
            break;
        }
        }
    }
    // The name is looked up in the database; an id with no section shows "Раздел не выбран!".
    EFindPageName->setText(core::findSectionName(db, m_findPageId).value_or(u"Раздел не выбран!"_s));
}

core::ShopOptionValues TFOptions::values() const
{
    // Each key in the option table gets an entry, built from its control in the same kind-by-kind
    // way LoadOptions used.
    core::ShopOptionValues result;
    for (const core::ShopOptionDef &def : core::shopOptionTable()) {
        QWidget *control = m_controls.value(def.key);
        QString text;
        switch (def.kind) {
        case core::OptionKind::Edit:
            if (auto *box = qobject_cast<QComboBox *>(control))
                text = box->currentText();
            else
                text = qobject_cast<QLineEdit *>(control)->text();
            break;
        case core::OptionKind::Check:
            text = core::checkStored(qobject_cast<QCheckBox *>(control)->isChecked());
            break;
        case core::OptionKind::Precision:
            text = core::precisionStored(qobject_cast<QCheckBox *>(control)->isChecked());
            break;
        case core::OptionKind::Money:
            // A text that is no sum stays as typed: the check refuses it.
            text = qobject_cast<QLineEdit *>(control)->text();
            // moneyStored gives no value for text that is not a sum; the raw text is then kept, so
            // validation names it instead of it being silently changed.
            text = core::moneyStored(text).value_or(text);
            break;
        case core::OptionKind::Spin:
            text = QString::number(qobject_cast<QSpinBox *>(control)->value());
            break;
        case core::OptionKind::Section:
            // The hidden spin box is not read here; the id comes from the last load or choice.
            text = QString::number(m_findPageId);
            break;
        }
        result.insert(def.key, text);
    }
    return result;
}

void TFOptions::BSaveClick()
{
    const core::ShopOptionValues edited = values();
    // An empty text means all values passed; anything else is the message to show.
    const QString invalid = core::validateShopOptions(edited);
    if (!invalid.isEmpty()) {
        platform::Messages::error(this, invalid);
        // On a refused value the dialog returns to the main page with the minimum sum selected,
        // and nothing is written.
        PCOptions->setCurrentWidget(PCOptions->widget(Main));
        EMinSum->setFocus();
        EMinSum->selectAll();
        return;
    }
    core::writeShopOptions(database(), edited);
    // m_shop's base currency name follows the saved value.
    m_shop.baseCurrencyName = edited.value(u"main_base_curr"_s);
    accept();
}

void TFOptions::BFindPageClick()
{
    // The chooser is looked up through the kept windows and returns no section when the choice is
    // cancelled; nothing changes then.
    const auto section = core::TFTopicSelect::kept(m_kept)->choose(database());
    if (!section)
        return;
    m_findPageId = section->id;
    // The hidden spin box is kept in step, and the name shown is read back from the database, not
    // taken from the choice.
    qobject_cast<QSpinBox *>(m_controls.value(u"dir_find_page_id"_s))->setValue(section->id);
    EFindPageName->setText(core::findSectionName(database(), m_findPageId).value_or(u"Раздел не выбран!"_s));
}

void TFOptions::BIndexCatRootClick()
{
    // Only the spin box changes here; the root id reaches the database when Save is pressed.
    if (const auto section = core::TFTopicSelect::kept(m_kept)->choose(database()))
        SEIndexCatRoot->setValue(section->id);
}

void TFOptions::EditPicture(int which)
{
    if (!m_pictureEditor)
        return;
    // The picture maker writes the file itself: the new picture stays even
    // when the options are cancelled afterwards.
    if (m_pictureEditor(this, QString::fromUtf16(kPictures[which].table), 0,
                        QString::fromUtf16(kPictures[which].code)))
        LoadPicture(which);
}

} // namespace core
