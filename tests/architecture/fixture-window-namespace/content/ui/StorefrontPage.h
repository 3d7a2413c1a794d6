// A page over a frame of the subsystem's own, left in the global namespace,
// and a model beside it (not a window).
#pragma once

#include <QAbstractTableModel>

class ReviewRowsModel : public QAbstractTableModel
{
};

class ReviewsPage : public content::StorefrontPage
{
};
