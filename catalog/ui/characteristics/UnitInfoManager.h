#pragma once

// The characteristics manager "Менеджер характеристик": the shared
// tree-and-values frame over `info` with the characteristic's settings and
// its list of values (catalog/characteristics), and the value editor
// "Редактирование значения". Reached through catalog/ui/ManagerWindows.h.

#include "catalog/characteristics/InfoValues.h"
#include "catalog/characteristics/TreePanels.h"
#include "catalog/ui/characteristics/ValueDialog.h"
#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"
#include "core/widgets/TreeValuesWindow.h"

#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace platform {
class KeptWindows;
}

namespace catalog {

// The characteristic value's editor: its name (one line, at most 255 characters).
class TFInfoValue : public catalog::ValueDialog
{
    Q_OBJECT
public:
    explicit TFInfoValue(platform::KeptWindows &kept, QWidget *parent = nullptr);

    // The value's name as the editor holds it.
    QString name() const;
    void setName(const QString &name);

protected:
    void shown() override;

private:
    QPlainTextEdit *MName = nullptr;
};

class TFInfoManager : public core::TreeValuesWindow
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows, which the manager's value editor
    // and its HTML button open theirs in.
    // `host`: the list-window host of the program that makes the window.
    TFInfoManager(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop,
                  QWidget *parent = nullptr);

    // Public: a caller presets it (and the characteristic, currentId())
    // before showing and reads them after.
    qint64 CurrentValueId = 0;
    // The values cut for moving; emptied each time the window is shown.
    catalog::ValueCutBuffer Buffer;

public Q_SLOTS:
    void AddValueExecute();
    void EditValueExecute();
    void DelValueExecute();
    void ACutValuesExecute();
    void APasteValuesExecute();
    void ASortAZExecute();
    void ASortZAExecute();
    void AShowUnusedExecute();
    void ACollapseDuplicateExecute();

protected:
    void showEvent(QShowEvent *event) override;
    void loadPanel(qint64 id, bool isItem) override;
    QVariantMap panelValues() override;
    void showItemParts(bool isItem) override;
    // Values are moved by a drag begun with Ctrl and Alt held.
    void valuesDropped(qint64 nodeId, const QList<qint64> &keys, Qt::KeyboardModifiers modifiers) override;
    // The count, CurrentValueId and the window's own value actions.
    void valueButtonsUpdated() override;

private:
    QLineEdit *EId = nullptr;
    QLineEdit *ECount = nullptr;
    QCheckBox *CBInMain = nullptr;
    QCheckBox *CBInPreview = nullptr;
    QCheckBox *CBInFamily = nullptr;
    QLabel *LPlaceCode = nullptr;
    QComboBox *CBPlaceCode = nullptr;
    QToolButton *BClearPlace = nullptr;
    QPlainTextEdit *MDescr = nullptr;
    QToolButton *BHtml = nullptr;
    TFInfoValue *ValueEditor = nullptr;
    QAction *ACutValues = nullptr;
    QAction *APasteValues = nullptr;
    QAction *ASortAZ = nullptr;
    QAction *ASortZA = nullptr;
    QAction *AShowUnused = nullptr;
    QAction *ACollapseDuplicate = nullptr;

    void buildPanel();
    void sortValues(bool descending);

    QList<catalog::CodedEntry> m_places;
    platform::KeptWindows &m_kept;
};

} // namespace catalog
