#pragma once

// The pictures of the order file's status columns: an order's status (0 new
// to 5 marked for deletion) and its payment (1 not paid, 2 paid).

#include <QHash>
#include <QIcon>

namespace orders {

QHash<qint64, QIcon> orderStatusPictures();
QHash<qint64, QIcon> orderPaymentPictures();

} // namespace orders
