#pragma once

// The advert groups placed on a section (`topic_adv`): the page's list, adding,
// editing, removing and moving placements, and copying them onto another
// section by a drag onto the tree.

#include "core/shopdb/OrderedList.h"
#include "core/sql/SqlGridModel.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace catalog {

// One placement's settings as the placement dialog edits them.
struct AdvertPlacement
{
    qint64 advId = 0;
    QString newName;      // new_name
    QString placeCode;    // place_code
    int placeType = 0;    // place_type
    QString dirName;      // dir_name
    int colNum = 1;       // col_num
    bool compare = false; // iscompare
    bool oneTime = false; // one_time
    qint64 pos = 0;

    friend bool operator==(const AdvertPlacement &, const AdvertPlacement &) = default;
};

// The placements of the section bound first (id, name, new_name, place_code,
// pos, how = goods in the group, 0 for none), in `pos` order. Key column `id`
// (the group's id, unique within a section).
QString sectionAdvertsSql();
// "Рекламная группа", "Заголовок блока", "Место размещения", "Товаров в группе".
QList<core::db::GridColumn> sectionAdvertColumns();
// The caption of a placement key from "PlacesAdvert.txt" lines (matched
// ignoring case), the key itself when no line has it.
QString placeCaption(const QStringList &placesAdvert, const QString &code);

// The section's placements in display order.
QList<AdvertPlacement> readPlacements(const QSqlDatabase &db, qint64 topicId);

// Adds the placement at the next "topic_adv_pos" position; false (nothing
// written, no counter value taken) when the section already has the group.
bool addPlacement(const QSqlDatabase &db, qint64 topicId, const AdvertPlacement &placement);
// Rewrites the placement's settings (not its group or position); false when the
// section no longer has it.
bool editPlacement(const QSqlDatabase &db, qint64 topicId, const AdvertPlacement &placement);
// Removes the section's placements of those groups in one transaction; the
// groups and their goods stay. Returns how many were removed.
int removePlacements(const QSqlDatabase &db, qint64 topicId, const QList<qint64> &advIds);
// Moves the placement of the group one place up or down in the section's list:
// it trades `pos` with its neighbour. False when it is already at that end or
// is not in the list.
bool movePlacement(const QSqlDatabase &db, qint64 topicId, qint64 advId, core::MoveDirection direction);

// The tool buttons of the page.
struct AdvertButtons
{
    bool edit = false, remove = false, up = false, down = false;
    friend bool operator==(const AdvertButtons &, const AdvertButtons &) = default;
};
AdvertButtons advertButtons(int rowCount, int currentRow, qint64 currentAdvId);

// The placement dialog offers the place type and the one-time box only off the
// front page (tree pictures 6 and 7).
bool placementTypeEditable(int sectionPicture);
// The tree picture of a stored section (kind and active flag); -1 when there is
// no such section.
int readSectionPicture(const QSqlDatabase &db, qint64 topicId);

// The placements being dragged from the page onto the tree.
struct AdvertDrag
{
    qint64 topicId = 0;   // the section they come from
    QList<qint64> advIds; // the dragged groups in selection order

    bool isEmpty() const { return advIds.isEmpty(); }
};
// A drop is accepted on any section except the one the placements come from.
bool acceptsAdvertDrop(const AdvertDrag &drag, qint64 targetTopicId);
// "Копировать рекламные группы в ...", shown while dragging.
QString advertDragStatus();

// Copies the dragged placements onto the target in one transaction. A group the
// target has already gets the source's place, type, design set, columns and
// compare flag and keeps its title, one-time flag and position; another group is
// inserted with all seven settings at a new position. Refused (false, nothing
// written) onto the source section itself or with nothing dragged. A dragged
// group the source no longer has is skipped.
bool copyPlacements(const QSqlDatabase &db, const AdvertDrag &drag, qint64 targetTopicId);

} // namespace catalog
