#pragma once

#include <QSqlDatabase>

namespace sample {

// The sample shop's checkout rules: delivery variants with their rates and
// cost rows, payment methods with one excluded delivery, additional services
// and order-sum discounts. Runs inside the writer's transaction.
void fillSampleCheckout(const QSqlDatabase &db);

} // namespace sample
