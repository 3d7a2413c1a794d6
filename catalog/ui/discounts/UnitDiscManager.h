#pragma once

// The discount manager "Менеджер скидок": the shared tree-list editor over
// `discount` with a discount's conditions and value
// (catalog/discounts/Discounts.h), and the way to the buyer categories.

#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"
#include "core/widgets/TreeListEditor.h"

#include <optional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace platform {
class KeptWindows;
}

namespace catalog {

class TFCategory;

class TFDiscManager : public core::TreeListEditor
{
    Q_OBJECT
public:
    // currentId(): on opening the discount to select; while open and after
    // closing the selected one (0 when none). Kept between openings.
    // `kept`: the program's kept windows, which the HTML editor is opened in.
    // `host`: the list-window host of the program that makes the window,
    // handed on to the buyer categories.
    TFDiscManager(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop,
                  QWidget *parent = nullptr);

public Q_SLOTS:
    void ACategoryRemoveExecute();
    void ACategoryManagerExecute();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPlainTextEdit *MDescr = nullptr;
    QToolButton *BBHTML = nullptr;
    QWidget *PValues = nullptr;
    QLineEdit *EFromHow = nullptr;
    QComboBox *CBCategoryID = nullptr;
    QPushButton *BCategoryRemove = nullptr;
    QPushButton *BCategoryManager = nullptr;
    QLineEdit *EProc = nullptr;
    QLineEdit *ESuma = nullptr;
    QComboBox *CBSumaCurrID = nullptr;

    void buildPanel();
    void loadPanel(qint64 id);
    QVariantMap panelValues() const;
    void loadLists();

    core::OpenShop m_shop;
    platform::KeptWindows &m_kept;
    core::ListWindowHost m_host;
    TFCategory *m_categories = nullptr;
    // The category key as stored: a category deleted meanwhile keeps its id
    // (the shop's cleanup clears it), though the list no longer shows it.
    qint64 m_categoryId = 0;
};

} // namespace catalog
