#include "catalog/ui/bulk/BindAutoCalc.h"

#include "catalog/descriptions/BulkDescriptionRun.h"
#include "catalog/ui/bulk/UnitAutoCalc.h"
#include "catalog/ui/descriptions/UnitAutoCalcDescriptions.h"
#include "catalog/ui/sections/SectionArea.h"
#include "core/widgets/MainWindowBinder.h"
#include "core/widgets/UnitLogWindow.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

#include <QPointer>

namespace catalog {

namespace {

// The description options of the dialog's page "Оформление": their panel and
// the hook that runs them with the panel's options at the start of each run.
// A child of the dialog, so it lives and goes with it.
class AutoCalcDescriptionLink : public QObject
{
public:
    explicit AutoCalcDescriptionLink(TFAutoCalc *dialog)
        : QObject(dialog), panel(new AutoCalcDescriptions), hook([this] {
              return descriptions::BulkDescriptionSetup{shopDir, panel->options()};
          })
    {
        dialog->setDescriptionOptions(panel, &hook);
    }

    QPointer<AutoCalcDescriptions> panel;
    QString shopDir;
    descriptions::BulkDescriptionRun hook;
};

} // namespace

bool runAutoCalc(QWidget *owner, const core::OpenShop &shop, const GoodsGroup &group)
{
    static platform::KeptWindow<TFAutoCalc> kept;
    static QPointer<AutoCalcDescriptionLink> link;
    TFAutoCalc *window = kept.get([&] {
        auto *made = new TFAutoCalc(owner);
        link = new AutoCalcDescriptionLink(made);
        return made;
    });
    window->setShop(shop);
    window->setGoods(group);
    link->shopDir = shop.folder;
    // The layout folders and the editor's last settings are the open shop's.
    link->panel->reset(shop.folder);
    const bool ran = platform::Messages::runModal(window) == QDialog::Accepted;
    const QStringList failures = link->hook.failures();
    link->hook.drop();
    // The goods whose description stayed as it was, with the reason; the run
    // itself went through for them and for every other goods.
    if (ran && !failures.isEmpty()) {
        TFLogWindow log(owner);
        for (const QString &line : failures)
            log.add(line);
        log.showModal();
    }
    return ran;
}

void bindAutoCalc(core::MainWindowBinder &binder, SectionArea &area)
{
    binder.bind(u"AAutoCalc", [&binder, &area] {
        area.runGroupOperation(
            [&](const GoodsGroup &goods) { runAutoCalc(binder.ownerWindow(), binder.openShop(), goods); });
    });
}

} // namespace catalog
