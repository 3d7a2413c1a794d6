#pragma once

// TFPriceUpdate, "Обновление прайс-листа с сервера": the options of the price
// update and its run; drives publishing::prices::PriceUpdate over the program's
// request channel.

#include "core/channel/ui/StorefrontServices.h"
#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"

#include <QDialog>

class QCheckBox;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace core {
class TagConvention;
}

namespace platform {
class KeptWindows;
}

namespace publishing {

class TFPriceUpdate : public QDialog
{
    Q_OBJECT
public:
    // `storefront` gives the footer's server button its menu; each opening
    // takes the channel of the services prepare() hands over. `host`: the
    // program's list-window host.
    TFPriceUpdate(QWidget *owner, core::ListWindowHost host, const core::StorefrontServices &storefront);

    // What a showing works with: the open shop and the program's storefront
    // services.
    void prepare(const core::OpenShop &shop, const core::StorefrontServices &storefront);

    // The Tag convention (core/widgets/ListWindow.h) with "store_add": shown
    // while the main window was active, closing gives the shared tables back;
    // opened from the upload window, they stay open for it.

    // The nine options, in the order of Shop.ini [PriceUpdate]'s keys.

    void FormShow();
    void BOkClick();
    void FormClose();

    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    core::TagConvention *Tag;
    QCheckBox *CBHow;
    QCheckBox *CBStatus;
    QCheckBox *CBActive;
    QCheckBox *CBXML;
    QCheckBox *CBProvPrice;
    QCheckBox *CBPrice;
    QCheckBox *CBDiscPrice;
    QCheckBox *CBPartProc;
    QCheckBox *CBCurrency;
    QProgressBar *ProgressBar;
    QToolButton *BServer; // the footer's "TBServer"
    QPushButton *BOk;
    QPushButton *BCancel;

    QCheckBox *option(int index) const;
    void setIdle(bool idle);

    core::OpenShop m_shop;
    core::StorefrontServices m_storefront;
};

// Shows the price update window "Обновление прайс-листа с сервера" modally and
// returns its result (QDialog::Accepted after a complete update). The window
// is the program's kept window (the same from the main window and from the
// upload window), made over the program's list-window host `host`, and takes
// the program's storefront services; opened while
// the main window is active it closes the shared tables again when it closes,
// opened from the upload window it leaves them open.
int runPriceUpdate(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop,
                   const core::StorefrontServices &storefront);

} // namespace publishing
