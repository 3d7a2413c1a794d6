// Running the modification: the controls read into texts, checked, and the
// run over the goods with its gauge, its clash question and its abort flag.
#include "catalog/ui/bulk/UnitAutoCalc.h"

#include "catalog/bulk/BulkRun.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// Turns a combo's choice into an id: index -1 (nothing chosen or an empty list) reads as 0;
// otherwise the item's data is taken as a 64-bit number.
qint64 chosenId(const QComboBox *box)
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toLongLong();
}

} // namespace

// Copies every control into BulkTexts as raw text and flags without checking anything;
// readBulkOptions does the checking. A radio group with no checked button has checkedId -1, which
// qMax turns into 0, the same as its first button.
catalog::BulkTexts TFAutoCalc::texts() const
{
    catalog::BulkTexts t;
    t.code = CBCode->isChecked();
    t.codePrefix = ECodePrefix->text();
    t.codeStart = ECodeStart->text();
    t.price = CBPrice->isChecked();
    t.priceRule = catalog::PriceRule(qMax(0, RGPrice->checkedId()));
    t.priceSet = EPriceSet->text();
    t.priceMult = EPriceMult->text();
    t.provPriceMult = EProvPriceMult->text();
    t.provCurrCopy = CBProvCurrCopy->isChecked();
    t.how = CBHow->isChecked();
    t.howText = EHow->text();
    t.stepOrder = CBStepOrder->isChecked();
    t.stepOrderText = EStepOrder->text();
    t.tax = CBTax->isChecked();
    t.taxText = ETax->text();
    t.status = CBStatus->isChecked();
    t.statusValue = qMax(0, RGStatus->checkedId());
    t.discPrice = CBDiscPrice->isChecked();
    t.discPriceText = EDiscPrice->text();
    t.minOrder = CBMinOrder->isChecked();
    t.minOrderText = EMinOrder->text();
    t.meas = CBMeas->isChecked();
    t.measText = EMeas->text();
    t.partProc = CBPartProc->isChecked();
    t.partProcText = EPartProc->text();
    t.active = CBActive->isChecked();
    t.activeValue = CBActiveValue->isChecked();
    t.inXml = CBXML->isChecked();
    t.inXmlValue = CBInXMLValue->isChecked();
    t.currency = CBCurrency->isChecked();
    t.currencyId = chosenId(CBCurrID);
    t.currencyProv = CBCurrencyProv->isChecked();
    t.currencyProvId = chosenId(CBCurrIDProv);
    t.provider = CBProvider->isChecked();
    t.providerId = chosenId(CBProviderID);
    t.seoTitle = CBSeoTitle->isChecked();
    t.seoTitleText = ESeoTitle->text();
    t.seoDescr = CBSeoDescr->isChecked();
    // Memo text is turned into its stored form here, each line ending in CR LF, so the run gets
    // the same line breaks the database keeps.
    t.seoDescrText = memoStoredText(MSEODescr->toPlainText());
    t.seoKeywords = CBSeoKeywords->isChecked();
    t.seoKeywordsText = memoStoredText(MSEOKeywords->toPlainText());
    t.seoLink = CBSeoLink->isChecked();
    t.seoLinkText = ESeoLink->text();
    t.seoAlt = CBSeoAlt->isChecked();
    t.seoAltText = ESeoAlt->text();
    t.apendixType = CBApendixType->isChecked();
    t.apendixTypeValue = qMax(0, RGApendixType->checkedId());
    t.apendix = CBApendix->isChecked();
    t.xposText = EXpos->text();
    t.yposText = EYPos->text();
    t.wText = EW->text();
    t.hText = EH->text();
    t.setFalse = CBSetFalse->isChecked();
    t.setTrue = CBSetTrue->isChecked();
    t.setYes = CBSetYes->isChecked();
    t.setNo = CBSetNo->isChecked();
    t.xmlHowFalse = CBXMLHowFalse->isChecked();
    t.xmlHowTrue = CBXMLHowTrue->isChecked();
    t.xmlActive = CBXMLActive->isChecked();
    t.applyToParams = CBStoreAdd->isChecked();
    t.recalcKits = CBCompCalc->isChecked();
    t.onlyProviderId = chosenId(CBLimitProviderID);
    return t;
}

void TFAutoCalc::BOkClick()
{
    // m_job is non-null only while a run is in progress, so a second start is ignored until that
    // run returns.
    if (m_job)
        return;
    // checkedId is -1 when no scope button is chosen, which gives the same warning as a section
    // scope with no section.
    const int area = RGArea->checkedId();
    // A section branch needs a section: without one there is nothing to
    // apply the changes to, as without a choice.
    if (area < 0 || (area == int(catalog::GoodsScope::SectionAndSubsections) && m_goods.sectionId <= 0)) {
        platform::Messages::warning(this, catalog::bulkModificationScopeMissing(), windowTitle());
        return;
    }
    // readBulkOptions yields either an error text or the options. On an error it is shown and the
    // dialog stays open with the user's input kept.
    const auto read = catalog::readBulkOptions(texts());
    if (const QString *error = std::get_if<QString>(&read)) {
        platform::Messages::error(this, *error, windowTitle());
        return;
    }
    const catalog::BulkOptions &options = std::get<catalog::BulkOptions>(read);
    // The goods and section come from the group the main window passed to setGoods.
    const catalog::BulkGoods scope{catalog::GoodsScope(area), m_goods.selectedIds, m_goods.sectionId};

    bool done = false;
    {
        // The pages are disabled while the run lets events through, so only
        // "Отмена" (the job's abort flag, reject()) can be pressed.
        platform::LongJob job({.bar = PBDo});
        catalog::BulkRunCallbacks callbacks;
        callbacks.askClash = [this](const QString &code) {
            return platform::Messages::askOkCancel(this, catalog::codeClashMessage(code), windowTitle());
        };
        callbacks.progress = job.reporter();
        callbacks.descriptions = m_descriptions;

        // m_job points at the job on the stack, so reject() can raise its abort flag while
        // runBulkModification lets events through.
        m_job = &job;
        PageControl->setEnabled(false);
        BOk->setEnabled(false);
        // guarded reports whether the run finished without an error escaping. On a failure done
        // stays false and the dialog stays open.
        done =
            platform::guarded(this, [&] { catalog::runBulkModification(m_db, scope, options, callbacks); });
        PageControl->setEnabled(true);
        BOk->setEnabled(true);
        // m_job is cleared before the block ends and the job is destroyed, so a later reject()
        // never reaches a dead job.
        m_job = nullptr;
    }
    if (done)
        accept();
}

// While a run is in progress, Cancel, Escape or closing only raise the abort flag; the dialog
// closes normally only between runs.
void TFAutoCalc::reject()
{
    if (m_job) {
        m_job->abort();
        return;
    }
    QDialog::reject();
}

} // namespace catalog
