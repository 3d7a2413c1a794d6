// The main window's action hub: the actions, captions and shortcuts, the menus
// and bars built from them, and the actions that work already.
#include "core/shell/ui/MainActions.h"
#include "Version.h"
#include "catalog/ui/sections/SectionArea.h"
#include "core/channel/ui/UnitLogView.h"
#include "core/frame/Program.h"
#include "core/shell/ui/MainActionHandlers.h"
#include "core/shell/ui/UnitMain.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/widgets/UnitAbout.h"
#include "core/widgets/UnitCalc.h"
#include "platform/Failure.h"
#include "platform/Paths.h"
#include "platform/ui/KeptWindow.h"
#include "tests/core/shell/ProgramWindowFixture.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <stdexcept>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using ::testing::IsEmpty;
using testsupport::child;

namespace {

// Names and captions are UTF-16 literals so the Cyrillic captions compare through
// QString::fromUtf16. The shortcut is Latin-1 text in QKeySequence portable form.
struct Expected
{
    const char16_t *name;
    const char16_t *caption;
    const char *shortcut; // portable text, empty for none
};

// Every action of the hub with its caption and shortcut, as the main window
// must offer them.
const Expected kExpected[] = {
    {u"ReestrShops", u"Реестр магазинов", "Ctrl+F1"},
    {u"AConnectParam", u"Параметры подключения", "Ctrl+F2"},
    {u"AServerSetup", u"Установки магазина на сервере", ""},
    {u"ALogView", u"Журнал", "Ctrl+Shift+F2"},
    {u"DataTransfer", u"Отправка данных", "F2"},
    {u"APriceUpdate", u"Обновить прайс-лист с сервера", "Shift+F2"},
    {u"AGoodsImport", u"Импорт в формате KX5", "F8"},
    {u"AGoodsExport", u"Экспорт в формате KX5", "Ctrl+F8"},
    {u"AGoodsExportKX6", u"Экспорт в формате KX6", ""},
    {u"AImport", u"Импорт/обновление в формате TXT", "F7"},
    {u"AExport", u"Экспорт в формате TXT", "Ctrl+F7"},
    {u"CloseShop", u"Выход", "F12"},
    {u"ANewGoods", u"Новинки", "Shift+F5"},
    {u"AHitsGoods", u"Хиты продаж", "Shift+F6"},
    {u"AAdvert", u"Менеджер рекламных групп", "Shift+F7"},
    {u"SetAdvertToGoods", u"Назначить рекламную группу для группы товаров", "Ctrl+Shift+F7"},
    {u"AGiftGoods", u"Подарки", "Shift+F8"},
    {u"AAutoCalc", u"Автовычисления", "Ctrl+F3"},
    {u"AConf", u"Конфигуратор товаров", ""},
    {u"AGoodsVoice", u"Отзывы и голосования по товарам", "Ctrl+F11"},
    {u"InfoManager", u"Менеджер характеристик", "F4"},
    {u"SetInfoToGoods", u"Назначить характеристику группе товаров", "Ctrl+F4"},
    {u"ParamManager", u"Менеджер параметров", "F5"},
    {u"SetParamToGoods", u"Назначить параметр группе товаров", "Ctrl+F5"},
    {u"DiscountManager", u"Менеджер скидок", "F6"},
    {u"SetDiscountToGoods", u"Назначить скидку группе товаров", "Ctrl+F6"},
    {u"ACategory", u"Менеджер категорий скидок для покупателей", ""},
    {u"AProvider", u"Поставщики товаров", ""},
    {u"AManager", u"Менеджеры магазина", ""},
    {u"ACurrency", u"Валюты для задания цен", "Ctrl+Shift+F9"},
    {u"AFilters", u"Фильтры", ""},
    {u"ADiscountOrder", u"Общие скидки", ""},
    {u"APayment", u"Способы оплаты", ""},
    {u"ADelivery", u"Варианты доставки", ""},
    {u"ACondition", u"Дополнительные услуги", ""},
    {u"ATextBlock", u"Текстовые блоки", ""},
    {u"AOptions", u"Общие настройки магазина", "F9"},
    {u"ATemplateEditor", u"Редактор шаблонов магазина", ""},
    {u"APlaceCode", u"Наборы дизайн-макетов и мест размещения данных", ""},
    {u"AArchiveOrders", u"Картотека заказов", "F10"},
    {u"AClient", u"Каталог покупателей", "Ctrl+F10"},
    {u"AClientField", u"Поля регистрации покупателей", ""},
    {u"AClientRules", u"Правила автоназначения скидок и их категорий", ""},
    {u"ANews", u"Новостные блоки и рассылки", ""},
    {u"AVoting", u"Опросы и голосования", ""},
    {u"AMessenger", u"Диспетчер обратной связи", ""},
    {u"AParnter", u"Партнерская программа", "F11"},
    {u"ACalc", u"Калькулятор", "F3"},
    {u"APriceList", u"Формирователь прайс-листа в Excel", "Ctrl+F9"},
    {u"AEditPriceTempl", u"Открыть папку с макетами прайс-листов", ""},
    {u"AIconMaker", u"Переформатирование иконок", ""},
    {u"AUnionImg", u"Собрать исходные изображения вместе", ""},
    {u"ADescrMaker", u"Автоформирователь расширенного описания", ""},
    {u"FlushBuf", u"Сброс буфера базы данных", "Ctrl+S"},
    {u"AOptimizeDataRun", u"Оптимизация данных", ""},
    {u"ARepeatTables", u"Проверка целостности таблиц данных", ""},
    {u"ADBMakeBackup", u"Резервное копирование базы данных", ""},
    {u"ADBRestore", u"Восстановление базы данных", ""},
    {u"ATerminal", u"Терминал базы данных", ""},
    {u"AServerDBMakeBackup", u"Резервное копирование базы данных", ""},
    {u"AServerDBRestore", u"Восстановление базы данных", ""},
    {u"AAbout", u"О программе", ""},
    {u"AHomeSite", u"Сайт компании Korvex", ""},
    {u"AReminder", u"Напоминание о резервном копировании", ""},
    {u"AVersionCheck", u"Информация о новых версиях программы", ""},
    {u"ALicense", u"Лицензионное соглашение", ""},
    {u"AHelp", u"Руководство пользователя", "F1"},
    {u"ASupport", u"Тех. поддержка", ""},
    {u"AFormDesignGoods", u"Видимость столбцов", ""},
};

TEST(MainActionTable, EveryActionHasItsCaptionAndShortcut)
{
    // ASSERT_NE ends the whole loop at the first name the table does not know, since the checks
    // after it would dereference the result.
    for (const Expected &expected : kExpected) {
        const QString name = QString::fromUtf16(expected.name);
        const core::MainActionDef *def = core::findMainAction(name);
        ASSERT_NE(def, nullptr) << name.toStdString();
        EXPECT_EQ(def->caption.toString(), QString::fromUtf16(expected.caption)) << name.toStdString();
        // A definition without a shortcut yields an empty QString. This equals QString::fromLatin1
        // of the row's empty text, so rows such as AServerSetup pass with "". Real keys compare as
        // portable text, for example Ctrl+Shift+F7.
        const QString shortcut =
            def->hasShortcut() ? QKeySequence(def->shortcut).toString(QKeySequence::PortableText) : QString();
        EXPECT_EQ(shortcut, QString::fromLatin1(expected.shortcut)) << name.toStdString();
    }
}

// Walks every definition from mainActions(), which can include names not in kExpected. Names must
// be unique. The sorted list of shortcuts must equal the sorted list of non-empty expected ones,
// so any action missing from kExpected must have no key.
TEST(MainActionTable, NamesAndShortcutsAreUniqueAndOnlyTheListedOnesHaveShortcuts)
{
    QStringList names;
    QStringList shortcuts;
    QStringList expectedShortcuts;
    // Tests the first character, so rows whose shortcut text is empty add nothing to the expected
    // list.
    for (const Expected &expected : kExpected)
        if (*expected.shortcut)
            expectedShortcuts.append(QString::fromLatin1(expected.shortcut));
    for (const core::MainActionDef &def : core::mainActions()) {
        EXPECT_FALSE(names.contains(def.name.toString())) << def.name.toString().toStdString();
        names.append(def.name.toString());
        if (def.hasShortcut())
            shortcuts.append(QKeySequence(def.shortcut).toString(QKeySequence::PortableText));
    }
    shortcuts.sort();
    expectedShortcuts.sort();
    EXPECT_EQ(shortcuts, expectedShortcuts);
    // The shortcut list already equals the expected list. Finding zero duplicates therefore proves
    // no two actions share a key, for example two bound to F3.
    EXPECT_EQ(shortcuts.removeDuplicates(), 0);
}

// A menu as text: captions, "-" for separators, sub-menus in brackets.
QString render(const QMenu *menu)
{
    QStringList items;
    // Recurses into each sub-menu, so nesting shows as brackets. For example: Сервер[Параметры
    // подключения; Установки магазина на сервере; -; Журнал].
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            items.append(u"-"_s);
        else if (action->menu())
            items.append(action->text() + u"["_s + render(action->menu()) + u"]"_s);
        else
            items.append(action->text());
    }
    return items.join(u"; "_s);
}

