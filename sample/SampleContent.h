#pragma once

// The sample shop's own site content: a few text blocks, two filters by
// characteristic, a news block with its items, a poll and two feedback topics.

#include <QSqlDatabase>

namespace sample {

// Writes the rows into the sample's database (inside the writer's transaction).
void fillSiteContent(const QSqlDatabase &db);

} // namespace sample
