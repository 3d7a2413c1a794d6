/*
 * Fills combo boxes and list widgets with a PlaceList's captions, shows a stored code and reads
 * back the chosen row. Captions are added in list order, so a widget index is the list index that
 * codeToStore and indexOf use.
 */
#include "content/ui/PlaceControls.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace content {

void fillPlaces(QComboBox *box, const PlaceList &list)
{
    // Blocking signals keeps the refill from reporting a change of choice.
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(list.captions());
    box->setCurrentIndex(-1);
}

void fillPlaces(QListWidget *box, const PlaceList &list)
{
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(list.captions());
    box->setCurrentRow(-1);
    box->clearSelection();
}

void showPlace(QComboBox *box, const PlaceList &list, const QString &code)
{
    box->setCurrentIndex(list.indexOf(code));
}

void showPlace(QListWidget *box, const PlaceList &list, const QString &code)
{
    const int index = list.indexOf(code);
    box->setCurrentRow(index);
    // setCurrentRow(-1) may leave an old selection, so it is cleared for a code no line holds.
    if (index < 0)
        box->clearSelection();
}

int chosenPlace(const QComboBox *box)
{
    return box->currentIndex();
}

int chosenPlace(const QListWidget *box)
{
    // Only a selected item counts: a current row without selection gives -1.
    const QList<QListWidgetItem *> selected = box->selectedItems();
    return selected.isEmpty() ? -1 : box->row(selected.first());
}

} // namespace content
