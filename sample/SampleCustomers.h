#pragma once

#include <QSqlDatabase>

namespace sample {

// The sample shop's customer registration form (contact fields under a
// heading, a question with a fixed set of answers) and its one manager.
// The manager's password is written as a shop of an earlier version kept it,
// in the clear: the program moves it into the secret store the first time
// the managers window opens or an upload starts. It is a demonstration
// password that ships with the program ("demo2024"). Runs inside the
// writer's transaction.
void fillSampleCustomers(const QSqlDatabase &db);

} // namespace sample
