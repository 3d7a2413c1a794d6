#pragma once

#include <QList>
#include <QString>

// Records of the storefront's list formats (review, partner and customer
// changes, the order lists): fields joined by "|", each record ended by ";",
// nothing escaped, read by the storefront's scripts in Windows-1251. A field
// holding "|" or ";" would be read as further fields or records; so would a
// character the code page lacks, which the request's encoding writes as "&#N;"
// with its ";". Such a field is refused here, before anything is sent, by the
// caption the user knows it by.
namespace core {

struct ListField
{
    QString caption; // the field as the window names it ("E-mail")
    QString text;
};

// Why the field cannot travel in a list record; empty when it can.
QString listFieldFault(const ListField &field);

// The first fault among the fields; empty when every field can travel.
QString listFieldsFault(const QList<ListField> &fields);

// The fields joined by "|" and ended by ";". Throws platform::Failure with
// the first field's fault.
QString listRecord(const QList<ListField> &fields);

} // namespace core
