#include "tests/vendbase/ActionWalk.h"

#include "core/shopdb/ShopTables.h"
#include "core/sql/Sql.h"
#include "tests/support/QtWarnings.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TableRows.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;
using testsupport::responder;

namespace vendbasetest {

namespace {

// The tables of counters and settings: a shop never has them empty.
bool holdsSettings(QStringView table)
{
    return table == u"values" || table == u"shop_values" || table == u"partner_main";
}

QString quoted(QStringView table)
{
    return u'"' + table.toString() + u'"';
}

void run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    core::db::runSql(db, sql, values).finish();
}

// The one row's value of a column: references name row 1 of their table.
QVariant oneRowValue(const core::db::ColumnDef &column)
{
    using core::db::ColumnKind;
    const QString name = column.name;
    if (name == u"id" || name.endsWith(u"_id"))
        return 1;
    switch (column.kind) {
    case ColumnKind::SmallInt:
    case ColumnKind::Integer:
    case ColumnKind::AutoInc:
    case ColumnKind::Boolean:
        return 0;
    case ColumnKind::Decimal2:
    case ColumnKind::Decimal4:
        return 1;
    case ColumnKind::Text:
    case ColumnKind::Memo:
        return column.size > 0 ? u"Один"_s.left(column.size) : u"Один"_s;
    case ColumnKind::Date:
        return u"2026-01-02"_s;
    case ColumnKind::DateTime:
        return u"2026-01-02 10:00:00"_s;
    case ColumnKind::Blob:
        break;
    }
    return QVariant();
}

// Every table of the shop, its rows as texts.
QStringList shopContents(const QSqlDatabase &db)
{
    QStringList tables;
    for (const core::db::TableDef &table : core::db::shopTables())
        tables.append(QString(table.name));
    return testsupport::tablesRows(db, tables);
}

// What a user can reach of an action: a button or tool bar showing it, or a
// menu that drops down from a control the user sees.
bool reachable(const QAction *action)
{
    for (const QObject *object : action->associatedObjects()) {
        const auto *widget = qobject_cast<const QWidget *>(object);
        if (const auto *menu = qobject_cast<const QMenu *>(object))
            widget = menu->parentWidget();
        if (widget && widget->isVisible())
            return true;
    }
    return false;
}

} // namespace

namespace {

// Makes the page holding `widget` current in every tab widget above it.
void bringForward(QWidget *widget, QWidget *window)
{
    for (QWidget *page = widget; page && page != window; page = page->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
        if (auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr)
            tabs->setCurrentWidget(page);
    }
}

QString actionName(const QAction *action)
{
    return action->objectName().isEmpty() ? action->text() : action->objectName();
}

// How `mayChange` names an action: by its window's class and its name.
QString changeKey(const QAction *action, const QString &windowClass)
{
    return windowClass.isEmpty() ? actionName(action) : windowClass + u'/' + actionName(action);
}

QSet<QWidget *> shownWindows()
{
    QSet<QWidget *> shown;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            shown.insert(window);
    return shown;
}

} // namespace

void emptyEveryList(const QSqlDatabase &db)
{
    for (const core::db::TableDef &table : core::db::shopTables())
        if (!holdsSettings(QString(table.name)))
            run(db, u"DELETE FROM "_s + quoted(QString(table.name)));
}

void oneRowInEveryList(const QSqlDatabase &db)
{
    emptyEveryList(db);
    for (const core::db::TableDef &table : core::db::shopTables()) {
        if (holdsSettings(QString(table.name)))
            continue;
        QStringList columns;
        QVariantList values;
        for (const core::db::ColumnDef &column : table.columns) {
            columns.append(quoted(QString(column.name)));
            values.append(oneRowValue(column));
        }
        run(db,
            u"INSERT INTO "_s + quoted(QString(table.name)) + u" ("_s + columns.join(u", "_s) +
                u") VALUES ("_s + QStringList(columns.size(), u"?"_s).join(u", "_s) + u")"_s,
            values);
    }
    run(db, u"UPDATE shop_values SET key_value = ? WHERE key_name = 'main_base_curr'"_s,
        {oneRowValue({QLatin1String("name"), core::db::ColumnKind::Memo})});
}

