#pragma once

// The placement dialog "Параметры вывода рекламной группы": which group, its
// block title, place on the page, place type, goods columns, display options
// and design set of one placement. It writes no table; its callers (the
// section's advert page, the goods card's advert page, the bulk assignment)
// fill it, and read it after OK (see catalog/ui/CatalogWindows.h).

#include "catalog/characteristics/TreePanels.h"
#include "core/shopdb/OpenShop.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace catalog {
struct AdvertPlacementRequest;
struct AdvertPlacementResult;
} // namespace catalog

class TFAddAdvert : public QDialog
{
    Q_OBJECT
public:
    explicit TFAddAdvert(QWidget *parent = nullptr);
    // The shop whose folder holds "PlacesAdvert.txt" and "DirAdvert.txt".
    void setShop(const core::OpenShop &shop);

    qint64 AdvertId = 0;
    QString PlaceCode;
    QString DirName;
    // Chooses a group (the picker); returns {id, caption}, id 0 for none.
    std::function<std::pair<qint64, QString>(qint64 preselectId)> PickGroup;

    // Fills the controls from the placement asked for; the design and place
    // keys stay as the dialog held them last when the request keeps them.
    void setRequest(const catalog::AdvertPlacementRequest &request);
    // The placement as the controls hold it (accepted left false).
    catalog::AdvertPlacementResult placement() const;

public Q_SLOTS:
    void BAdvertSelectClick();
    void BOkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *LAdvertName = nullptr;
    QPushButton *BAdvertSelect = nullptr;
    QLineEdit *ENewName = nullptr;
    QListWidget *LBPlaceCode = nullptr;
    QGroupBox *RGPlaceType = nullptr;
    QButtonGroup *PlaceTypes = nullptr;
    QSpinBox *SEColNum = nullptr;
    QCheckBox *CBIsCompare = nullptr;
    QCheckBox *CBOneTime = nullptr;
    QComboBox *CBDirName = nullptr;
    QPushButton *BOk = nullptr;
    QPushButton *BClose = nullptr;

    void CBIsCompareClick();
    // The place type chosen (-1: none), and choosing one (-1 clears).
    int placeType() const;
    void setPlaceType(int index);

    core::OpenShop m_shop;
    QList<catalog::CodedEntry> m_places;
    QList<catalog::CodedEntry> m_designs;
};
