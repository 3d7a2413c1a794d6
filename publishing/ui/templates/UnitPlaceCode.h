#pragma once

// TFPlaceCode, "Редактор наборов дизайн-макетов и мест размещения данных": the
// design-set and placement-key lists of the shop folder
// (publishing/templates/PlaceLists.h), every change written to its file at once.

#include "publishing/templates/PlaceLists.h"

#include <QDialog>

#include <functional>
#include <span>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace publishing {

class TFPlaceCode : public QDialog
{
    Q_OBJECT
public:
    explicit TFPlaceCode(QWidget *owner);

    // The shop folder whose lists are edited; set before every showing.
    void setShopFolder(const QString &folder) { m_folder = folder; }
    // Run when the window closes (the main window reloads its option lists and section page).
    void setOnClosed(std::function<void()> closed) { m_onClosed = std::move(closed); }

    void FormShow();
    void FormClose();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // One half of the window: a group of lists, the chosen list and its editing.
    struct Half
    {
        std::span<const publishing::templates::PlaceList> lists;
        QGroupBox *group = nullptr;
        QButtonGroup *items = nullptr;
        QLabel *label = nullptr; // the chosen item's caption and a blank
        QListWidget *list = nullptr;
        QLineEdit *code = nullptr;
        QLineEdit *caption = nullptr;
        QPushButton *add = nullptr;
        QPushButton *save = nullptr;
        QPushButton *remove = nullptr;
    };
    Half Dir;    // "Дизайн-макеты "
    Half Places; // "Места размещения"
    QPushButton *BClose = nullptr;

    void buildHalf(Half &half, const QString &title, const QString &prefix, const QString &codeCaption,
                   int codeLimit, std::span<const publishing::templates::PlaceList> lists);
    void chooseItem(Half &half, int index);
    void selectionRule(Half &half);
    void addLine(Half &half);
    void saveLine(Half &half);
    void deleteLine(Half &half);
    void writeList(Half &half);
    QString filePath(const Half &half) const;

    QString m_folder;
    std::function<void()> m_onClosed;
};

} // namespace publishing