ActionWalk::ActionWalk(QSqlDatabase db, QStringList mayChange)
    : m_db(std::move(db)), m_mayChange(std::move(mayChange)),
      m_warnings(std::make_unique<testsupport::QtWarnings>())
{
}

ActionWalk::~ActionWalk() = default;

void ActionWalk::walk(QWidget *window, const QString &where)
{
    m_walkedWindows.insert(QString::fromLatin1(window->metaObject()->className()) + u'/' + m_stepAction);
    const QPointer<QWidget> alive(window);
    // The window as it opened, then each page of each of its tab widgets.
    QList<std::pair<QTabWidget *, int>> pages{{nullptr, -1}};
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i) && tabs->isTabEnabled(i))
                pages.append({tabs, i});
    for (const auto &[tabs, index] : pages) {
        if (!alive)
            return;
        if (!window->isVisible())
            window->show();
        QString place = where;
        if (tabs) {
            bringForward(tabs, window);
            tabs->setCurrentIndex(index);
            place += u" [" + tabs->tabText(index) + u']';
        }
        testsupport::chooseFirstRows(window);
        QList<QAction *> shown;
        for (QAction *action : window->findChildren<QAction *>())
            if (reachable(action))
                shown.append(action);
        triggerEach(shown, place, window);
    }
}

bool ActionWalk::walkWindowsOf(QAction *opener, const QString &where)
{
    const auto walked = std::make_shared<bool>(false);
    const auto walkWindow = [this, walked, where](QWidget *window) {
        *walked = true;
        walk(window, where + u' ' + QString::fromLatin1(window->metaObject()->className()));
    };
    responder().onModal(walkWindow);
    const QSet<QWidget *> shownBefore = shownWindows();
    opener->trigger();
    for (QWidget *window : shownWindows() - shownBefore) {
        if (qobject_cast<QMenu *>(window))
            continue;
        walkWindow(window);
        window->close();
    }
    return *walked;
}

void ActionWalk::triggerEach(const QList<QAction *> &actions, const QString &where, QWidget *window)
{
    const QPointer<QWidget> alive(window);
    const QString windowClass = QString::fromLatin1(window->metaObject()->className());
    // The actions that make rows come last, so that the others act on the
    // rows there were (a new tree node would become the current one).
    QList<QPointer<QAction>> ordered;
    QList<QPointer<QAction>> making;
    for (QAction *action : actions)
        (m_mayChange.contains(changeKey(action, windowClass)) ? making : ordered).append(action);
    ordered += making;
    for (const QPointer<QAction> &action : ordered) {
        if (!alive)
            return;
        if (!action || !action->isEnabled() || action->menu() || action->isSeparator())
            continue;
        if (!window->isVisible())
            window->show();
        trigger(action, where, windowClass);
    }
}

void ActionWalk::trigger(QAction *action, const QString &where, const QString &windowClass)
{
    const QString step = where + u" / "_s + actionName(action);
    const int nestedBefore = m_nestedWalks;
    const qsizetype index = m_steps.size();
    // Each window the action opens is cancelled, as exec() ends it when the
    // user presses "Отмена" or Esc (a window left unanswered would end unseen,
    // without the clean-up its cancel does); a window the walk has not met yet
    // is walked first, one level down. Answers left unused serve the next
    // step's windows alike.
    for (int i = 0; i < 3; ++i)
        responder().onModal([this](QDialog *dialog) {
            const QString name = QString::fromLatin1(dialog->metaObject()->className());
            if (m_depth == 0 && !m_walkedWindows.contains(name + u'/' + m_stepAction)) {
                ++m_depth;
                ++m_nestedWalks;
                walk(dialog, m_step + u" > "_s + name);
                --m_depth;
            }
            dialog->reject();
        });
    const QString outerStep = std::exchange(m_step, step);
    const QString outerAction = std::exchange(m_stepAction, actionName(action));
    testsupport::WalkStep done =
        testsupport::runStep({where, changeKey(action, windowClass), true}, [action] { action->trigger(); },
                             *m_warnings, {.rows = [this] { return shopContents(m_db); }});
    m_step = outerStep;
    m_stepAction = outerAction;
    // A window walked inside the step judged its own steps.
    if (m_nestedWalks != nestedBefore) {
        done.warnings.clear();
        done.changedRows.clear();
    }
    m_steps.insert(index, done);
}

} // namespace vendbasetest
