#pragma once

// The additional services "Дополнительные услуги" (TFCondition): the shared
// tree-list editor over `condition` with a service's four cost terms
// (orders/conditions/Conditions.h).

#include "core/shopdb/OpenShop.h"
#include "core/widgets/TreeListEditor.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class TFCondition : public core::TreeListEditor
{
    Q_OBJECT
public:
    explicit TFCondition(const core::OpenShop &shop, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildPanel();
    void loadPanel(qint64 id);
    QVariantMap panelValues() const;

    core::OpenShop m_shop;
    QPlainTextEdit *MDescr = nullptr;
    QWidget *PValues = nullptr;
    QLineEdit *ESuma = nullptr;
    QComboBox *CBSumaCurrID = nullptr;
    QLineEdit *EProc = nullptr;
    QLineEdit *EMultiplexHow = nullptr;
    QLineEdit *EMultiplexHowTax = nullptr;
};
