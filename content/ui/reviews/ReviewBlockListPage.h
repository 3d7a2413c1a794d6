#pragma once

// The review window's tab "Черный список" (TFGoodsVoice): the addresses whose
// reviews the storefront refuses, fetched, added and removed there
// (content/reviews/BlockList.h).

#include "content/ui/StorefrontPage.h"

namespace content {
class TFBlockListAdd;
} // namespace content

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

namespace content {

class ReviewBlockListPage : public StorefrontPage
{
    Q_OBJECT
public:
    ReviewBlockListPage(StorefrontPageContext &shared, QWidget *parent);

    void load() override;
    void clear() override;
    void loadLayout(const core::WindowLayout &layout) override;
    void saveLayout(const core::WindowLayout &layout) const override;

    void ABlockListRefreshExecute();
    void ABlockListAddExecute();
    void ABlockListRemoveExecute();
    // "Добавить", the dialog starting with `address`.
    void addToBlockList(const QString &address);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openBlockList();
    void updateBlockActions();

    core::DataGrid *DBBlock = nullptr;
    core::db::SqlGridModel *QBlock = nullptr;

    // Made on first use and kept.
    TFBlockListAdd *m_blockAdd = nullptr;
};

} // namespace content
