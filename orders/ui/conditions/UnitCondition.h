#pragma once

// The additional services "Дополнительные услуги" (TFCondition): the shared
// tree-and-values frame over `condition` with a service's four cost terms
// (orders/conditions/Conditions.h).

#include "core/shopdb/OpenShop.h"
#include "core/widgets/TreeValuesWindow.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace platform {
class KeptWindows;
}

namespace orders {

class TFCondition : public core::TreeValuesWindow
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows (the HTML editor of the description);
    // `host`: the list-window host of the program that makes the window.
    TFCondition(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop,
                QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void loadPanel(qint64 id, bool isItem) override;
    QVariantMap panelValues() override;
    // The item's fields show for an item only.
    void showItemParts(bool isItem) override;

private:
    void buildPanel(platform::KeptWindows &kept);

    QPlainTextEdit *MDescr = nullptr;
    QWidget *PValues = nullptr;
    QLineEdit *ESuma = nullptr;
    QComboBox *CBSumaCurrID = nullptr;
    QLineEdit *EProc = nullptr;
    QLineEdit *EMultiplexHow = nullptr;
    QLineEdit *EMultiplexHowTax = nullptr;
};

} // namespace orders
