/*
 * A supplier list window and its four-field edit dialog. TFProvider gives its base list window the
 * table, the grid's statement and its columns, and answers the base window's add, edit and delete
 * requests. Each request fills the one TFProviderParam it owns, runs it modally, writes through
 * the catalog supplier functions inside platform::guarded, and then reopens the list so the grid
 * shows the change. TFProviderParam only carries text between its line edits and a ProviderFields
 * value.
 */
#include "catalog/ui/suppliers/UnitProvider.h"

#include "core/widgets/DataGrid.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// Builds a grid column from a field, a title and a width; every other member keeps its default.
core::db::GridColumn column(const QString &field, const QString &title, int width)
{
    core::db::GridColumn c;
    c.field = field;
    c.title = title;
    c.width = width;
    return c;
}

} // namespace

TFProviderParam::TFProviderParam(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFProviderParam"_s);
    setWindowTitle(u"Параметры поставщика"_s);
    platform::DialogSkeleton skeleton(this);
    auto *form = new QFormLayout;
    // Each line edit gets its object name and a minimum width of 320 pixels, so the four fields
    // line up at one width in the form.
    const auto edit = [this](const QString &name) {
        auto *line = new QLineEdit(this);
        line->setObjectName(name);
        line->setMinimumWidth(320);
        return line;
    };
    EName = edit(u"EName"_s);
    EManager = edit(u"EManager"_s);
    EPhone = edit(u"EPhone"_s);
    EEmail = edit(u"EEmail"_s);
    form->addRow(u"Наименование"_s, EName);
    form->addRow(u"Ф.И.О. менеджера"_s, EManager);
    form->addRow(u"Контактный телефон"_s, EPhone);
    form->addRow(u"Контактный E-mail"_s, EEmail);
    skeleton.body()->addLayout(form);
    BOk = skeleton.addButton(u"Сохранить"_s, platform::ButtonRole::Default, u"BOk"_s);
    BCancel = skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    // Saving accepts the dialog, and that result is what addRow and editRow wait for from
    // runModal.
    connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
}

catalog::ProviderFields TFProviderParam::fields() const
{
    // The order here must match the one setFields uses: name, manager, phone, email.
    return {EName->text(), EManager->text(), EPhone->text(), EEmail->text()};
}

void TFProviderParam::setFields(const catalog::ProviderFields &fields)
{
    EName->setText(fields.name);
    EManager->setText(fields.manager);
    EPhone->setText(fields.phone);
    EEmail->setText(fields.email);
}

void TFProviderParam::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus moves to the name only on a show the program asks for, not on one that comes from the
    // window system, so a field the user was in keeps the focus.
    if (!event->spontaneous())
        EName->setFocus();
}

TFProvider::TFProvider(const core::ListWindowHost &host, QWidget *parent)
    : core::OrderedListWindow(
          {.window = u"TFProvider"_s,
           .caption = u"Поставщики товаров"_s,
           .label = u"Управление поставщиками"_s,
           .tables = {u"provider"_s},
           .orderedTable = u"provider"_s,
           .listSql = catalog::providerListSql(),
           .gridName = u"DBProvider"_s,
           .columns = {column(u"id"_s, u"ID"_s, 50), column(u"name"_s, u"Наименование"_s, 200),
                       column(u"manager"_s, u"Менеджер"_s, 160), column(u"phone"_s, u"Телефон"_s, 120),
                       column(u"email"_s, u"E-mail"_s, 150)},
           .actionCaptions = {u"Добавить поставщика"_s, u"Редактировать поставщика"_s,
                              u"Удалить поставщика"_s},
           .iconSize = {},
           .host = host},
          parent)
{
    resize(760, 420);
    // One parameter dialog, a child of this window, is reused for every add and edit, so each use
    // must set its fields first.
    ProviderParam = new TFProviderParam(this);
}

void TFProvider::addRow()
{
    // Blank fields, because the dialog still holds whatever the last add or edit left in it.
    ProviderParam->setFields({});
    if (platform::Messages::runModal(ProviderParam) != QDialog::Accepted)
        return;
    // A failed insert is reported by guarded; either way the list is then reopened with the last
    // row current.
    platform::guarded(this, [&] { catalog::addProvider(shop().database, ProviderParam->fields()); });
    reopen(0, true);
}

void TFProvider::editRow(qint64 id)
{
    std::optional<catalog::ProviderFields> fields;
    // Stops when the read throws (guarded returns false) or when readProvider gives no fields for
    // this id.
    if (!platform::guarded(this, [&] { fields = catalog::readProvider(shop().database, id); }) || !fields)
        return;
    ProviderParam->setFields(*fields);
    if (platform::Messages::runModal(ProviderParam) != QDialog::Accepted)
        return;
    platform::guarded(this, [&] { catalog::writeProvider(shop().database, id, ProviderParam->fields()); });
    // Reopens with the edited row current.
    reopen(id);
}

void TFProvider::deleteRows()
{
    const QList<qint64> ids = grid()->selectedKeys();
    // With no row selected, nothing is asked and nothing is deleted.
    if (ids.isEmpty())
        return;
    if (!platform::Messages::askYesNo(this, u"Действительно удалить выбранных поставщиков?"_s, windowTitle()))
        return;
    platform::guarded(this, [&] { catalog::deleteProviders(shop().database, ids); });
    // No key is passed, since the deleted rows cannot be made current again.
    reopen();
}

} // namespace catalog
