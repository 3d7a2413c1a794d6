#pragma once

// TFTopicFilter: the section page "Выборка по характеристикам", the block of the
// section's site page where visitors choose characteristic values
// (catalog/sections/SectionSelection.h): its title, design set and place, the
// characteristics it offers with their view, and the sections it selects from.

#include "catalog/sections/SectionOptionLists.h"
#include "catalog/sections/SectionSelection.h"
#include "catalog/ui/sections/SectionPageWidget.h"

#include <QList>
#include <QSqlDatabase>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace core {
struct OpenShop;
} // namespace core

namespace catalog {

class TFTopicFilter : public SectionPageWidget
{
    Q_OBJECT
public:
    // `shop` is the binder's handle of the open shop and `options` the section
    // area's option lists (the design sets); both outlive the page.
    TFTopicFilter(const core::OpenShop &shop, const SectionOptions &options, QWidget *parent = nullptr);
    ~TFTopicFilter() override;

    // ATopicFilterRefreshExecute for the section.
    void loadSection(qint64 topicId) override;
    // ASaveSelectParamsExecute for the section loaded last.
    void saveSection(qint64 topicId) override;

    // Loads the page for the section; the characteristics manager's caller runs
    // it again after the manager closes while this page is open.
    void ATopicFilterRefreshExecute(qint64 topicId);
    void ATopicFilterRefreshExecute() { ATopicFilterRefreshExecute(m_topicId); }
    // Writes the block and the shown characteristic's view.
    void ASaveSelectParamsExecute();
    // Stores the view of the characteristic shown until now and shows the
    // selected one; the characteristics manager's caller runs it before the
    // manager opens while this page is open.
    void ATopicFilterButtonExecute();
    void ATopicFilterAreaButtonExecute();
    void ATopicFilterSetExecute();
    void ATopicFilterUnsetExecute();
    void ATopicFilterAreaSetExecute();
    void ATopicFilterAreaUnsetExecute();

    qint64 loadedTopicId() const { return m_topicId; }
    qint64 shownCharacteristicId() const { return m_shownId; }
    // The picture index a node of either tree shows.
    static int pictureOf(const QTreeWidgetItem *item);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QLineEdit *ESelectName = nullptr;
    QComboBox *CBSelectDir = nullptr;
    QRadioButton *RBBefore = nullptr; // RGSelectPlace: "до товаров"
    QRadioButton *RBAfter = nullptr;  // RGSelectPlace: "после товаров"
    QTreeWidget *TVTopicFilter = nullptr;
    QTreeWidget *TVTopicFilterArea = nullptr;
    QSpinBox *SEValuesCol = nullptr;
    QComboBox *CBListType = nullptr;
    QLabel *LValuesCol = nullptr;
    QLabel *LListType = nullptr;
    QSplitter *SplitterFilter = nullptr;
    QAction *ATopicFilterSet = nullptr;
    QAction *ATopicFilterUnset = nullptr;
    QAction *ATopicFilterAreaSet = nullptr;
    QAction *ATopicFilterAreaUnset = nullptr;

    void fillCharacteristics();
    void fillArea();
    void setPicture(QTreeWidgetItem *item, int picture, bool area);
    void changeArea(bool add);
    int currentIndex(const QTreeWidget *tree) const;
    void loadLayout();
    void saveLayout();

    const core::OpenShop &m_shop;
    const SectionOptions &m_options;
    qint64 m_topicId = 0;
    qint64 m_shownId = 0;                        // the characteristic shown in the boxes, 0 none
    QList<CharacteristicNode> m_characteristics; // in tree order, as the items
    QList<QTreeWidgetItem *> m_characteristicItems;
    QList<AreaNode> m_area;
    QList<QTreeWidgetItem *> m_areaItems;
    QString m_layoutFolder;
};

} // namespace catalog
