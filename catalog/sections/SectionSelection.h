#pragma once

// The selection-by-characteristics block of a section: its title, design set
// and place (`topic`), the characteristics it offers (`topic_filter`) and the
// sections it selects from (`topic_filter_area`). The characteristics tree and
// the section tree are read with the section's rows joined to them by its bound
// id, so no view file is written for it.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace catalog {

struct SectionOptions; // SectionOptionLists.h

struct SelectionBlock
{
    QString name;      // select_name
    int dirIndex = -1; // entry of DirSelect.txt, -1 none
    int placeType = 0; // select_place_type: 0 before the goods, 1 after
};
SelectionBlock loadSelectionBlock(const QSqlDatabase &db, qint64 topicId, const SectionOptions &options);
// The design set is stored as the chosen entry's code (the first entry's when
// none is chosen).
void saveSelectionBlock(const QSqlDatabase &db, qint64 topicId, const SelectionBlock &block,
                        const SectionOptions &options);

// The pictures of the characteristics tree.
enum CharacteristicPicture { FolderPicture = 0, NotOfferedPicture = 2, OfferedPicture = 3 };

// One characteristic (row of `info`) in tree order, with the section's settings
// for it when the block offers it.
struct CharacteristicNode
{
    qint64 id = 0;
    QString name;
    int level = 0; // stored tlevel (core::treeParents builds the tree)
    bool folder = false;
    bool offered = false;
    int valuesCol = 1;
    int listType = 0; // 0 "Таблица значений", 1 "Перечень значений", 2 "Выпадающий список значений"

    int picture() const { return folder ? FolderPicture : offered ? OfferedPicture : NotOfferedPicture; }
};
QStringList listTypeCaptions();
QList<CharacteristicNode> readCharacteristics(const QSqlDatabase &db, qint64 topicId);

// What the page enables for the characteristic shown (nullptr: none selected).
struct CharacteristicControls
{
    bool set = false, unset = false;
    bool listType = false; // CBListType and its label
    bool valuesCol = false; // SEValuesCol and its label: only for the stored view "Таблица значений"

    friend bool operator==(const CharacteristicControls &, const CharacteristicControls &) = default;
};
CharacteristicControls characteristicControls(const CharacteristicNode *node);

// Offers a characteristic (values_col 1, the view left empty, which reads as
// "Таблица значений"); false when it is offered already.
bool offerCharacteristic(const QSqlDatabase &db, qint64 topicId, qint64 infoId);
// False when it was not offered.
bool withdrawCharacteristic(const QSqlDatabase &db, qint64 topicId, qint64 infoId);
// Stores the view and column count of an offered characteristic; a
// characteristic that is not offered is not written (false).
bool storeCharacteristicView(const QSqlDatabase &db, qint64 topicId, qint64 infoId, int valuesCol,
                             int listType);

// One section in tree order, marked when the block selects from it.
struct AreaNode
{
    qint64 id = 0;
    QString name;
    int level = 0;
    int kind = 0;
    bool inArea = false;

    // 1 inside the area, else kind * 2.
    int picture() const { return inArea ? 1 : kind * 2; }
};
QList<AreaNode> readArea(const QSqlDatabase &db, qint64 topicId);

// The set action applies to a goods section outside the area (picture 0), the
// unset action to a section inside it (picture 1).
bool areaSetAllowed(const AreaNode &node);
bool areaUnsetAllowed(const AreaNode &node);
// The node at `index` and, when withBranch, every node of its branch, whatever
// their kind (a text page joins the area through its parent).
QList<qint64> areaChangeIds(const QList<AreaNode> &nodes, int index, bool withBranch);
bool hasSubSections(const QList<AreaNode> &nodes, int index);
// Inserts the missing area rows / deletes the existing ones, one transaction;
// returns how many rows changed.
int addToArea(const QSqlDatabase &db, qint64 topicId, const QList<qint64> &areaIds);
int removeFromArea(const QSqlDatabase &db, qint64 topicId, const QList<qint64> &areaIds);

} // namespace catalog
