#pragma once

// "Выбор раздела": the modal dialog through which a window lets the user choose
// one section of the catalogue. One instance, made on first use
// (TFTopicSelect::kept(kept)) and kept.
//
// Callers run it through choose(), which gives the section taken.
//
// Each time the dialog becomes the active window it reads the whole section
// tree afresh from the open shop's `topic` table in `absindex` order (a row
// deeper than the one before becomes its child, whatever the jump; a shallower
// one climbs to the ancestor of its level) and selects the first section, so a
// section added meanwhile in another window is there. A node's picture is
// 2 x `istype`, plus 1 for an inactive section. Enter presses "&ОК", Esc
// "&Отмена".

#include "core/widgets/SectionTreeView.h"

#include <QDialog>
#include <QSqlDatabase>

#include <optional>

namespace platform {
class KeptWindows;
}

class QLabel;
class QPushButton;
class QTreeWidget;

namespace core {

class TFTopicSelect : public QDialog
{
    Q_OBJECT
public:
    explicit TFTopicSelect(QWidget *parent = nullptr);
    ~TFTopicSelect() override;

    // The one instance of the program, kept by its kept windows and made on
    // first use as a child of the main window.
    static TFTopicSelect *kept(platform::KeptWindows &windows);

    // A section taken with OK: its `id`, its position among all nodes of the
    // tree in display order counted from 0, and its caption.
    struct Choice
    {
        int id = 0;
        int index = 0;
        QString caption;
    };
    // Runs the picker modally over the sections of the shop whose connection
    // is given (kept until the next run). Nothing when it was cancelled or no
    // section was selected.
    std::optional<Choice> choose(const QSqlDatabase &db);

    // Item data roles of the tree: the section id and the picture index.
    static constexpr int IdRole = core::kSectionIdRole;
    static constexpr int PictureRole = core::kSectionPictureRole;

    // Rebuilds the tree from the database and selects the first node. Throws
    // platform::Failure on a database error.
    void BuildTree();
    void BOkClick();

    // The connection of the shop whose sections are shown; without one the
    // dialog says the shop is not open. An empty one lets go of the shop.
    void setDatabase(const QSqlDatabase &db) { m_database = db; }

protected:
    bool event(QEvent *event) override;

private:
    QSqlDatabase database() const;

    QLabel *LTopic = nullptr;
    QTreeWidget *TVTopic = nullptr;
    QPushButton *BOk = nullptr;
    QPushButton *BCancel = nullptr;

    QSqlDatabase m_database;
    Choice m_choice;
    bool m_buildFailed = false;
};

} // namespace core
