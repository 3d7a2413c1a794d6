#pragma once

// "Резервное копирование локальной базы данных": saves the open shop into one
// zip archive (core/maintenance/ShopBackup.h) while the shop stays open. The
// archive is written completely or not at all; a failure is shown, and the
// dialog stays open with its cursor and gauge put back.

#include "core/shopdb/OpenShop.h"

#include <QDate>
#include <QDialog>

#include <functional>

class QProgressBar;
class QPushButton;
class QRadioButton;

namespace core {

class TFMakeBackup : public QDialog
{
    Q_OBJECT
public:
    explicit TFMakeBackup(QWidget *parent = nullptr);
    ~TFMakeBackup() override;

    // The shop saved, set before each run.
    void setShop(const core::OpenShop &shop) { m_shop = shop; }
    // Today's date for the proposed name (the system clock by default).
    void setClock(std::function<QDate()> today) { m_today = std::move(today); }

    void BSaveClick();

private:
    QRadioButton *RGType[2] = {};
    QPushButton *BSave = nullptr;
    QPushButton *BClose = nullptr;
    QProgressBar *PBDo = nullptr;

    core::OpenShop m_shop;
    std::function<QDate()> m_today;
};

} // namespace core
