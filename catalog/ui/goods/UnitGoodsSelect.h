#pragma once

// The goods picker "Выбор товаров": the section tree on the left, the goods of
// the selected section on the right (the shared grid over catalog/goods's
// goods query), the code/name search below (catalog::GoodsSearch). Callers
// reach it through catalog/ui/GoodsWindows.h.
//
// The order desk's variant (GoodsSelectVariant::Desk) lists the desk's
// mirrored catalogue with its own columns (catalog/goods/DeskGoodsQuery.h),
// has the search above the grid and no quantity panel, and adds the preview
// of the focused goods' storefront page at the bottom (UnitGoodsSelectDesk.cpp).

#include "catalog/goods/GoodsSearch.h"
#include "core/shopdb/OpenShop.h"

#include <QDialog>
#include <QHash>
#include <QSqlDatabase>

class QAction;
class QHBoxLayout;
class QVBoxLayout;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform {
class PagePreview;
class PreviewTimer;
} // namespace platform

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

namespace catalog {

enum class GoodsSelectVariant {
    Shop, // Vendbase's picker over the shop's catalogue
    Desk, // the order desk's picker over its mirror, with the page preview
};

class TFGoodsSelect : public QDialog
{
    Q_OBJECT
public:
    explicit TFGoodsSelect(QWidget *parent = nullptr, GoodsSelectVariant variant = GoodsSelectVariant::Shop);
    ~TFGoodsSelect() override;

    // The shop whose goods are shown and whose "FormDesign.ini" keeps the layout.
    void setShop(const core::OpenShop &shop);

    // The section the tree selects when the dialog opens next.
    void setStartTopic(int topicId) { m_topicId = topicId; }
    // While it is open, the selected section (0 when the tree is empty); the
    // next opening starts on it unless another is set.
    int topicId() const { return m_topicId; }
    // The goods under the cursor (0 when none); its name is not cleared with it.
    qint64 focusedGoodsId() const { return m_focusedGoodsId; }
    const QString &focusedGoodsName() const { return m_focusedGoodsName; }
    // After OK: the selected goods, in grid order, and their number.
    const QList<qint64> &selectedIds() const { return m_selectedIds; }
    int selectedCount() const { return m_selectedCount; }

    // Vendbase's variant: "Добавить в количестве: " shown for this opening
    // (hidden again on closing) and the quantity in it (1 in the desk's variant).
    void showQuantity(bool shown);
    int quantity() const;

    // The order desk's variant only.
    // The storefront's address (the connection's shop address as typed; it is
    // normalised here) and the folder whose "FormDesign.ini" keeps the layout
    // (the shop's folder when none is given).
    void setPreviewSite(const QString &shopAddress);
    void setLayoutFolder(const QString &folder);
    // Replaces the preview's 500 ms timer (the picker owns it).
    void setPreviewTimer(platform::PreviewTimer *timer);
    // The address the preview shows next: "about:blank" or the page of the
    // focused goods.
    const QString &previewUrl() const { return m_previewUrl; }

public Q_SLOTS:
    void FormShow();
    void CreateSectionTreeExecute();
    void StateSectionExecute();
    void QueryGoodsExecute();
    void StateGoodsExecute();
    void TVTopicChange();
    void BOkClick();
    // Enter in the search edit.
    void ESearchKeyPress();
    void AFromDesignExecute();
    // The preview's timer ran out (also run at once when CBPreview is clicked).
    void TimerViewTimer();

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *PHow = nullptr; // "Добавить в количестве: ", hidden unless a caller shows it
    QSpinBox *SEHow = nullptr;
    QTreeWidget *TVTopic = nullptr;
    core::DataGrid *DBGoods = nullptr;
    QLineEdit *ESearch = nullptr;
    QPushButton *BOk = nullptr;
    QPushButton *BCancel = nullptr;
    QMenu *PMGoods = nullptr;
    QAction *AFromDesign = nullptr;

    QTreeWidgetItem *nodeOf(qint64 topicId) const;
    QString layoutFolder() const;
    // The desk's parts: built once, their state loaded and saved with the layout.
    void buildDeskParts(QVBoxLayout *body, QHBoxLayout *buttonRow);
    void loadDeskLayout();
    void saveDeskLayout();
    void deskGoodsState(int row);
    void restoreMaximisedBeforeClosing();

    const bool m_desk;
    int m_topicId = 0;
    qint64 m_focusedGoodsId = 0;
    QString m_focusedGoodsName;
    QList<qint64> m_selectedIds;
    int m_selectedCount = 0;
    QString m_previewUrl = QStringLiteral("about:blank");
    QString m_layoutFolder;
    QString m_previewSite;
    QSplitter *SplitterBottom = nullptr;
    QWidget *PView = nullptr;
    platform::PagePreview *WebBrowser = nullptr;
    QCheckBox *CBPreview = nullptr;
    QCheckBox *CBGoodsPage = nullptr;
    platform::PreviewTimer *TimerView = nullptr;
    int m_paneHeight = 0;

    QSqlDatabase m_db;
    QString m_shopFolder;
    core::db::SqlGridModel *m_goods = nullptr;
    QSplitter *m_splitter = nullptr;
    catalog::GoodsSearch m_search;
    qint64 m_pendingGoodsId = 0;
    QHash<qint64, QTreeWidgetItem *> m_nodes; // the tree's nodes by section id
};

} // namespace catalog
