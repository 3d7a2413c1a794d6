#pragma once

// What a statistics report shows: for each kind of statistics, the values its
// template is filled with, read from the statistics cache by one statement per
// period (never one per row). Templates run no SQL; they place these values.
//
// Every kind's data has, per period it is kept for, a data set named by the
// period ("Day", "Week", "Month"; also the kind's key and the period, e.g.
// "VisitorDomenDay") whose rows are in the report's order, and the variables
//   "SoftName"  the program's title ("Korvex Shop Agent v5.4.0"),
//   "Title"     the report's caption, "ShopName" the watched shop,
//   "<Period>From", "<Period>To", "<Period>Rows"  the period's first and last
//               date and its number of rows,
// and the named parts "HasDay", "HasWeek", "HasMonth", shown when the period has rows.
// Rows of the kinds that can be drawn carry "tag": the key of the row (the
// domain, phrase, word or id), percent-encoded to be placed in the address of
// a drawing link ("report:MVisitorDomenDay?tag={{tag}}").
//
// Fields per kind (dates "dd.MM.yyyy", months "MM.yyyy", sums "1 234,50"):
//   Visitor         date, visitor, viewer, per_visitor (views per visitor, "1,50")
//   VisitorDomen    domen, how, tag
//   VisitorKeyword  keyword, how, domains (number of domains), tag
//   TopTopic        id, name, how, tag
//   TopGoods        id, name, how, tag
//   ShopSearch      one_word, how, phrases (number of phrases), tag
//   OrderDomen      domen, how (orders), suma, tag
//   OrderKeyword    keyword, how (orders), suma, tag

#include "platform/ReportData.h"

#include <QSqlDatabase>
#include <QString>

namespace watch::reports {

// "Agent" + the kind's key + ".html" ("AgentVisitor.html" ... "AgentOrderKeyword.html").
QString reportTemplateName(int kind);
// The kind's template in the shop's "FR" folder.
QString reportTemplatePath(const QString &shopDir, int kind);

struct ReportTexts
{
    QString softName;
    QString shopName;
};

// The values of the kind's template (kind: the index in watch::statKinds()).
// Throws platform::Failure when the cache refuses a statement.
platform::ReportData statReportData(const QSqlDatabase &db, int kind, const ReportTexts &texts);

// A tag as it is placed in a drawing link's address.
QString encodeTag(const QString &tag);

} // namespace watch::reports
