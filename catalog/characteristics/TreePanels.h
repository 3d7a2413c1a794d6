#pragma once

// What the characteristics and parameters managers add to the shared tree
// editor (core/shopdb/TreeTable.h): the caption and columns of a new node, the
// panel's columns, and the shop's name=value lists the panels choose from
// ("PlacesInfo.txt" for a characteristic's placement, "DirParam.txt" for a
// parameter window's design).

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantMap>

namespace core {
struct TreeNode;
class TreeTable;
} // namespace core

namespace catalog {

// One line "code=caption" of a name=value list of the shop folder.
struct CodedEntry
{
    QString code;
    QString caption;
};

// The entries of the UTF-8 list in file order; lines without "=" are skipped,
// a missing file gives none.
QList<CodedEntry> readCodeList(const QString &file);
// The index of the entry with the code, -1 when none has it.
int indexOfCode(const QList<CodedEntry> &entries, QStringView code);

// The characteristics tree (`info`).
inline constexpr char16_t kNewInfoCaption[] = u"Новая характеристика ";
inline constexpr char16_t kInfoListFile[] = u"PlacesInfo.txt";
QVariantMap newInfoDefaults();  // in_main False, in_preview True, in_family False
QStringList infoPanelColumns(); // isfolder, in_main, in_preview, in_family, key_name, descr
QString deleteInfoQuestion();   // "Удалить характеристику с ее значениями?"

// What the characteristic picker hands back on OK: the characteristic's id and
// caption; 0 for a folder (which keeps the previous caption) or for no node
// (which empties it). Callers treat 0 as no choice.
struct InfoPick
{
    qint64 selectedId = 0;
    QString selectedName;
};
InfoPick pickCharacteristic(const core::TreeNode *node, const QString &previousName);

// The parameters tree (`param`).
inline constexpr char16_t kNewParamCaption[] = u"Новый параметр ";
inline constexpr char16_t kParamListFile[] = u"DirParam.txt";
// get_type 0, dir_name the first design's code (empty without designs),
// col_num 1, xpos 10, ypos 10, w 400, h 300; phis_type left empty (reads 0).
QVariantMap newParamDefaults(const QList<CodedEntry> &designs);
QStringList paramPanelColumns(); // isfolder, get_type, phis_type, dir_name, col_num, xpos, ypos, w, h
QString deleteParamQuestion();   // "Удалить параметр с его значениями?"

// The value editors' icon question ("Действительно удалить иконку к значению
// характеристики?" and "... параметра?").
QString deleteIconQuestion(bool parameter);

// Whether the tree's node `id` is stored as a folder, read from the table (the
// node may lie outside the tree the window holds, or have changed its type
// since); a node no row holds counts as a folder. Values, goods and slots are
// dropped only on nodes that are not folders.
bool storedAsFolder(const core::TreeTable &tree, qint64 id);

// A number typed into the panel: the whole number, or 0 for a text that is
// not one ("Ширина" typed as "abc" stores 0).
int wholeNumberOrZero(QStringView text);

} // namespace catalog