// A tool bar as text: action names, "-" for separators, drop-downs in brackets.
QString render(const QToolBar *bar)
{
    QStringList items;
    // Renders object names rather than captions, because several actions share a caption and the
    // names tell them apart.
    for (QAction *action : bar->actions()) {
        // Any action that is neither a separator nor a drop-down button falls through to the plain
        // object name. This includes an action whose widget is not a QToolButton, and a
        // QToolButton without a menu.
        if (action->isSeparator()) {
            items.append(u"-"_s);
        } else if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
                   button && button->menu()) {
            QStringList inner;
            for (QAction *item : button->menu()->actions())
                inner.append(item->isSeparator() ? u"-"_s : item->objectName());
            // A drop-down renders as its default action's name followed by its menu's names. For
            // example: AConnectParam[AConnectParam, AServerSetup, -, ALogView].
            items.append(button->defaultAction()->objectName() + u"["_s + inner.join(u", "_s) + u"]"_s);
        } else {
            items.append(action->objectName());
        }
    }
    return items.join(u", "_s);
}

// The catalogue's section area as the frame sees it: a tree over its panel, a
// goods grid on its page area, and the hooks through which the frame reaches
// it, which record the calls.
class FakeSectionArea
{
public:
    // The layouts reparent the tree into the panel and the grid into the page area. The panel and
    // the page area stay unparented until the main window takes them.
    FakeSectionArea()
    {
        auto *treeBox = new QVBoxLayout(panel);
        treeBox->addWidget(new QLabel(u"Разделы"_s));
        treeBox->addWidget(tree);
        auto *pageBox = new QVBoxLayout(pages);
        pageBox->addWidget(grid);
    }
    // Fills all four fields. The binder refuses a section area given with only some of them, as
    // the refusal test shows with only the tree panel set.
    core::SectionAreaWidgets widgets() const
    {
        return {.treePanel = panel, .pageArea = pages, .sectionTree = tree, .goodsGrid = grid};
    }
    void setHooks(core::MainWindowBinder &binder)
    {
        // Covers six of the frame's hooks, each with the label it records. The order of labels in
        // calls then shows the order in which the frame called them.
        const std::pair<core::MainHook, QString> hooks[] = {
            {core::MainHook::LoadSectionOptions, u"options"_s},
            {core::MainHook::InitTree, u"tree"_s},
            {core::MainHook::ReloadSectionTree, u"reload tree"_s},
            {core::MainHook::SaveOpenPage, u"save"_s},
            {core::MainHook::ReloadOpenPage, u"reload"_s},
            {core::MainHook::ReleaseShop, u"release"_s}};
        // Each hook captures its label by value and the area by pointer, so it appends to this
        // object's calls.
        for (const auto &[hook, name] : hooks)
            binder.setHook(hook, [this, name] { calls << name; });
    }

