#pragma once

// The placement dialog "Параметры вывода рекламной группы": which group, its
// block title, place on the page, place type, goods columns, display options
// and design set of one placement. It writes no table; its callers (the
// section's advert page, the goods card's advert page, the bulk assignment)
// hand it a placement and take the one it gives back after OK (see
// catalog/ui/AdvertWindows.h).

#include "catalog/characteristics/TreePanels.h"
#include "core/shopdb/OpenShop.h"

#include <QDialog>

#include <functional>
#include <optional>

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

namespace catalog {

class TFAddAdvert : public QDialog
{
    Q_OBJECT
public:
    explicit TFAddAdvert(QWidget *parent = nullptr);

    // Chooses a group (the picker); returns {id, caption}, id 0 for none.
    using GroupPicker = std::function<std::pair<qint64, QString>(qint64 preselectId)>;
    // Runs the dialog modally over the placement asked for, in the shop whose
    // folder holds "PlacesAdvert.txt" and "DirAdvert.txt"; "..." chooses the
    // group through `pickGroup`. The placement taken with OK (accepted set),
    // nothing when the dialog was closed.
    std::optional<catalog::AdvertPlacementResult>
    edit(const core::OpenShop &shop, const catalog::AdvertPlacementRequest &request, GroupPicker pickGroup);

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

    // Fills the controls from the placement asked for; the design and place
    // keys stay as the dialog held them last when the request keeps them.
    void setRequest(const catalog::AdvertPlacementRequest &request);
    // The placement as the controls hold it (accepted left false).
    catalog::AdvertPlacementResult placement() const;
    void CBIsCompareClick();
    // The place type chosen (-1: none), and choosing one (-1 clears).
    int placeType() const;
    void setPlaceType(int index);

    core::OpenShop m_shop;
    qint64 m_advertId = 0;
    QString m_placeCode;
    QString m_dirName;
    GroupPicker m_pickGroup;
    QList<catalog::CodedEntry> m_places;
    QList<catalog::CodedEntry> m_designs;
};

} // namespace catalog
