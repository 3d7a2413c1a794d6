// The main window's actions and where they stand, as data. To enable an action
// whose window now exists, replace its `waitsFor` with a handler here, or bind
// it at start-up (MainActionHub::bind) when its window lives in a later folder.
#include "core/shell/ui/MainActionHandlers.h"
#include "core/shell/ui/MainActions.h"

#include <QStyle>

namespace core {

namespace {

using P = QStyle::StandardPixmap;
constexpr auto CTRL = Qt::CTRL;
constexpr auto SHIFT = Qt::SHIFT;

// The catalogue's own actions (section tree, goods grid) stand in the hub's
// menus too; the catalogue gives them their handlers.
constexpr QStringView kSectionTree = u"TVTopic (section tree actions)";
constexpr QStringView kGoodsGrid = u"DBGoods (goods grid actions)";

constexpr MainActionDef kActions[] = {
    // "Магазин"
    {.name = u"ReestrShops", .caption = u"Реестр магазинов", .shortcut = CTRL | Qt::Key_F1,
     .picture = P::SP_DirOpenIcon, .handler = hub::ReestrShopsExecute},
    {.name = u"AConnectParam", .caption = u"Параметры подключения", .shortcut = CTRL | Qt::Key_F2,
     .picture = P::SP_DriveNetIcon, .handler = hub::AConnectParamExecute},
    {.name = u"AServerSetup", .caption = u"Установки магазина на сервере", .picture = P::SP_ComputerIcon,
     .waitsFor = u"TFServerSetup"},
    {.name = u"ALogView", .caption = u"Журнал", .shortcut = SHIFT | CTRL | Qt::Key_F2,
     .picture = P::SP_FileDialogContentsView, .handler = hub::ALogViewExecute},
    {.name = u"DataTransfer", .caption = u"Отправка данных", .shortcut = Qt::Key_F2, .picture = P::SP_ArrowUp,
     .waitsFor = u"TFDataTransfer"},
    {.name = u"APriceUpdate", .caption = u"Обновить прайс-лист с сервера", .shortcut = SHIFT | Qt::Key_F2,
     .picture = P::SP_BrowserReload, .waitsFor = u"TFPriceUpdate"},
    {.name = u"AGoodsImport", .caption = u"Импорт в формате KX5", .shortcut = Qt::Key_F8,
     .picture = P::SP_ArrowDown, .waitsFor = u"KX5 import"},
    {.name = u"AGoodsExport", .caption = u"Экспорт в формате KX5", .shortcut = CTRL | Qt::Key_F8,
     .picture = P::SP_ArrowUp, .waitsFor = u"KX5 export"},
    {.name = u"AGoodsExportKX6", .caption = u"Экспорт в формате KX6", .waitsFor = u"KX6 export"},
    {.name = u"AImport", .caption = u"Импорт/обновление в формате TXT", .shortcut = Qt::Key_F7,
     .picture = P::SP_ArrowLeft, .waitsFor = u"TFImport"},
    {.name = u"AExport", .caption = u"Экспорт в формате TXT", .shortcut = CTRL | Qt::Key_F7,
     .picture = P::SP_ArrowRight, .waitsFor = u"TFExportCSV"},
    {.name = u"CloseShop", .caption = u"Выход", .shortcut = Qt::Key_F12, .picture = P::SP_DialogCloseButton,
     .handler = hub::CloseShopExecute},

    // "Разделы" (the section tree's actions)
    {.name = u"AddTopic", .caption = u"Добавить раздел", .picture = P::SP_FileDialogNewFolder,
     .waitsFor = kSectionTree},
    {.name = u"AddSubTopic", .caption = u"Добавить подраздел", .picture = P::SP_FileDialogToParent,
     .waitsFor = kSectionTree},
    {.name = u"EditTopic", .caption = u"Редактировать раздел", .picture = P::SP_FileDialogDetailedView,
     .waitsFor = kSectionTree},
    {.name = u"DelTopic", .caption = u"Удалить", .hint = u"Удалить раздел", .picture = P::SP_TrashIcon,
     .waitsFor = kSectionTree},
    {.name = u"UpTopic", .caption = u"Переместить вверх", .hint = u"Переместить раздел вверх",
     .picture = P::SP_ArrowUp, .waitsFor = kSectionTree},
    {.name = u"DownTopic", .caption = u"Переместить вниз", .hint = u"Переместить раздел вниз",
     .picture = P::SP_ArrowDown, .waitsFor = kSectionTree},

    // "Товары"
    {.name = u"ANewGoods", .caption = u"Новинки", .shortcut = SHIFT | Qt::Key_F5,
     .picture = P::SP_FileDialogStart, .waitsFor = u"TFNewGoods"},
    {.name = u"AHitsGoods", .caption = u"Хиты продаж", .shortcut = SHIFT | Qt::Key_F6, .waitsFor = u"TFHitsGoods"},
    {.name = u"AAdvert", .caption = u"Менеджер рекламных групп", .shortcut = SHIFT | Qt::Key_F7,
     .waitsFor = u"TFAdvert"},
    {.name = u"SetAdvertToGoods", .caption = u"Назначить рекламную группу для группы товаров",
     .shortcut = SHIFT | CTRL | Qt::Key_F7, .waitsFor = u"TFAddAdvert"},
    {.name = u"AGiftGoods", .caption = u"Подарки", .shortcut = SHIFT | Qt::Key_F8, .waitsFor = u"TFGiftGoods"},
    {.name = u"AAutoCalc", .caption = u"Автовычисления", .shortcut = CTRL | Qt::Key_F3,
     .picture = P::SP_BrowserReload, .waitsFor = u"TFAutoCalc"},
    {.name = u"AConf", .caption = u"Конфигуратор товаров", .picture = P::SP_DirLinkIcon, .waitsFor = u"TFConf"},
    {.name = u"AGoodsVoice", .caption = u"Отзывы и голосования по товарам", .shortcut = CTRL | Qt::Key_F11,
     .picture = P::SP_MessageBoxQuestion, .waitsFor = u"TFGoodsVoice"},
    {.name = u"InfoManager", .caption = u"Менеджер характеристик", .shortcut = Qt::Key_F4,
     .picture = P::SP_FileDialogListView, .waitsFor = u"TFInfoManager"},
    {.name = u"SetInfoToGoods", .caption = u"Назначить характеристику группе товаров",
     .shortcut = CTRL | Qt::Key_F4, .waitsFor = u"TFSetInfo"},
    {.name = u"ParamManager", .caption = u"Менеджер параметров", .shortcut = Qt::Key_F5,
     .picture = P::SP_FileDialogDetailedView, .waitsFor = u"TFParamManager"},
    {.name = u"SetParamToGoods", .caption = u"Назначить параметр группе товаров", .shortcut = CTRL | Qt::Key_F5,
     .waitsFor = u"TFSetParam"},
    {.name = u"DiscountManager", .caption = u"Менеджер скидок", .shortcut = Qt::Key_F6,
     .picture = P::SP_FileDialogInfoView, .waitsFor = u"TFDiscManager"},
    {.name = u"SetDiscountToGoods", .caption = u"Назначить скидку группе товаров", .shortcut = CTRL | Qt::Key_F6,
     .waitsFor = u"TFSetDiscount"},
    {.name = u"ACategory", .caption = u"Менеджер категорий скидок для покупателей", .waitsFor = u"TFCategory"},
    // the goods grid's actions
    {.name = u"AddGoods", .caption = u"Добавить", .waitsFor = kGoodsGrid},
    {.name = u"EditGoods", .caption = u"Редактировать", .waitsFor = kGoodsGrid},
    {.name = u"DelGoods", .caption = u"Удалить", .waitsFor = kGoodsGrid},
    {.name = u"CopyGoods", .caption = u"Копировать", .waitsFor = kGoodsGrid},
    {.name = u"CutGoods", .caption = u"Вырезать", .waitsFor = kGoodsGrid},
    {.name = u"PasteGoods", .caption = u"Вставить", .waitsFor = kGoodsGrid},
    {.name = u"DoubGoods", .caption = u"Дублировать", .waitsFor = kGoodsGrid},
    {.name = u"UpGoods", .caption = u"Переместить вверх", .waitsFor = kGoodsGrid},
    {.name = u"DownGoods", .caption = u"Переместить вниз", .waitsFor = kGoodsGrid},
    {.name = u"ASortAZ", .caption = u"Отсортировать по возрастанию", .waitsFor = kGoodsGrid},
    {.name = u"ASortZA", .caption = u"Отсортировать по убыванию", .waitsFor = kGoodsGrid},
    {.name = u"ASort01", .caption = u"Отсортировать по возрастанию", .waitsFor = kGoodsGrid},
    {.name = u"ASort10", .caption = u"Отсортировать по убыванию", .waitsFor = kGoodsGrid},
    {.name = u"AFormDesignGoods", .caption = u"Видимость столбцов", .picture = P::SP_FileDialogListView,
     .handler = hub::AFormDesignGoodsExecute},

    // "Настройки"
    {.name = u"AProvider", .caption = u"Поставщики товаров", .waitsFor = u"TFProvider"},
    {.name = u"AManager", .caption = u"Менеджеры магазина", .waitsFor = u"TFManager"},
    {.name = u"ACurrency", .caption = u"Валюты для задания цен", .shortcut = SHIFT | CTRL | Qt::Key_F9,
     .picture = P::SP_DialogApplyButton, .waitsFor = u"TFCurrency"},
    {.name = u"AFilters", .caption = u"Фильтры", .waitsFor = u"TFFilters"},
    {.name = u"ADiscountOrder", .caption = u"Общие скидки", .waitsFor = u"TFDiscountOrder"},
    {.name = u"APayment", .caption = u"Способы оплаты", .waitsFor = u"TFPayment"},
    {.name = u"ADelivery", .caption = u"Варианты доставки", .waitsFor = u"TFDelivery"},
    {.name = u"ACondition", .caption = u"Дополнительные услуги", .waitsFor = u"TFCondition"},
    {.name = u"ATextBlock", .caption = u"Текстовые блоки", .waitsFor = u"TFTextBlock"},
    {.name = u"AOptions", .caption = u"Общие настройки магазина", .shortcut = Qt::Key_F9,
     .picture = P::SP_FileDialogInfoView, .waitsFor = u"TFOptions"},
    {.name = u"ATemplateEditor", .caption = u"Редактор шаблонов магазина", .waitsFor = u"TFTemplateEditor"},
    {.name = u"APlaceCode", .caption = u"Наборы дизайн-макетов и мест размещения данных",
     .waitsFor = u"TFPlaceCode"},

    // "Заказы и покупатели"
    {.name = u"AArchiveOrders", .caption = u"Картотека заказов", .shortcut = Qt::Key_F10,
     .picture = P::SP_DirClosedIcon, .waitsFor = u"TFArchiveOrders"},
    {.name = u"AClient", .caption = u"Каталог покупателей", .shortcut = CTRL | Qt::Key_F10,
     .waitsFor = u"TFClient"},
    {.name = u"AClientField", .caption = u"Поля регистрации покупателей", .waitsFor = u"TFClientField"},
    {.name = u"AClientRules", .caption = u"Правила автоназначения скидок и их категорий",
     .waitsFor = u"TFClientRules"},

    // "Дополнительно"
    {.name = u"ANews", .caption = u"Новостные блоки и рассылки", .waitsFor = u"TFNews"},
    {.name = u"AVoting", .caption = u"Опросы и голосования", .waitsFor = u"TFVoting"},
    {.name = u"AMessenger", .caption = u"Диспетчер обратной связи", .waitsFor = u"TFMessenger"},
    {.name = u"AParnter", .caption = u"Партнерская программа", .shortcut = Qt::Key_F11, .waitsFor = u"TFPartner"},

    // "Утилиты"
    {.name = u"ACalc", .caption = u"Калькулятор", .shortcut = Qt::Key_F3, .handler = hub::ACalcExecute},
    {.name = u"APriceList", .caption = u"Формирователь прайс-листа в Excel", .shortcut = CTRL | Qt::Key_F9,
     .picture = P::SP_FileIcon, .waitsFor = u"Excel price list"},
    {.name = u"AEditPriceTempl", .caption = u"Открыть папку с макетами прайс-листов",
     .handler = hub::AEditPriceTemplExecute},
    {.name = u"AIconMaker", .caption = u"Переформатирование иконок", .waitsFor = u"TFIconMaker"},
    {.name = u"AUnionImg", .caption = u"Собрать исходные изображения вместе",
     .handler = hub::AUnionImgExecute},
    {.name = u"ADescrMaker", .caption = u"Автоформирователь расширенного описания", .waitsFor = u"TFDescrMaker"},
    {.name = u"FlushBuf", .caption = u"Сброс буфера базы данных", .shortcut = CTRL | Qt::Key_S,
     .picture = P::SP_DialogSaveButton, .handler = hub::FlushBufExecute},
    {.name = u"AOptimizeDataRun", .caption = u"Оптимизация данных", .handler = hub::AOptimizeDataRunExecute},
    {.name = u"ARepeatTables", .caption = u"Проверка целостности таблиц данных",
     .hint = u"Проверка целостности данных", .handler = hub::ARepeatTablesExecute},
    {.name = u"ADBMakeBackup", .caption = u"Резервное копирование базы данных", .waitsFor = u"TFMakeBackup"},
    {.name = u"ADBRestore", .caption = u"Восстановление базы данных", .waitsFor = u"local restore command"},
    {.name = u"ATerminal", .caption = u"Терминал базы данных", .waitsFor = u"TFTerminal"},
    {.name = u"AServerDBMakeBackup", .caption = u"Резервное копирование базы данных",
     .waitsFor = u"TFServerDBBackUp"},
    {.name = u"AServerDBRestore", .caption = u"Восстановление базы данных", .waitsFor = u"TFServerDBRestore"},

    // "Справка"
    {.name = u"AAbout", .caption = u"О программе", .handler = hub::AAboutExecute},
    {.name = u"AHomeSite", .caption = u"Сайт компании Korvex", .handler = hub::AHomeSiteExecute},
    {.name = u"AReminder", .caption = u"Напоминание о резервном копировании", .waitsFor = u"TFReminder"},
    {.name = u"AVersionCheck", .caption = u"Информация о новых версиях программы", .waitsFor = u"TFVersionCheck"},
    {.name = u"ALicense", .caption = u"Лицензионное соглашение", .handler = hub::ALicenseExecute},
    {.name = u"AHelp", .caption = u"Руководство пользователя", .shortcut = Qt::Key_F1, .handler = hub::AHelpExecute},
    {.name = u"ASupport", .caption = u"Тех. поддержка", .handler = hub::ASupportExecute},
};

using I = PlaceItem;
constexpr I A(QStringView name) { return {I::Action, name}; }
constexpr I M(QStringView title) { return {I::Menu, title}; }
constexpr I D(QStringView name) { return {I::DropDown, name}; }
constexpr I kSep{I::Separator};
constexpr I kEnd{I::End};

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

constexpr PlaceItem kGoodsToolBar[] = {
    A(u"AAutoCalc"), A(u"AConf"), A(u"AGoodsVoice"), A(u"AImport"), A(u"AExport"),
    D(u"APriceList"), A(u"APriceList"), A(u"AEditPriceTempl"), kEnd,
    A(u"ACurrency"), A(u"AFormDesignGoods"),
};

constexpr PlaceItem kTopicToolBar[] = {
    A(u"AddTopic"), A(u"AddSubTopic"), A(u"EditTopic"), A(u"DelTopic"), kSep, A(u"UpTopic"), A(u"DownTopic"),
    kSep, A(u"AGoodsImport"), A(u"AGoodsExport"),
};

constexpr PlaceItem kServerMenu[] = {A(u"ALogView"), A(u"AConnectParam")};

constexpr PlaceItem kTopicMenu[] = {
    A(u"AddTopic"), A(u"AddSubTopic"), A(u"EditTopic"), A(u"DelTopic"), kSep, A(u"UpTopic"), A(u"DownTopic"),
};

constexpr PlaceItem kGoodsMenu[] = {
    A(u"AddGoods"), A(u"EditGoods"), A(u"DelGoods"), kSep,
    A(u"CopyGoods"), A(u"CutGoods"), A(u"PasteGoods"), A(u"DoubGoods"), kSep,
    A(u"SetInfoToGoods"), A(u"SetParamToGoods"), A(u"SetDiscountToGoods"), A(u"SetAdvertToGoods"), kSep,
    A(u"AAutoCalc"), kSep, A(u"DownGoods"), A(u"UpGoods"), kSep, A(u"ASortAZ"), A(u"ASortZA"), kSep,
    A(u"AFormDesignGoods"),
};

} // namespace

std::span<const MainActionDef> mainActions()
{
    return kActions;
}

const MainActionDef *findMainAction(QStringView name)
{
    for (const MainActionDef &action : kActions)
        if (action.name == name)
            return &action;
    return nullptr;
}

std::span<const PlaceItem> mainPlace(MainPlace place)
{
    switch (place) {
    case MainPlace::MenuBar: return kMenuBar;
    case MainPlace::MainToolBar: return kMainToolBar;
    case MainPlace::GoodsToolBar: return kGoodsToolBar;
    case MainPlace::TopicToolBar: return kTopicToolBar;
    case MainPlace::ServerMenu: return kServerMenu;
    case MainPlace::TopicMenu: return kTopicMenu;
    case MainPlace::GoodsMenu: return kGoodsMenu;
    }
    return {};
}

} // namespace core
