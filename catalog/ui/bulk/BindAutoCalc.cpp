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
        setObjectName(name());
        dialog->setDescriptionOptions(panel, &hook);
    }

    // The link made with the kept dialog.
    static AutoCalcDescriptionLink *of(TFAutoCalc *dialog)
    {
        return static_cast<AutoCalcDescriptionLink *>(
            dialog->findChild<QObject *>(name(), Qt::FindDirectChildrenOnly));
    }

    static QString name() { return QStringLiteral("autoCalcDescriptionLink"); }

    QPointer<AutoCalcDescriptions> panel;
    QString shopDir;
    descriptions::BulkDescriptionRun hook;
};

} // namespace

bool runAutoCalc(platform::KeptWindows &kept, const core::OpenShop &shop, const GoodsGroup &group)
{
    QWidget *owner = kept.owner();
    TFAutoCalc *window = kept.get<TFAutoCalc>([](QWidget *parent) {
        auto *made = new TFAutoCalc(parent);
        new AutoCalcDescriptionLink(made);
        return made;
    });
    AutoCalcDescriptionLink *link = AutoCalcDescriptionLink::of(window);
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
        core::TFLogWindow log(owner);
        for (const QString &line : failures)
            log.add(line);
        log.showModal();
    }
    return ran;
}

void bindAutoCalc(core::MainWindowBinder &binder, SectionArea &area)
{
    // The dialog is the program's kept window, made on first use.
    platform::KeptWindows &kept = binder.keptWindows();
    binder.bind(u"AAutoCalc", [&binder, &area, &kept] {
        area.runGroupOperation([&](const GoodsGroup &goods) { runAutoCalc(kept, binder.openShop(), goods); });
    });
}

} // namespace catalog