    QWidget *panel = new QWidget;
    QTreeWidget *tree = new QTreeWidget;
    QWidget *pages = new QWidget;
    QTableView *grid = new QTableView;
    QStringList calls;
};

// Installs the action hub on the fixture's main window, then binds the shell's own actions. Tests
// here see the actions left waiting after that binding.
class MainWindowHub : public shelltest::ProgramWindowTest
{
protected:
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        hub = core::installMainActions(main.get());
        core::bindShellActions(*main);
    }
    core::MainActionHub *hub = nullptr;
};

TEST_F(MainWindowHub, TheMenuBarIsBuiltFromTheTable)
{
    // Installing again returns the pointer already stored, so callers share one hub per window.
    EXPECT_EQ(core::installMainActions(main.get()), hub) << "installing twice keeps the first hub";
    // Each top-level menu renders as its caption followed by its items in brackets. Each string in
    // the expected list below is one whole menu.
    QStringList menus;
    for (QAction *action : main->menuBar()->actions())
        menus.append(action->text() + u"["_s + render(action->menu()) + u"]"_s);
    const QStringList expected = {
        u"Магазин[Реестр магазинов; -; Сервер[Параметры подключения; Установки магазина на сервере; -; "
        u"Журнал]; "
        u"Отправка данных; Обновить прайс-лист с сервера; -; Импорт в формате KX5; Экспорт в формате KX5; "
        u"Экспорт в формате KX6; -; Импорт/обновление в формате TXT; Экспорт в формате TXT; -; Выход]"_s,
        u"Разделы[Добавить раздел; Добавить подраздел; Редактировать раздел; Удалить; -; Переместить вверх; "
        u"Переместить вниз]"_s,
        u"Товары[Особые[Новинки; Хиты продаж; Рекламные группы[Менеджер рекламных групп; Назначить рекламную "
        u"группу для группы товаров]; -; Подарки]; Автовычисления; Конфигуратор товаров; Отзывы и "
        u"голосования по "
        u"товарам; -; Характеристики[Менеджер характеристик; Назначить характеристику группе товаров]; "
        u"Параметры[Менеджер параметров; Назначить параметр группе товаров]; Скидки[Менеджер скидок; "
        u"Назначить "
        u"скидку группе товаров; Менеджер категорий скидок для покупателей]; -; Добавить; Редактировать; "
        u"Удалить; "
        u"-; Копировать; Вырезать; Вставить; Дублировать; -; Сортировка[Переместить вверх; Переместить вниз; "
        u"-; "
        u"Отсортировать по возрастанию; Отсортировать по убыванию; Отсортировать по возрастанию; "
        u"Отсортировать по "
        u"убыванию]]"_s,
        u"Настройки[Поставщики товаров; Менеджеры магазина; Валюты для задания цен; -; Фильтры; Общие "
        u"скидки; "
        u"Способы оплаты; Варианты доставки; Дополнительные услуги; -; Текстовые блоки; Общие настройки "
        u"магазина; "
        u"-; Профессиональные настройки[Редактор шаблонов магазина; Наборы дизайн-макетов и мест размещения "
        u"данных]]"_s,
        u"Заказы и покупатели[Картотека заказов; -; Каталог покупателей; Поля регистрации покупателей; "
        u"Правила "
        u"автоназначения скидок и их категорий]"_s,
        u"Дополнительно[Новостные блоки и рассылки; Опросы и голосования; -; Диспетчер обратной связи; -; "
        u"Партнерская программа]"_s,
        u"Утилиты[Калькулятор; -; Прайс-лист в Excel[Формирователь прайс-листа в Excel; Открыть папку с "
        u"макетами "
        u"прайс-листов]; Автоформирователь изображений[Переформатирование иконок; Собрать исходные "
        u"изображения "
        u"вместе]; Автоформирователь расширенного описания; -; Локальная база данных[Сброс буфера базы "
        u"данных; -; "
        u"Оптимизация данных; Проверка целостности таблиц данных; -; Резервное копирование базы данных; "
        u"Восстановление базы данных]; Серверная база данных[Терминал базы данных; -; Резервное копирование "
        u"базы "
        u"данных; Восстановление базы данных]]"_s,
        u"Справка[О программе; Сайт компании Korvex; Напоминание о резервном копировании; Информация о новых "
        u"версиях программы; -; Лицензионное соглашение; -; Руководство пользователя; Тех. поддержка]"_s,
    };
    // Checking the count first stops the test before at() could index past a short list. The
    // per-menu comparison then reports each differing menu on its own.
    ASSERT_EQ(menus.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(menus.at(i), expected.at(i));
}

TEST_F(MainWindowHub, ToolBarsDropDownsAndContextMenus)
{
    // The fake section area is handed over before the bars and pop-up menus are inspected.
    FakeSectionArea area;
    main->setSectionArea(area.widgets());
    // Bars and menus are looked up under the main window by object name through the child helper.
    const auto toolBar = [this](const char *name) { return child<QToolBar>(main.get(), name); };
    const auto menu = [this](const char *name) { return child<QMenu>(main.get(), name); };
    EXPECT_EQ(
        render(toolBar("TBMain")),
        u"ReestrShops, FlushBuf, DataTransfer, AConnectParam[AConnectParam, AServerSetup, -, ALogView], -, "
        u"ANewGoods[ANewGoods, AHitsGoods, AAdvert, -, AGiftGoods], -, InfoManager, ParamManager, "
        u"DiscountManager, -, AOptions, -, AArchiveOrders[AArchiveOrders, -, AClient, AClientRules]"_s);
    EXPECT_EQ(render(toolBar("TBGoods")),
              u"AAutoCalc, AConf, AGoodsVoice, AImport, AExport, "
              u"APriceList[APriceList, AEditPriceTempl], ACurrency, -, ASortAZ, ASortZA, -, "
              u"AFormDesignGoods"_s);
    // The bars show pictures only: an action without one would be a blank button.
    for (const QToolBar *bar : {toolBar("TBMain"), toolBar("TBGoods"), toolBar("TBTopic")}) {
        // Each action on the three bars is checked for an icon; a drop-down button is checked
        // through its default action, the one it shows.
        for (QAction *action : bar->actions()) {
            // A drop-down button shows its default action.
            if (const auto *button = qobject_cast<const QToolButton *>(bar->widgetForAction(action));
                button && button->defaultAction())
                action = button->defaultAction();
            EXPECT_TRUE(action->isSeparator() || !action->icon().isNull())
                << action->objectName().toStdString();
        }
    }
    EXPECT_EQ(render(toolBar("TBTopic")),
              u"AddTopic, AddSubTopic, EditTopic, DelTopic, -, UpTopic, DownTopic, -, "
              u"AGoodsImport, AGoodsExport"_s);
    QMenu *server = hub->serverMenu();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server, menu("PMServer"));
    // The server pop-up holds the log before the connection parameters, the reverse of the Сервер
    // sub-menu's order.
    EXPECT_EQ(render(server), u"Журнал; Параметры подключения"_s);
    // Its items run the main window's actions without their keys: the windows
    // the menu is lent to give those keys other meanings.
    for (QAction *item : server->actions())
        EXPECT_TRUE(item->shortcuts().isEmpty()) << item->text().toStdString();
    int logRuns = 0;
    QAction *logView = hub->action(u"ALogView");
    // The counter counts runs of ALogView itself. The single run after the item's trigger shows
    // that the item forwards to the main window's action.
    QObject::connect(logView, &QAction::triggered, main.get(), [&logRuns] { ++logRuns; });
    // ALogView is enabled explicitly, so the assertion below shows the item taking its action's
    // state.
    logView->setEnabled(true);
    ASSERT_TRUE(server->actions().at(0)->isEnabled()) << "the item follows its action's state";
    server->actions().at(0)->trigger();
    EXPECT_EQ(logRuns, 1);
    EXPECT_EQ(render(menu("PMTopic")),
              u"Добавить раздел; Добавить подраздел; Редактировать раздел; Удалить; -; "
              u"Переместить вверх; Переместить вниз"_s);
    // In the goods pop-up, moving down comes before moving up, the reverse of the Sortierung
    // sub-menu in the menu bar.
    EXPECT_EQ(
        render(menu("PMGoods")),
        u"Добавить; Редактировать; Удалить; -; Копировать; Вырезать; Вставить; Дублировать; -; Назначить "
        u"характеристику группе товаров; Назначить параметр группе товаров; Назначить скидку группе товаров; "
        u"Назначить рекламную группу для группы товаров; -; Автовычисления; -; Переместить вниз; Переместить "
        u"вверх; -; Отсортировать по возрастанию; Отсортировать по убыванию; -; Видимость столбцов"_s);
}

