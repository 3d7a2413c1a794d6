#pragma once

// The icon area of a value editor: a 129 by 129 preview of one picture file
// with "Редактировать" (the picture maker) and "Удалить". It knows no table of
// its own: the owner says which picture it shows, how a picture is made and
// how it is removed, so any editor of any program can place one.

#include "core/widgets/MainServices.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace core {

// The picture one area shows, and what its picture maker is given.
struct IconPicture
{
    QString file;      // the picture file; nothing shows while it does not exist
    QString nameTable; // the picture's kind (icons.name_table)
    qint64 elemId = 0; // the picture's owner; 0 while there is none: the buttons do nothing
    QString iconCode;  // icons.code, the file's name without ".jpg"
};

// What the area's buttons do, the same for every picture it shows.
struct IconActions
{
    // "Редактировать" and a click on the picture; true when a picture was written.
    PictureEditor edit;
    // Asked (Yes/No, under the window's title) before "Удалить" removes.
    QString deleteQuestion;
    // Removes the picture (its file and its record); a failure is shown to the user.
    std::function<void(const IconPicture &picture)> remove;
};

// Its controls carry the names "IIcon", "BEditIcon" and "BDelIcon".
class ValueIconArea : public QWidget
{
    Q_OBJECT
public:
    explicit ValueIconArea(QWidget *parent = nullptr);

    void setActions(IconActions actions);
    // Shows the picture's file (shrunk to the area when larger); "Удалить" is
    // enabled only while there is one.
    void showPicture(const IconPicture &picture);

public Q_SLOTS:
    void EditIcon();
    void DeleteIcon();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *IIcon = nullptr;
    QPushButton *BEditIcon = nullptr;
    QPushButton *BDelIcon = nullptr;
    IconActions m_actions;
    IconPicture m_picture;
};

} // namespace core
