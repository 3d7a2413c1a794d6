#pragma once

// The shop's one space of article codes: the goods' own codes (`store.code`)
// and the codes of their personal parameter values (`store_add.code`). The
// tab-separated import finds a goods by a code in either table, so a code that
// appears twice would update the wrong row; every writer of a code (the goods
// card, its personal values, the bulk modification, the duplicate, the
// imports) asks articleCodeTaken() before writing.
//
// Codes are compared in Unicode upper case ("тв-1", "ТВ-1" and "Тв-1" are one
// code; so are "ё" and "Ё"). Both code columns (and the pseudo-code) have an
// index in the case-insensitive collation NOCASE_RU, which finds the rows
// equal to the code in case folding; of those, a row matches when its length
// and case-folded text (the database layer's Unicode LIKE) and its Unicode
// upper() agree with the code's. Letters whose upper case has another length
// (German "ß") are therefore compared as written.

#include <QSqlDatabase>
#include <QString>

namespace catalog {

// The row a code is about to be written to: the goods' own `store` row
// (paramValueId 0) or its personal row of one parameter value.
struct CodeHolder
{
    qint64 goodsId = 0;
    qint64 paramValueId = 0;
};

// True when the non-empty code is held, in Unicode upper case, by any row of
// `store` or `store_add` other than `holder`'s own. An empty code is never
// taken (goods without a code are many).
bool articleCodeTaken(const QSqlDatabase &db, const QString &code, const CodeHolder &holder);

// True when another goods has the pseudo-static address code (`seo_psu`), in
// Unicode upper case. Empty is never taken.
bool pseudoCodeTaken(const QSqlDatabase &db, const QString &psu, qint64 goodsId);

// Both checks of a goods' save (its own code and its pseudo-code): the
// answers of articleCodeTaken(code, {goodsId, 0}) and pseudoCodeTaken().
struct GoodsCodeCheck
{
    bool codeTaken = false;
    bool pseudoCodeTaken = false;
};
GoodsCodeCheck checkGoodsCodes(const QSqlDatabase &db, qint64 goodsId, const QString &code, const QString &psu);

// "Товар с артикулом "%s" уже существует!" and "Товар с псевдокодом "%s" уже существует!"
QString codeTakenMessage(const QString &code);
QString pseudoCodeTakenMessage(const QString &psu);

} // namespace catalog