TEST_F(MainWindowHub, WaitingActionsStandDisabledUntilBound)
{
    // The waiting list is read once, before any binding in this test, and holds the actions that
    // have no handler yet.
    const QStringList waiting = hub->waitingActions();
    for (const core::MainActionDef &def : core::mainActions()) {
        QAction *action = hub->action(def.name);
        ASSERT_NE(action, nullptr) << def.name.toString().toStdString();
        EXPECT_EQ(action->parent(), main.get());
        // Exactly one direct child of that name proves no action was created twice by installing
        // or binding.
        EXPECT_EQ(main->findChildren<QAction *>(def.name.toString(), Qt::FindDirectChildrenOnly).size(), 1)
            << def.name.toString().toStdString() << " exists once";
        EXPECT_EQ(action->isEnabled(), !waiting.contains(def.name.toString()))
            << def.name.toString().toStdString();
        // The tool tip is the hint when the definition has one, otherwise the caption.
        EXPECT_EQ(action->toolTip(), (def.hint.isEmpty() ? def.caption : def.hint).toString());
    }
    // ARepeatTables is one action whose hint differs from its caption, so it exercises the hint
    // branch above.
    EXPECT_EQ(hub->action(u"ARepeatTables")->toolTip(), u"Проверка целостности данных"_s);

    // AServerDBRestore must start out waiting, because binding a name that already has a handler
    // throws, as the next test shows.
    ASSERT_TRUE(waiting.contains(u"AServerDBRestore"_s));
    int calls = 0;
    core::MainWindowBinder &binder = *main;
    // Binding supplies the handler, enables the action and removes it from the waiting list in one
    // step; the trigger then runs that handler once.
    binder.bind(u"AServerDBRestore", [&] { ++calls; });
    EXPECT_TRUE(hub->action(u"AServerDBRestore")->isEnabled());
    EXPECT_FALSE(hub->waitingActions().contains(u"AServerDBRestore"_s));
    hub->action(u"AServerDBRestore")->trigger();
    EXPECT_EQ(calls, 1);
}

