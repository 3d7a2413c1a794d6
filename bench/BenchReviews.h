#pragma once

#include <QSqlDatabase>
#include <QString>

namespace bench {

// The review moderation at the size of a busy shop (BenchReviews.cpp); true
// when every target is met.
bool benchReviews(const QString &folder, QSqlDatabase &db);

} // namespace bench
