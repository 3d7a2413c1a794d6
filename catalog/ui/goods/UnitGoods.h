#pragma once

// The goods card "Карточка товара" (TFGoods): adds a goods to a section or
// edits one. A view over catalog/goods (GoodsRecord, AssignmentTree,
// GoodsCharacteristics, PersonalValues, GoodsFamily, GoodsFiles) made of one
// page class per tab: GoodsMainPage (with GoodsFilesPanel and
// GoodsDiscountGroup), GoodsInfoPage, GoodsParamPage, GoodsKitPage,
// GoodsFamilyPage, GoodsAdvertPage, GoodsSeoPage. The `store` row's columns
// are held in the pages' boxes and written by OK; everything else is written
// at once when the user acts.

#include "catalog/goods/GoodsRecord.h"
#include "catalog/ui/GoodsWindows.h"
#include "catalog/ui/goods/GoodsCardContext.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QPushButton;
class QTabWidget;

namespace catalog {
class GoodsCardPage;
class GoodsMainPage;
class GoodsParamPage;
} // namespace catalog

namespace platform {
class KeptWindows;
}

namespace catalog {

class TFGoods : public QDialog
{
    Q_OBJECT
public:
    // `kept` and `host`: the program's kept windows and list-window host,
    // which the card's pages open their windows with.
    TFGoods(platform::KeptWindows &kept, const core::ListWindowHost &host, QWidget *parent = nullptr);

    // The card's pages, by index as other windows address them.
    enum Page { MainPage = 0, InfoPage, ParamPage, KitPage, FamilyPage, AdvertPage, SeoPage, PageCount };

    // Fills the card for the request (FormShow) and runs it modally. Returns
    // the id of the goods saved last, 0 when none was saved.
    qint64 run(const core::OpenShop &shop, const catalog::GoodsCardRequest &request);
    // Fills the card for the request without showing it (run() does this
    // first). Throws platform::Failure when the goods cannot be read.
    void open(const core::OpenShop &shop, const catalog::GoodsCardRequest &request);

    // The goods on the card (a goods being added has its row from the start).
    qint64 selectedGoodsId() const { return m_card.goodsId; }
    // Something the OK would write was changed since the card was filled or saved.
    bool goodsChanged() const { return GoodsChanged; }

protected:
    void reject() override;
    // Keeps the card's size and its grids' columns with the shop's window layouts.
    void done(int result) override;

private Q_SLOTS:
    void FormShow();
    void PCGoodsChange(int page);
    void BOkClick();

private:
    void fillChoices();
    catalog::GoodsForm readControls() const;
    void fillControls(const catalog::GoodsForm &form);
    // Runs the save; true when stored.
    bool saveCard(bool allowNext);
    // The closing steps after the question; false keeps the card open.
    bool mayClose();
    void markChanged();

    catalog::GoodsCardContext m_card; // what the pages read
    bool GoodsCardAddMode = false;
    int GoodsCardStartPage = 0;
    bool GoodsChanged = false;
    bool GoodsSaved = false;
    qint64 LastSavedId = 0;
    bool m_filling = false; // the pages are being filled: no change mark
    bool m_closing = false; // closing was decided: no second question
    std::array<bool, PageCount> m_loaded{};
    catalog::GoodsForm m_loadedForm; // columns the card shows nowhere travel unchanged

    QTabWidget *PCGoods = nullptr;
    std::array<catalog::GoodsCardPage *, PageCount> m_pages{};
    catalog::GoodsMainPage *m_main = nullptr;
    catalog::GoodsParamPage *m_param = nullptr;
    QCheckBox *CBNotClose = nullptr; // "Не закрывать окно"
    QPushButton *BOk = nullptr;
    QPushButton *BCancel = nullptr;
};

} // namespace catalog