TEST_F(MainWindowHub, TheBinderRefusesWrongBindingsLoudly)
{
    core::MainWindowBinder &binder = *main;
    // Every refusal below throws core::BindError and must leave the waiting list unchanged. Only
    // the one accepted binding, AServerDBRestore, shortens the list by one.
    const QStringList waitingBefore = hub->waitingActions();
    // A misspelt name, a name bound twice (the shell's own, or one a subsystem
    // already took), an empty handler.
    EXPECT_THROW(binder.bind(u"AOption", [] {}), core::BindError);
    // ACalc already has the shell's handler from bindShellActions, so a second binding is refused.
    EXPECT_THROW(binder.bind(u"ACalc", [] {}), core::BindError);
    binder.bind(u"AServerDBRestore", [] {});
    EXPECT_THROW(binder.bind(u"AServerDBRestore", [] {}), core::BindError);
    // The empty handler is refused and ANews stays waiting, so the size check below counts only
    // AServerDBRestore.
    EXPECT_THROW(binder.bind(u"ANews", {}), core::BindError);
    EXPECT_TRUE(hub->isWaiting(u"ANews")) << "a refused binding leaves the action waiting";
    EXPECT_EQ(hub->waitingActions().size(), waitingBefore.size() - 1);

    // The section area: given once with both panes, its panels placed beside
    // each other, and the frame's section calls go to the catalogue's hooks.
    EXPECT_THROW(binder.setSectionArea({}), core::BindError);
    FakeSectionArea area;
    EXPECT_THROW(binder.setSectionArea({.treePanel = area.panel}), core::BindError);
    binder.setSectionArea(area.widgets());
    area.setHooks(binder);
    auto *splitter = main->findChild<QSplitter *>(u"SMain"_s);
    ASSERT_NE(splitter, nullptr);
    // The splitter named SMain holds the tree panel at index 0 and the page area at index 1.
    EXPECT_EQ(splitter->widget(0), area.panel);
    EXPECT_EQ(splitter->widget(1), area.pages);
    FakeSectionArea second;
    // A second section area is refused once one is set.
    EXPECT_THROW(binder.setSectionArea(second.widgets()), core::BindError);
    // These six frame calls each reach one hook, and area.calls records them in the order they
    // were made.
    main->ALoadSectionOptionExecute();
    main->AInitTreeExecute();
    binder.saveOpenSectionPage();
    binder.reloadSectionPage();
    binder.reloadSectionTree();
    main->ReleaseSectionPages();
    EXPECT_EQ(area.calls,
              (QStringList{u"options"_s, u"tree"_s, u"save"_s, u"reload"_s, u"reload tree"_s, u"release"_s}));
    // The refused area's panel and page area were never taken by the main window. They own their
    // tree and grid through their layouts, so deleting them frees the whole area.
    delete second.panel;
    delete second.pages;

    // Hooks: each once; the frame calls the one set.
    int checks = 0;
    // A hook can be set only once and never to an empty handler. runHook runs the handler that was
    // set exactly once.
    binder.setHook(core::MainHook::ClearSectionText, [&checks] { ++checks; });
    EXPECT_THROW(binder.setHook(core::MainHook::ClearSectionText, [] {}), core::BindError);
    EXPECT_THROW(binder.setHook(core::MainHook::VersionCheck, {}), core::BindError);
    main->runHook(core::MainHook::ClearSectionText);
    EXPECT_EQ(checks, 1);
}

