// The main window's actions and where they stand, as data. An action works
// once the piece of the program that owns its window binds it through
// core::MainWindowBinder (vendbase/BindMainWindow.cpp calls them all).
#include "core/shell/ui/MainActions.h"

#include <QStyle>

namespace core {

namespace {

using P = QStyle::StandardPixmap;
// These short names for the modifiers let an entry read CTRL | Qt::Key_F1; combined with a key, a
// modifier yields a key combination.
constexpr auto CTRL = Qt::CTRL;
// Shortcuts share keys and differ by their modifiers: F2 sends data, Shift+F2 updates the price
// list, Ctrl+F2 opens the connection settings, and Shift+Ctrl+F2 opens the log.
constexpr auto SHIFT = Qt::SHIFT;

// The catalogue's own actions (section tree, goods grid) stand in the hub's
// menus too; the catalogue binds them.
constexpr MainActionDef kActions[] = {
    // "Магазин"
    {.name = u"ReestrShops", .caption = u"Реестр магазинов", .shortcut = CTRL | Qt::Key_F1,
     .picture = P::SP_DirOpenIcon},
    {.name = u"AConnectParam", .caption = u"Параметры подключения", .shortcut = CTRL | Qt::Key_F2,
     .picture = P::SP_DriveNetIcon},
    {.name = u"AServerSetup", .caption = u"Установки магазина на сервере", .picture = P::SP_ComputerIcon},
    {.name = u"ALogView", .caption = u"Журнал", .shortcut = SHIFT | CTRL | Qt::Key_F2,
     .picture = P::SP_FileDialogContentsView},
    {.name = u"DataTransfer", .caption = u"Отправка данных", .shortcut = Qt::Key_F2, .picture = P::SP_ArrowUp},
    {.name = u"APriceUpdate", .caption = u"Обновить прайс-лист с сервера", .shortcut = SHIFT | Qt::Key_F2,
     .picture = P::SP_BrowserReload},
    {.name = u"AGoodsImport", .caption = u"Импорт в формате KX5", .shortcut = Qt::Key_F8,
     .picture = P::SP_ArrowDown},
    {.name = u"AGoodsExport", .caption = u"Экспорт в формате KX5", .shortcut = CTRL | Qt::Key_F8,
     .picture = P::SP_ArrowUp},
    {.name = u"AGoodsExportKX6", .caption = u"Экспорт в формате KX6"},
    {.name = u"AImport", .caption = u"Импорт/обновление в формате TXT", .shortcut = Qt::Key_F7,
     .picture = P::SP_ArrowLeft},
    {.name = u"AExport", .caption = u"Экспорт в формате TXT", .shortcut = CTRL | Qt::Key_F7,
     .picture = P::SP_ArrowRight},
    {.name = u"CloseShop", .caption = u"Выход", .shortcut = Qt::Key_F12, .picture = P::SP_DialogCloseButton},

    // "Разделы" (the section tree's actions)
    {.name = u"AddTopic", .caption = u"Добавить раздел", .picture = P::SP_FileDialogNewFolder},
    {.name = u"AddSubTopic", .caption = u"Добавить подраздел", .picture = P::SP_FileDialogToParent},
    {.name = u"EditTopic", .caption = u"Редактировать раздел", .picture = P::SP_FileDialogDetailedView},
    {.name = u"DelTopic", .caption = u"Удалить", .hint = u"Удалить раздел", .picture = P::SP_TrashIcon},
    {.name = u"UpTopic", .caption = u"Переместить вверх", .hint = u"Переместить раздел вверх",
     .picture = P::SP_ArrowUp},
    {.name = u"DownTopic", .caption = u"Переместить вниз", .hint = u"Переместить раздел вниз",
     .picture = P::SP_ArrowDown},

    // "Товары"
    {.name = u"ANewGoods", .caption = u"Новинки", .shortcut = SHIFT | Qt::Key_F5,
     .picture = P::SP_FileDialogStart},
    {.name = u"AHitsGoods", .caption = u"Хиты продаж", .shortcut = SHIFT | Qt::Key_F6},
    {.name = u"AAdvert", .caption = u"Менеджер рекламных групп", .shortcut = SHIFT | Qt::Key_F7},
    {.name = u"SetAdvertToGoods", .caption = u"Назначить рекламную группу для группы товаров",
     .shortcut = SHIFT | CTRL | Qt::Key_F7},
    {.name = u"AGiftGoods", .caption = u"Подарки", .shortcut = SHIFT | Qt::Key_F8},
    {.name = u"AAutoCalc", .caption = u"Автовычисления", .shortcut = CTRL | Qt::Key_F3,
     .picture = P::SP_BrowserReload},
    {.name = u"AConf", .caption = u"Конфигуратор товаров", .picture = P::SP_DirLinkIcon},
    {.name = u"AGoodsVoice", .caption = u"Отзывы и голосования по товарам", .shortcut = CTRL | Qt::Key_F11,
     .picture = P::SP_MessageBoxQuestion},
    {.name = u"InfoManager", .caption = u"Менеджер характеристик", .shortcut = Qt::Key_F4,
     .picture = P::SP_FileDialogListView},
    {.name = u"SetInfoToGoods", .caption = u"Назначить характеристику группе товаров",
     .shortcut = CTRL | Qt::Key_F4},
    {.name = u"ParamManager", .caption = u"Менеджер параметров", .shortcut = Qt::Key_F5,
     .picture = P::SP_FileDialogDetailedView},
    {.name = u"SetParamToGoods", .caption = u"Назначить параметр группе товаров", .shortcut = CTRL | Qt::Key_F5},
    {.name = u"DiscountManager", .caption = u"Менеджер скидок", .shortcut = Qt::Key_F6,
     .picture = P::SP_FileDialogInfoView},
    {.name = u"SetDiscountToGoods", .caption = u"Назначить скидку группе товаров", .shortcut = CTRL | Qt::Key_F6},
    {.name = u"ACategory", .caption = u"Менеджер категорий скидок для покупателей"},
    // the goods grid's actions
    {.name = u"AddGoods", .caption = u"Добавить"},
    {.name = u"EditGoods", .caption = u"Редактировать"},
    {.name = u"DelGoods", .caption = u"Удалить"},
    {.name = u"CopyGoods", .caption = u"Копировать"},
    {.name = u"CutGoods", .caption = u"Вырезать"},
    {.name = u"PasteGoods", .caption = u"Вставить"},
    {.name = u"DoubGoods", .caption = u"Дублировать"},
    {.name = u"UpGoods", .caption = u"Переместить вверх"},
    {.name = u"DownGoods", .caption = u"Переместить вниз"},
    {.name = u"ASortAZ", .caption = u"Отсортировать по возрастанию", .pictureFile = u"SortAZ.png"},
    {.name = u"ASortZA", .caption = u"Отсортировать по убыванию", .pictureFile = u"SortZA.png"},
    {.name = u"ASort01", .caption = u"Отсортировать по возрастанию"},
    {.name = u"ASort10", .caption = u"Отсортировать по убыванию"},
    {.name = u"AFormDesignGoods", .caption = u"Видимость столбцов", .picture = P::SP_FileDialogListView},

    // "Настройки"
    {.name = u"AProvider", .caption = u"Поставщики товаров"},
    {.name = u"AManager", .caption = u"Менеджеры магазина"},
    {.name = u"ACurrency", .caption = u"Валюты для задания цен", .shortcut = SHIFT | CTRL | Qt::Key_F9,
     .picture = P::SP_DialogApplyButton},
    {.name = u"AFilters", .caption = u"Фильтры"},
    {.name = u"ADiscountOrder", .caption = u"Общие скидки"},
    {.name = u"APayment", .caption = u"Способы оплаты"},
    {.name = u"ADelivery", .caption = u"Варианты доставки"},
    {.name = u"ACondition", .caption = u"Дополнительные услуги"},
    {.name = u"ATextBlock", .caption = u"Текстовые блоки"},
    {.name = u"AOptions", .caption = u"Общие настройки магазина", .shortcut = Qt::Key_F9,
     .picture = P::SP_FileDialogInfoView},
    {.name = u"ATemplateEditor", .caption = u"Редактор шаблонов магазина"},
    {.name = u"APlaceCode", .caption = u"Наборы дизайн-макетов и мест размещения данных"},

    // "Заказы и покупатели"
    {.name = u"AArchiveOrders", .caption = u"Картотека заказов", .shortcut = Qt::Key_F10,
     .picture = P::SP_DirClosedIcon},
    {.name = u"AClient", .caption = u"Каталог покупателей", .shortcut = CTRL | Qt::Key_F10},
    {.name = u"AClientField", .caption = u"Поля регистрации покупателей"},
    {.name = u"AClientRules", .caption = u"Правила автоназначения скидок и их категорий"},

    // "Дополнительно"
    {.name = u"ANews", .caption = u"Новостные блоки и рассылки"},
    {.name = u"AVoting", .caption = u"Опросы и голосования"},
    {.name = u"AMessenger", .caption = u"Диспетчер обратной связи"},
    {.name = u"AParnter", .caption = u"Партнерская программа", .shortcut = Qt::Key_F11},

    // "Утилиты"
    {.name = u"ACalc", .caption = u"Калькулятор", .shortcut = Qt::Key_F3},
    {.name = u"APriceList", .caption = u"Формирователь прайс-листа в Excel", .shortcut = CTRL | Qt::Key_F9,
     .picture = P::SP_FileIcon},
    {.name = u"AEditPriceTempl", .caption = u"Открыть папку с макетами прайс-листов"},
    {.name = u"AIconMaker", .caption = u"Переформатирование иконок"},
    {.name = u"AUnionImg", .caption = u"Собрать исходные изображения вместе"},
    {.name = u"ADescrMaker", .caption = u"Автоформирователь расширенного описания"},
    {.name = u"FlushBuf", .caption = u"Сброс буфера базы данных", .shortcut = CTRL | Qt::Key_S,
     .picture = P::SP_DialogSaveButton},
    {.name = u"AOptimizeDataRun", .caption = u"Оптимизация данных"},
    {.name = u"ARepeatTables", .caption = u"Проверка целостности таблиц данных",
     .hint = u"Проверка целостности данных"},
    {.name = u"ADBMakeBackup", .caption = u"Резервное копирование базы данных"},
    {.name = u"ADBRestore", .caption = u"Восстановление базы данных"},
    {.name = u"ATerminal", .caption = u"Терминал базы данных"},
    {.name = u"AServerDBMakeBackup", .caption = u"Резервное копирование базы данных"},
    {.name = u"AServerDBRestore", .caption = u"Восстановление базы данных"},

    // "Справка"
    {.name = u"AAbout", .caption = u"О программе"},
    {.name = u"AHomeSite", .caption = u"Сайт компании Korvex"},
    {.name = u"AReminder", .caption = u"Напоминание о резервном копировании"},
    {.name = u"AVersionCheck", .caption = u"Информация о новых версиях программы"},
    {.name = u"ALicense", .caption = u"Лицензионное соглашение"},
    {.name = u"AHelp", .caption = u"Руководство пользователя", .shortcut = Qt::Key_F1},
    {.name = u"ASupport", .caption = u"Тех. поддержка"},
};

using I = PlaceItem;
// A names an action by its kActions name. Every name used in these lists, in A or in D, has an
// entry there, so findMainAction finds each one.
constexpr I A(QStringView name) { return {I::Action, name}; }
// M carries a title shown to the user rather than an action name; the items after it, up to the
// matching kEnd, belong to it.
constexpr I M(QStringView title) { return {I::Menu, title}; }
// D also takes an action name, not a title. In every dropdown here that same action is the group's
// first item, as in D(u"APriceList") followed by A(u"APriceList").
constexpr I D(QStringView name) { return {I::DropDown, name}; }
// The separator and the end marker carry only their kind and no name; kEnd closes the innermost
// open M or D group.
constexpr I kSep{I::Separator};
constexpr I kEnd{I::End};

// The menu bar has eight top-level menus, from Магазин to Справка. Groups nest, so closing goes by
// count. Under Товары, Особые holds Рекламные группы, whose kEnd comes before kSep and AGiftGoods;
// the next kEnd closes Особые. The kEnd after ASort10 closes Сортировка, and the one after it
// closes Товары. Утилиты holds four submenus and ends after the kEnd of Серверная база данных. An
// action may stand in several places: AConnectParam appears here, in the main toolbar's dropdown
// and in kServerMenu. AFormDesignGoods is the one kActions entry not placed here.
constexpr PlaceItem kMenuBar[] = {
    M(u"Магазин"), A(u"ReestrShops"), kSep,
        M(u"Сервер"), A(u"AConnectParam"), A(u"AServerSetup"), kSep, A(u"ALogView"), kEnd,
        A(u"DataTransfer"), A(u"APriceUpdate"), kSep,
        A(u"AGoodsImport"), A(u"AGoodsExport"), A(u"AGoodsExportKX6"), kSep,
        A(u"AImport"), A(u"AExport"), kSep, A(u"CloseShop"), kEnd,
    M(u"Разделы"), A(u"AddTopic"), A(u"AddSubTopic"), A(u"EditTopic"), A(u"DelTopic"), kSep,
        A(u"UpTopic"), A(u"DownTopic"), kEnd,
    M(u"Товары"),
        M(u"Особые"), A(u"ANewGoods"), A(u"AHitsGoods"),
            M(u"Рекламные группы"), A(u"AAdvert"), A(u"SetAdvertToGoods"), kEnd,
            kSep, A(u"AGiftGoods"), kEnd,
        A(u"AAutoCalc"), A(u"AConf"), A(u"AGoodsVoice"), kSep,
        M(u"Характеристики"), A(u"InfoManager"), A(u"SetInfoToGoods"), kEnd,
        M(u"Параметры"), A(u"ParamManager"), A(u"SetParamToGoods"), kEnd,
        M(u"Скидки"), A(u"DiscountManager"), A(u"SetDiscountToGoods"), A(u"ACategory"), kEnd, kSep,
        A(u"AddGoods"), A(u"EditGoods"), A(u"DelGoods"), kSep,
        A(u"CopyGoods"), A(u"CutGoods"), A(u"PasteGoods"), A(u"DoubGoods"), kSep,
        M(u"Сортировка"), A(u"UpGoods"), A(u"DownGoods"), kSep,
            A(u"ASortAZ"), A(u"ASortZA"), A(u"ASort01"), A(u"ASort10"), kEnd,
        kEnd,
    M(u"Настройки"), A(u"AProvider"), A(u"AManager"), A(u"ACurrency"), kSep,
        A(u"AFilters"), A(u"ADiscountOrder"), A(u"APayment"), A(u"ADelivery"), A(u"ACondition"), kSep,
        A(u"ATextBlock"), A(u"AOptions"), kSep,
        M(u"Профессиональные настройки"), A(u"ATemplateEditor"), A(u"APlaceCode"), kEnd, kEnd,
    M(u"Заказы и покупатели"), A(u"AArchiveOrders"), kSep, A(u"AClient"), A(u"AClientField"),
        A(u"AClientRules"), kEnd,
    M(u"Дополнительно"), A(u"ANews"), A(u"AVoting"), kSep, A(u"AMessenger"), kSep, A(u"AParnter"), kEnd,
    M(u"Утилиты"), A(u"ACalc"), kSep,
        M(u"Прайс-лист в Excel"), A(u"APriceList"), A(u"AEditPriceTempl"), kEnd,
        M(u"Автоформирователь изображений"), A(u"AIconMaker"), A(u"AUnionImg"), kEnd,
        A(u"ADescrMaker"), kSep,
        M(u"Локальная база данных"), A(u"FlushBuf"), kSep, A(u"AOptimizeDataRun"), A(u"ARepeatTables"), kSep,
            A(u"ADBMakeBackup"), A(u"ADBRestore"), kEnd,
        M(u"Серверная база данных"), A(u"ATerminal"), kSep, A(u"AServerDBMakeBackup"), A(u"AServerDBRestore"),
            kEnd,
        kEnd,
    M(u"Справка"), A(u"AAbout"), A(u"AHomeSite"), A(u"AReminder"), A(u"AVersionCheck"), kSep,
        A(u"ALicense"), kSep, A(u"AHelp"), A(u"ASupport"), kEnd,
};

// The main toolbar holds plain buttons, then three dropdown groups (server, special goods,
// orders), with kSep between clusters. AConnectParam, ANewGoods and AArchiveOrders each head their
// own dropdown and stand again inside it; ALogView is reached only through the first dropdown.
constexpr PlaceItem kMainToolBar[] = {
    A(u"ReestrShops"), A(u"FlushBuf"), A(u"DataTransfer"),
    D(u"AConnectParam"), A(u"AConnectParam"), A(u"AServerSetup"), kSep, A(u"ALogView"), kEnd,
    kSep,
    D(u"ANewGoods"), A(u"ANewGoods"), A(u"AHitsGoods"), A(u"AAdvert"), kSep, A(u"AGiftGoods"), kEnd,
    kSep,
    A(u"InfoManager"), A(u"ParamManager"), A(u"DiscountManager"),
    kSep,
    A(u"AOptions"),
    kSep,
    D(u"AArchiveOrders"), A(u"AArchiveOrders"), kSep, A(u"AClient"), A(u"AClientRules"), kEnd,
};

// The goods toolbar holds one dropdown for the price list, then currency, the two alphabetical
// sorts and column visibility. AFormDesignGoods stands only here and in kGoodsMenu.
constexpr PlaceItem kGoodsToolBar[] = {
    A(u"AAutoCalc"), A(u"AConf"), A(u"AGoodsVoice"), A(u"AImport"), A(u"AExport"),
    D(u"APriceList"), A(u"APriceList"), A(u"AEditPriceTempl"), kEnd,
    A(u"ACurrency"), kSep, A(u"ASortAZ"), A(u"ASortZA"), kSep, A(u"AFormDesignGoods"),
};

// The topic toolbar repeats the sequence of kTopicMenu, then a separator and KX5 import and
// export; it has no groups.
constexpr PlaceItem kTopicToolBar[] = {
    A(u"AddTopic"), A(u"AddSubTopic"), A(u"EditTopic"), A(u"DelTopic"), kSep, A(u"UpTopic"), A(u"DownTopic"),
    kSep, A(u"AGoodsImport"), A(u"AGoodsExport"),
};

// The server menu holds two actions with the log first, the reverse of their order in the Сервер
// submenu of the menu bar.
constexpr PlaceItem kServerMenu[] = {A(u"ALogView"), A(u"AConnectParam")};

// The section tree menu holds the same actions as the menu bar's Разделы, in the same order and
// with the same separator, and no groups.
constexpr PlaceItem kTopicMenu[] = {
    A(u"AddTopic"), A(u"AddSubTopic"), A(u"EditTopic"), A(u"DelTopic"), kSep, A(u"UpTopic"), A(u"DownTopic"),
};

// The goods grid menu is flat. It gathers the grid's edit and clipboard actions, the four
// assign-to-group actions, auto-calculation, the moves and the alphabetical sorts. The moves are
// listed down before up, unlike the Сортировка submenu.
constexpr PlaceItem kGoodsMenu[] = {
    A(u"AddGoods"), A(u"EditGoods"), A(u"DelGoods"), kSep,
    A(u"CopyGoods"), A(u"CutGoods"), A(u"PasteGoods"), A(u"DoubGoods"), kSep,
    A(u"SetInfoToGoods"), A(u"SetParamToGoods"), A(u"SetDiscountToGoods"), A(u"SetAdvertToGoods"), kSep,
    A(u"AAutoCalc"), kSep, A(u"DownGoods"), A(u"UpGoods"), kSep, A(u"ASortAZ"), A(u"ASortZA"), kSep,
    A(u"AFormDesignGoods"),
};

} // namespace

// The span views a constexpr array with static storage, so it stays valid for the whole run; its
// order is that of the table, grouped by menu.
std::span<const MainActionDef> mainActions()
{
    return kActions;
}

// A linear scan with exact, case-sensitive comparison. Each name in the table is distinct, so the
// first match is the only one. An unknown name, or a caption passed instead of a name, gives
// nullptr.
const MainActionDef *findMainAction(QStringView name)
{
    for (const MainActionDef &action : kActions)
        if (action.name == name)
            return &action;
    return nullptr;
}

// Maps each of the seven places to its list; like mainActions, these spans point at static arrays.
std::span<const PlaceItem> mainPlace(MainPlace place)
{
    switch (place) {
    // Of the seven lists, only the menu bar nests groups inside groups.
    case MainPlace::MenuBar: return kMenuBar;
    case MainPlace::MainToolBar: return kMainToolBar;
    case MainPlace::GoodsToolBar: return kGoodsToolBar;
    case MainPlace::TopicToolBar: return kTopicToolBar;
    case MainPlace::ServerMenu: return kServerMenu;
    case MainPlace::TopicMenu: return kTopicMenu;
    case MainPlace::GoodsMenu: return kGoodsMenu;
    }
    // Reached only for a value outside the seven cases, which then gets an empty list.
    return {};
}

} // namespace core
