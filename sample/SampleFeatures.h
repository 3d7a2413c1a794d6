#pragma once

// The sample shop's catalogue features a new user may try at once:
// characteristics with values, parameters with personal values, discount
// groups and buyer categories, a configuration and advert groups, all on the
// goods of the sample catalogue.

#include <QSqlDatabase>

namespace sample {

// Fills the feature tables of the sample database, after its goods; in the
// caller's transaction.
void fillCatalogueFeatures(const QSqlDatabase &db);

} // namespace sample