// The pages keep the frame's status bar and actions' states up to date through
// the binder, not by looking its widgets up by name; a panel or an action the
// frame does not have is the program's own fault, refused loudly.
TEST_F(MainWindowHub, TheBinderHandsOverTheStatusBarAndTheActionsStates)
{
    core::MainWindowBinder &binder = *main;
    // The status bar has panels 0 to 5. Showing text on panels -1 and 6 throws, as checked below.
    for (int panel = 0; panel < 6; ++panel)
        binder.showStatus(panel, u"Панель %1"_s.arg(panel));
    for (int panel = 0; panel < 6; ++panel)
        EXPECT_EQ(main->statusPanel(panel)->text(), u"Панель %1"_s.arg(panel));
    for (const int missing : {-1, 6})
        EXPECT_THROW(binder.showStatus(missing, u"Всего товаров: 1"_s), core::BindError) << missing;

    // EditGoods must be bound before enableAction accepts it. The states alternate false, true,
    // false, so the action ends disabled, which the final check relies on.
    binder.bind(u"EditGoods", [] {});
    for (const bool enabled : {false, true, false}) {
        binder.enableAction(u"EditGoods", enabled);
        EXPECT_EQ(hub->action(u"EditGoods")->isEnabled(), enabled);
    }
    // A misspelt name, and an action of another window (the order file's).
    for (const QStringView name : {u"EditGood", u"ARefreshData"})
        EXPECT_THROW(binder.enableAction(name, true), core::BindError) << name.toString().toStdString();
    EXPECT_FALSE(hub->action(u"EditGoods")->isEnabled()) << "a refused name changes no action";
}

TEST_F(MainWindowHub, AFailingActionShowsItsMessage)
{
    // Both kinds of failure reach the user; neither leaves the event loop.
    main->bind(u"AServerDBRestore", [] { throw platform::Failure(u"Не удалось"_s); });
    main->bind(u"ANews", [] { throw std::runtime_error("disk full"); });
    hub->action(u"AServerDBRestore")->trigger();
    hub->action(u"ANews")->trigger();
    EXPECT_EQ(testsupport::responder().messageTexts(), (QStringList{u"Не удалось"_s, u"disk full"_s}));
}

