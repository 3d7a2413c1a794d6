#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>

class QDialog;

// Shop folders and databases for the start-up tests.
namespace startuptest {

// Opens the shop's database under a connection of its own, runs the work and
// closes it again (the shop database is opened exclusively, so the program
// under test can open it afterwards).
void withShopDatabase(const QString &shopDir, const std::function<void(QSqlDatabase &)> &work);

// A fresh shop folder with every table of the current version.
QString makeShop(const QString &hint);

// Runs one statement on the shop's database.
void execOnShop(const QString &shopDir, const QString &sql, const QVariantList &values = {});

// The first column of the first row of a query on the shop's database.
QVariant queryShop(const QString &shopDir, const QString &sql, const QVariantList &values = {});

// A modal window that does its work on its own timer and closes itself (the
// start-up window), waited for; given to ScriptedResponder::onModal.
void waitUntilClosed(QDialog *dialog);

} // namespace startuptest
