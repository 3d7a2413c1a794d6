#pragma once

// The parameters manager "Менеджер параметров": the shared tree-and-values
// frame over `param` with the parameter's storefront settings and its list of
// values (catalog/parameters), and the value editor "Редактирование значения".
// Reached through catalog/ui/ManagerWindows.h.

#include "catalog/characteristics/TreePanels.h"
#include "catalog/parameters/ParamValues.h"
#include "catalog/ui/characteristics/ValueDialog.h"
#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"
#include "core/widgets/TreeValuesWindow.h"

#include <optional>

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QButtonGroup;
class QSpinBox;

namespace platform {
class KeptWindows;
}

namespace catalog {

// The parameter value's editor: name, description and the price additions
// with the currency of the sum (the shop's currencies, listed each showing).
class TFParamValue : public catalog::ValueDialog
{
    Q_OBJECT
public:
    explicit TFParamValue(platform::KeptWindows &kept, QWidget *parent = nullptr);

    qint64 SumaCurrId = 0; // in and out: the currency of the sum

    // The fields as typed (amounts read in the Russian form, 0 for a text that is not a number).
    catalog::ParamValueFields fields() const;
    void setFields(const catalog::ParamValueFields &fields);

public:
    void done(int result) override;

protected:
    void shown() override;

private:
    QLineEdit *EName = nullptr;
    QPlainTextEdit *MDescr = nullptr;
    QLineEdit *EProc = nullptr;
    QLineEdit *ESuma = nullptr;
    QLineEdit *ETax = nullptr;
    QComboBox *CBSumaCurrID = nullptr;
};

class TFParamManager : public core::TreeValuesWindow
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows, which the manager's value editor
    // opens the calculator and its other shared windows in.
    // `host`: the list-window host of the program that makes the window.
    TFParamManager(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop,
                   QWidget *parent = nullptr);

    // Public: a caller presets it (and the parameter, currentId()) before
    // showing and reads them after.
    qint64 CurrentValueId = 0;
    // The copied values; emptied each time the window is shown, kept by a paste.
    catalog::ValueCopyBuffer Buffer;

public Q_SLOTS:
    void AddValueExecute();
    void EditValueExecute();
    void DelValueExecute();
    void CopyValuesExecute();
    void PasteValuesExecute();

public:
    void sortValues(catalog::ParamSort sort);

protected:
    void showEvent(QShowEvent *event) override;
    void loadPanel(qint64 id, bool isItem) override;
    QVariantMap panelValues() override;
    void showItemParts(bool isItem) override;
    // Values are copied by a drag begun with Ctrl held.
    void valuesDropped(qint64 nodeId, const QList<qint64> &keys, Qt::KeyboardModifiers modifiers) override;
    // CurrentValueId and the window's own value actions.
    void valueButtonsUpdated() override;

private:
    QRadioButton *RBWindow = nullptr; // RGGetType item 0
    QRadioButton *RBList = nullptr;   // RGGetType item 1
    QButtonGroup *RGGetType = nullptr;
    QGroupBox *GBPos = nullptr;
    QComboBox *CBDirName = nullptr;
    QLineEdit *EColNum = nullptr;
    QLineEdit *EXpos = nullptr;
    QLineEdit *EYPos = nullptr;
    QLineEdit *EW = nullptr;
    QLineEdit *EH = nullptr;
    QComboBox *CBPhisType = nullptr;
    QWidget *PValues = nullptr;
    TFParamValue *ValueEditor = nullptr;
    QAction *CopyValues = nullptr;
    QAction *PasteValues = nullptr;
    QAction *ASortAZ = nullptr;
    QAction *ASortZA = nullptr;
    QAction *ASort01 = nullptr;
    QAction *ASort10 = nullptr;

    void buildPanel();
    void showGetType();

    QList<catalog::CodedEntry> m_designs;
    platform::KeptWindows &m_kept;
};

} // namespace catalog