TEST_F(MainWindowHub, CalculatorOpensModallyAndTheRequestLogToggles)
{
    // The first trigger records one modal of class core::TFCalc and keeps the window among the
    // main window's kept windows. The second trigger records another modal on the same object.
    hub->action(u"ACalc")->trigger();
    ASSERT_EQ(testsupport::responder().modals().size(), 1);
    EXPECT_EQ(testsupport::responder().modals().at(0).className, u"core::TFCalc"_s);
    core::TFCalc *calc = core::TFCalc::kept(main->keptWindows());
    EXPECT_EQ(calc->parentWidget(), main.get()) << "made for the main window, centred on it";
    hub->action(u"ACalc")->trigger();
    ASSERT_EQ(testsupport::responder().modals().size(), 2);
    EXPECT_EQ(core::TFCalc::kept(main->keptWindows()), calc) << "the calculator is kept";

    core::TFLogView *log = program->logView();
    ASSERT_NE(log, nullptr);
    // The log view starts hidden; each trigger of ALogView flips its visibility, so two triggers
    // end where they began.
    hub->action(u"ALogView")->trigger();
    EXPECT_TRUE(log->isVisible());
    hub->action(u"ALogView")->trigger();
    EXPECT_FALSE(log->isVisible());
}

TEST_F(MainWindowHub, LinksOpenTheirAddressesAndTheShippedDocuments)
{
    QList<QUrl> opened;
    // The opener is replaced so links are recorded instead of opened, and reset to empty once the
    // four actions have run.
    core::hub::setUrlOpener([&](const QUrl &url) { opened.append(url); });
    for (const char16_t *name : {u"AHomeSite", u"ASupport", u"AHelp", u"ALicense"})
        hub->action(QStringView(name))->trigger();
    core::hub::setUrlOpener({});
    EXPECT_THAT(testsupport::responder().messages(), IsEmpty())
        << testsupport::responder().describe().toStdString();
    // The home site and support give https links. Help and the licence give local files. The
    // indices 0 to 3 follow the order of the triggers.
    ASSERT_EQ(opened.size(), 4);
    EXPECT_EQ(opened.at(0).scheme(), u"https"_s);
    EXPECT_EQ(opened.at(1).scheme(), u"https"_s);
    // The guide and the licence are shipped in the data folder, as HTML the desktop's viewer shows.
    const QString dataDir = QDir(platform::Paths::dataDir()).absolutePath();
    for (int i : {2, 3}) {
        const QFileInfo file(opened.at(i).toLocalFile());
        EXPECT_EQ(file.absolutePath(), dataDir);
        EXPECT_TRUE(file.isFile()) << file.filePath().toStdString();
        EXPECT_EQ(file.suffix(), u"html"_s);
    }
    // Reads the guide as UTF-8 and checks that it mentions four topics, two of them menu captions.
    QFile guide(opened.at(2).toLocalFile());
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(guide.readAll());
    for (const QString &topic :
         {u"Vendclerk"_s, u"Реестр магазинов"_s, u"Параметры подключения"_s, u"Tables"_s})
        EXPECT_TRUE(text.contains(topic)) << topic.toStdString();
}

TEST_F(MainWindowHub, AMissingDocumentIsNamedInsteadOfOpened)
{
    // A data folder without the documents: nothing is opened, the user is told which file is missing.
    const QString empty = testsupport::freshDir(u"no-docs"_s);
    // The scope guard clears the override even if an ASSERT below returns early, so later tests
    // see the normal data folder.
    platform::Paths::setDataDirOverride(empty);
    const auto restore = qScopeGuard([] { platform::Paths::setDataDirOverride({}); });
    QList<QUrl> opened;
    core::hub::setUrlOpener([&](const QUrl &url) { opened.append(url); });
    hub->action(u"AHelp")->trigger();
    hub->action(u"ALicense")->trigger();
    core::hub::setUrlOpener({});
    EXPECT_TRUE(opened.isEmpty());
    const QList<testsupport::RecordedMessage> messages = testsupport::responder().messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.at(0).kind, platform::MessageKind::Error);
    // The error names the missing help.html by its full path in native separators inside the empty
    // folder. The second message names license.html.
    EXPECT_EQ(messages.at(0).text, u"Не найден файл \"%1\". Переустановите программу."_s.arg(
                                       QDir::toNativeSeparators(QDir(empty).filePath(u"help.html"_s))));
    EXPECT_TRUE(messages.at(1).text.contains(u"license.html"_s));
}

class FlushBufTest : public dbtest::ShopDbTest
{
};

