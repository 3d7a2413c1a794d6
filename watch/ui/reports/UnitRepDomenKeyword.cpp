/*
 * A dialog that lists search phrases and, for the current phrase, its domains, both read from the
 * cache that choose() sets. On showing, a step is checked if none is, and RGStepClick reloads the
 * phrases for that step, selects the first one and reloads its domains. Every change of the phrase
 * row reloads the domains again. done() calls FormClose before the dialog closes; FormClose copies
 * the current rows and step into m_choice, empties both models and drops the database handle.
 * choose() returns m_choice only when the dialog was accepted.
 */
#include "watch/ui/reports/UnitRepDomenKeyword.h"

#include "core/sql/SqlGridModel.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "watch/reports/DrillRules.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>

using namespace Qt::StringLiterals;
using watch::reports::Period;

namespace watch {

namespace {

// Builds a single-column, single-choice grid fitted to its width. The columns are fixed here,
// while the query is set later by the dialog.
core::DataGrid *pickerGrid(QWidget *parent, core::db::SqlGridModel *model, const QString &name,
                           const QString &field, const QString &title)
{
    model->setColumns({{.field = field, .title = title, .width = 260}});
    auto *grid = new core::DataGrid(parent);
    grid->setObjectName(name);
    grid->setGridModel(model);
    grid->setSingleChoice();
    grid->setFitToWidth(true);
    return grid;
}

void setFirstCurrent(core::DataGrid *grid, const core::db::SqlGridModel *model)
{
    // Chosen and shown as chosen, as a click on the row does.
    if (model->rowCount() > 0)
        grid->selectRow(0);
}

} // namespace

TFRepDomenKeyword::TFRepDomenKeyword(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFRepDomenKeyword"_s);
    setWindowTitle(u"Выбор домена и поисковой фразы"_s);
    resize(620, 440);
    auto *skeleton = new platform::DialogSkeleton(this);

    auto *stepBox = new QGroupBox(u"Шаг графика"_s, this);
    stepBox->setObjectName(u"RGStep"_s);
    auto *stepRow = new QHBoxLayout(stepBox);
    RGStep = new QButtonGroup(this);
    // Each button's id is later cast straight to Period, so this order of captions must match that
    // enum's order.
    const QString captions[] = {u"По дням"_s, u"По неделям"_s, u"По месяцам"_s};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QRadioButton(captions[i], stepBox);
        button->setObjectName(u"RBStep%1"_s.arg(i));
        RGStep->addButton(button, i);
        stepRow->addWidget(button);
    }
    stepRow->addStretch(1);
    skeleton->body()->addWidget(stepBox);

    QKeyword = new core::db::SqlGridModel(this);
    QDomen = new core::db::SqlGridModel(this);
    auto *split = new QSplitter(Qt::Horizontal, this);
    DBKeyword = pickerGrid(split, QKeyword, u"DBKeyword"_s, u"keyword"_s, u"Поисковая фраза"_s);
    DBDomen = pickerGrid(split, QDomen, u"DBDomen"_s, u"domen"_s, u"Домен"_s);
    split->addWidget(DBKeyword);
    split->addWidget(DBDomen);
    split->setSizes({340, 260});
    skeleton->body()->addWidget(split, 1);

    QPushButton *ok = skeleton->addButton(u"Выбрать"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton->addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(RGStep, &QButtonGroup::idClicked, this, [this] { platform::guarded(this, [this] { RGStepClick(); }); });
    connect(DBKeyword, &core::DataGrid::currentRowChanged, this,
            [this] { platform::guarded(this, [this] { QKeywordAfterScroll(); }); });
}

int TFRepDomenKeyword::step() const
{
    // checkedId is -1 when no button is checked, and that case maps to 0, the first step.
    return std::max(RGStep->checkedId(), 0);
}

void TFRepDomenKeyword::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    platform::guarded(this, [this] { FormShow(); });
}

void TFRepDomenKeyword::FormShow()
{
    // The first showing checks the first step, and later showings keep the previous one. The lists
    // are reloaded either way, since FormClose emptied them.
    if (RGStep->checkedId() < 0)
        RGStep->button(0)->setChecked(true);
    RGStepClick();
}

void TFRepDomenKeyword::RGStepClick()
{
    // A change of step reloads the phrases, selects the first one and reloads its domains, so the
    // previously chosen domain row is not kept.
    QKeyword->setQuery(m_db, watch::reports::keywordListSql(Period(step())), {}, u"rn"_s);
    setFirstCurrent(DBKeyword, QKeyword);
    QKeywordAfterScroll();
}

void TFRepDomenKeyword::QKeywordAfterScroll()
{
    const int row = DBKeyword->currentRow();
    // With no open phrase query or no current row, for example an empty list, the domain list is
    // emptied rather than left showing another phrase's domains.
    if (!QKeyword->isActive() || row < 0) {
        QDomen->clear();
        return;
    }
    const QString phrase = QKeyword->value(row, u"keyword"_s).toString();
    // The phrase is the only bound parameter of the domain statement.
    QDomen->setQuery(m_db, watch::reports::domainListSql(Period(step())), {phrase}, u"rn"_s);
    setFirstCurrent(DBDomen, QDomen);
}

std::optional<KeywordDomainChoice> TFRepDomenKeyword::choose(const QSqlDatabase &cache)
{
    setCache(cache);
    // Even an accepted dialog yields nothing if the stored phrase or domain is empty.
    if (platform::Messages::runModal(this) != QDialog::Accepted || m_choice.keyword.isEmpty()
        || m_choice.domain.isEmpty())
        return std::nullopt;
    return m_choice;
}

void TFRepDomenKeyword::FormClose()
{
    // Both rows are read before the models are cleared below, because clearing removes the rows
    // these reads need.
    if (QDomen->isActive() && QDomen->rowCount() > 0 && DBDomen->currentRow() >= 0)
        m_choice.domain = QDomen->value(DBDomen->currentRow(), u"domen"_s).toString();
    if (QKeyword->isActive() && QKeyword->rowCount() > 0 && DBKeyword->currentRow() >= 0)
        m_choice.keyword = QKeyword->value(DBKeyword->currentRow(), u"keyword"_s).toString();
    // The step word is stored even when the dialog is cancelled.
    m_choice.step = watch::reports::periodWord(Period(step()));
    QDomen->clear();
    QKeyword->clear();
    m_db = QSqlDatabase(); // the cache may be made anew before the next showing
}

void TFRepDomenKeyword::done(int result)
{
    // done() runs for accept, reject and close alike, before the base class ends the dialog, so
    // the rows are still loaded when FormClose reads them.
    FormClose();
    QDialog::done(result);
}

} // namespace watch
