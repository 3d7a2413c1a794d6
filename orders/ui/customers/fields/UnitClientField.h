#pragma once

// The customer registration fields "Поля регистрации покупателей"
// (TFClientField): the shared tree-list editor over `client_field` with a
// field's description, its "required" flag and its fixed value set, the
// template key of the selected node, and the shop's "e-mail required"
// setting; the value dialog "Редактирование значения" (TFClientFieldSet).
// Logic: orders/customers/fields/RegistrationFields.h.

#include "core/shopdb/OpenShop.h"
#include "core/widgets/TreeListEditor.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

namespace platform {
class KeptWindows;
}

namespace orders {

class TFClientFieldSet : public QDialog
{
    Q_OBJECT
public:
    explicit TFClientFieldSet(QWidget *parent = nullptr);

    QString value() const;
    void setValue(const QString &value);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *ESetValue = nullptr;
};

class TFClientField : public core::TreeListEditor
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows (the HTML editor of the description);
    // `host`: the list-window host of the program that makes the window.
    TFClientField(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop,
                  QWidget *parent = nullptr);

public Q_SLOTS:
    void AAddSetExecute();
    void AEditSetExecute();
    void ADelSetExecute();
    void AUpSetExecute();
    void ADownSetExecute();
    void ASortAZExecute();
    void ASortZAExecute();
    void UpdateSetButtons();

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildPanel(platform::KeptWindows &kept);
    void loadPanel(qint64 id);
    QVariantMap panelValues() const;
    void showFieldParts(bool isField);
    void reloadValues(qint64 fieldId);
    void reloadAndSelect(qint64 valueId, bool lastRow);
    void moveValues(bool up);
    void sortValues(bool descending);

    core::OpenShop m_shop;
    qint64 m_fieldId = 0; // the field whose values are listed; 0 none
    bool m_isField = false;
    TFClientFieldSet *ClientFieldSet = nullptr;
    QLineEdit *EKey = nullptr;
    QPlainTextEdit *MDescr = nullptr;
    QWidget *PField = nullptr;
    QCheckBox *CBNeed = nullptr;
    core::db::SqlGridModel *m_values = nullptr;
    core::DataGrid *DBSet = nullptr;
    QAction *AAddSet = nullptr;
    QAction *AEditSet = nullptr;
    QAction *ADelSet = nullptr;
    QAction *AUpSet = nullptr;
    QAction *ADownSet = nullptr;
    QAction *ASortAZ = nullptr;
    QAction *ASortZA = nullptr;
    QCheckBox *CBEmailReq = nullptr;
};

} // namespace orders