TEST_F(FlushBufTest, WalksTheTablesAndReportsInTheStatusBar)
{
    // The module opens its registry in a fresh folder, opens a new shop and the start-up tables
    // before the main window is built and bound.
    TDMMain module(nullptr, u"flush-test"_s);
    module.setRegistryFile(testsupport::freshDir(u"registry"_s) + u"/shop_reestr.db"_s);
    module.openShop(newShop());
    module.openStartupTables();
    core::Program program(core::vendbaseProgramOptions());
    core::TFMain main(program);
    core::MainActionHub *hub = core::installMainActions(&main);
    core::bindShellActions(main);
    hub->action(u"FlushBuf")->trigger();
    // Panel 5 of the status bar receives the completion text after the flush.
    EXPECT_EQ(main.statusPanel(5)->text(), u"Сброс буфера базы данных выполнен"_s);
    // These two checks catch a run that leaves the action disabled or an override cursor pushed.
    EXPECT_TRUE(hub->action(u"FlushBuf")->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The test expects the scratch table closed and exactly eleven tables open after the flush.
    EXPECT_FALSE(module.TableTemp().isOpen());
    EXPECT_EQ(module.openTableNames().size(), 11)
        << "the start-up tables stay open, the scratch table is closed";
    EXPECT_THAT(testsupport::responder().messages(), IsEmpty());
    module.closeShop();
}

TEST_F(FlushBufTest, MaintenanceCommandsRunOnTheOpenShop)
{
    TDMMain module(nullptr, u"maintenance-test"_s);
    module.setRegistryFile(testsupport::freshDir(u"registry"_s) + u"/shop_reestr.db"_s);
    const QString shop = newShop();
    module.openShop(shop);
    module.openStartupTables();
    {
        // The inner scope destroys the program, the main window and the bound section area before
        // closeShop runs on the module.
        core::Program program(core::vendbaseProgramOptions());
        core::TFMain main(program);
        // The main window is told about the shop's folder and the module's database before the hub
        // is installed and the real section area bound.
        main.setOpenShop({.folder = shop, .database = module.Database()});
        core::MainActionHub *hub = core::installMainActions(&main);
        core::bindShellActions(main);
        catalog::SectionArea &area = catalog::bindSectionArea(main);
        main.AInitTreeExecute();
        // The tree filled by AInitTreeExecute has at least one top-level section. Its count is
        // compared after the table check to show the tree was rebuilt.
        const int sections =
            child<catalog::SectionTreeView>(area.widgets().treePanel, "TVTopic")->topLevelItemCount();
        ASSERT_GT(sections, 0);
        // The info table is opened on top of the start-up tables; the check after ARepeatTables
        // expects it closed again, with eleven tables open.
        module.table(u"info"_s).open();

        hub->action(u"ARepeatTables")->trigger();
        EXPECT_THAT(testsupport::responder().messages(), IsEmpty())
            << testsupport::responder().describe().toStdString();
        EXPECT_EQ(module.openTableNames().size(), 11)
            << "the start-up tables are open again, the others closed";
        EXPECT_EQ(child<catalog::SectionTreeView>(area.widgets().treePanel, "TVTopic")->topLevelItemCount(),
                  sections)
            << "the section tree is rebuilt";

        hub->action(u"AOptimizeDataRun")->trigger();
        // The optimisation reports one message and nothing else; the responder records no error.
        EXPECT_EQ(testsupport::responder().messageTexts(), QStringList{u"Оптимизация данных завершена!"_s});
    }
    module.closeShop();
}

// The about box is the program object's, made once with the main window and
// shown by "О программе" as often as asked.
TEST(ShellAbout, IsTheProgramsMadeOnceAndShowsTheProgram)
{
    // A plain TEST has no fixture to reset the responder, so records left by earlier tests are
    // cleared here first.
    testsupport::responder().reset();
    core::Program program(core::vendbaseProgramOptions());
    core::TFMain main(program);
    core::bindShellActions(main);
    // Two triggers record two modal runs of core::TFAbout, yet only one TFAbout child exists. The
    // box is made once and shown again.
    main.actionHub()->action(u"AAbout")->trigger();
    main.actionHub()->action(u"AAbout")->trigger();
    QStringList classes;
    for (const testsupport::RecordedModal &modal : testsupport::responder().modals())
        classes.append(modal.className);
    EXPECT_EQ(classes, (QStringList{u"core::TFAbout"_s, u"core::TFAbout"_s}));
    EXPECT_EQ(main.findChildren<core::TFAbout *>().size(), 1) << "the about box is made once and kept";
    // What the start-up window shows of the program, the about box shows too.
    auto *about = main.findChild<core::TFAbout *>();
    // The about box shows a picture and the program's name and version. Its edition label shows
    // the build number from Version.h as a decimal string.
    EXPECT_FALSE(child<QLabel>(about, "IPicture")->pixmap().isNull());
    EXPECT_EQ(child<QLabel>(about, "LName")->text(), u"Korvex Shop"_s);
    EXPECT_EQ(child<QLabel>(about, "LVersion")->text(), u"5.4.0"_s);
    EXPECT_EQ(child<QLabel>(about, "LEdition")->text(), QString::number(vb::kBuildNumber));
}

} // namespace
