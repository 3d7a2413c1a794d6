#pragma once

#include <QSqlDatabase>

namespace sample {

// The sample shop's customer registration form (contact fields under a
// heading, a question with a fixed set of answers) and its one manager. The
// manager's password is not written anywhere: the row refers to the secret
// store, which holds nothing for it until the owner gives the password (the
// upload asks for it; the managers window keeps it). Runs inside the writer's
// transaction.
void fillSampleCustomers(const QSqlDatabase &db);

} // namespace sample
