#pragma once

// A page of the section area (goods, text, adverts, selection, settings): the
// area loads it for the section selected in the tree and asks it to save its
// edits for the section still selected before the selection or the page
// changes.

#include "core/sql/SqlGridModel.h"

#include <QWidget>

namespace catalog {

class SectionPageWidget : public QWidget
{
public:
    using QWidget::QWidget;

    // Fills the page for `topicId` (0: no section selected).
    virtual void loadSection(qint64 topicId) = 0;
    // Writes the page's edits for `topicId`; a page that writes at once has
    // nothing to do here. Throws platform::Failure when the edits cannot be saved.
    virtual void saveSection(qint64 topicId) { (void)topicId; }
    // The shop is about to close (or to be checked or swapped): every query of
    // the page on its database ends here. The page's grids let go of the
    // connection: the next load gives them the next shop's.
    virtual void releaseShop()
    {
        for (core::db::SqlGridModel *model : findChildren<core::db::SqlGridModel *>())
            model->clear();
    }
};

} // namespace catalog
