#pragma once

// The goods configurator "Конфигуратор товаров": the shared tree-and-values
// frame over `conf`; a configuration's short description, goods sort order and
// component slots, each slot filled from sections ("Состав №1") and from
// single goods ("Состав №2") (catalog/configurations/Configurations.h).

#include "core/shopdb/OpenShop.h"
#include "core/widgets/TreeValuesWindow.h"

class QAction;
class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;
class QToolButton;

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

namespace platform {
class KeptWindows;
}

namespace catalog {

class TFConfUnit;

class TFConf : public core::TreeValuesWindow
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows, which the window's buttons open;
    // `host`: the list-window host of the program that makes the window.
    TFConf(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop,
           QWidget *parent = nullptr);

    qint64 CurrentUnitId = 0;
    // The copied slots; emptied each time the window is shown.
    QList<qint64> CopyBuffer;
    qint64 CopySourceConfId = 0;
    int CopyCount = 0;

public Q_SLOTS:
    void AddValueExecute();
    void EditValueExecute();
    void DelValueExecute();
    void CopyValuesExecute();
    void PasteValuesExecute();
    void AQueryConfTopicExecute();
    void AQueryConfStoreExecute();
    void SourceButtons();
    void AConfTopicAddExecute();
    void AConfTopicDelExecute();
    void AConfStoreAddExecute();
    void AConfStoreDelExecute();

protected:
    void showEvent(QShowEvent *event) override;
    void loadPanel(qint64 id, bool isItem) override;
    QVariantMap panelValues() override;
    // A folder shows only its description.
    void showItemParts(bool isItem) override;
    // Slots are copied by a drag begun with Ctrl held.
    void valuesDropped(qint64 nodeId, const QList<qint64> &keys, Qt::KeyboardModifiers modifiers) override;
    // CurrentUnitId, copy and paste, and the slot's sources.
    void valueButtonsUpdated() override;

private:
    platform::KeptWindows &m_kept;
    QPlainTextEdit *MDescr = nullptr;
    QToolButton *BBHTML = nullptr;
    QButtonGroup *RGSortType = nullptr;
    core::DataGrid *DBConfTopic = nullptr;
    core::DataGrid *DBConfStore = nullptr;
    QSplitter *SPSlots = nullptr;   // the slot panel beside the sources
    QSplitter *SPSources = nullptr; // the section panel over the goods panel
    QLineEdit *EFullTopicName = nullptr;
    TFConfUnit *UnitEditor = nullptr;
    QAction *CopyValues = nullptr;
    QAction *PasteValues = nullptr;
    QAction *AConfTopicAdd = nullptr;
    QAction *AConfTopicDel = nullptr;
    QAction *AUpConfTopic = nullptr;
    QAction *ADownConfTopic = nullptr;
    QAction *AConfStoreAdd = nullptr;
    QAction *AConfStoreDel = nullptr;
    QAction *AUpConfStore = nullptr;
    QAction *ADownConfStore = nullptr;

    void buildPanel();
    void moveSources(core::DataGrid *grid, const QString &table, const QString &key, bool up);
    void showFullName(core::DataGrid *grid);

    QStringList m_topicPaths;
    core::db::SqlGridModel *m_sections = nullptr;
    core::db::SqlGridModel *m_goods = nullptr;
};

} // namespace catalog
