#pragma once

// The controls that show a "code=caption" list (content/PlaceList.h): the
// captions in file order, the stored code's line selected (none when no line
// has it), and the code to store for the line chosen.

#include "content/PlaceList.h"

class QComboBox;
class QListWidget;

namespace content {

void fillPlaces(QComboBox *box, const PlaceList &list);
void fillPlaces(QListWidget *box, const PlaceList &list);
void showPlace(QComboBox *box, const PlaceList &list, const QString &code);
void showPlace(QListWidget *box, const PlaceList &list, const QString &code);
int chosenPlace(const QComboBox *box);
int chosenPlace(const QListWidget *box);

} // namespace content
