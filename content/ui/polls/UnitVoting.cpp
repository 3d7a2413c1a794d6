/*
 * Builds the polls window on the shared tree-and-values frame. For a poll item, the panel under
 * the tree holds four parts: the answers grid with add, edit, delete, move and group-sort actions;
 * the description with an HTML editor button; the start and end dates with a days count; and the
 * front-page placement. loadPanel fills the panel from the poll's stored fields while m_loading is
 * set, and panelValues reads it back, first checking a date that is still being typed. The two
 * dates share m_checkedStart and m_checkedEnd: dateEdited compares the edits against them to spot
 * a user's change, and setDates shows a corrected pair with the edits' signals blocked.
 */
#include "content/ui/polls/UnitVoting.h"

#include "catalog/ui/CatalogWindows.h"
#include "content/ContentRows.h"
#include "content/polls/Polls.h"
#include "content/ui/PlaceControls.h"
#include "content/ui/polls/UnitVoteList.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/htmleditor/HtmlButton.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace content {

namespace {

// The answers grid shows three columns: the name, the type as a caption looked up from its stored
// number, and the group code.
QList<core::db::GridColumn> answerColumns()
{
    core::db::GridColumn type{.field = u"value_type"_s, .title = u"Тип"_s, .width = 70};
    // A lookup column shows the caption that answerTypeCaptions gives for the stored value_type,
    // not the number itself.
    type.kind = core::db::GridColumn::Kind::Lookup;
    type.lookup = content::answerTypeCaptions();
    return {{.field = u"value_name"_s, .title = u"Наименование"_s, .width = 300},
            type,
            {.field = u"value_group"_s, .title = u"Группа"_s, .width = 60}};
}

} // namespace

TFVoting::TFVoting(platform::KeptWindows &kept, core::ListWindowHost host, const core::OpenShop &shop,
                   QWidget *parent)
    : content::ContentTreeWindow(
          {.window = u"TFVoting"_s,
           .caption = u"Опросы и голосования"_s,
           .size = {1000, 640},
           .table = u"voting"_s,
           .tables = {u"voting"_s, u"vote_list"_s},
           .itemPicture = QStyle::SP_DialogApplyButton,
           .newNodeCaption = QString::fromUtf16(content::kNewNodeCaption),
           .deleteQuestion = u"Удалить раздел?"_s,
           .values = {.columns = answerColumns(),
                      .listSql = content::answersSql(),
                      // The answers of the poll shown: a move never touches another poll's rows.
                      .orderedTable = u"vote_list"_s,
                      .ownerColumn = u"vote_id"_s,
                      .actionNames = {u"AAddValue"_s, u"AEditValue"_s, u"ADelValue"_s, u"AUpValue"_s,
                                      u"ADownValue"_s},
                      .actionCaptions = {u"Добавить вариант ответа"_s, u"Редактировать вариант ответа"_s,
                                         u"Удалить варианты ответов"_s}}},
          kept, std::move(host), shop, parent)
{
    panel()->setObjectName(u"PAll"_s);
    // buildPanel takes the frame's panel, value grid and value actions, so it can only run once
    // the base constructor has made them.
    buildPanel();
    // One answer dialog for the window's whole life, parented to it and reused by every add and
    // edit.
    m_dialog = new TFVoteList(this, kept);
}

void TFVoting::showItemParts(bool isItem)
{
    // A section that is not an item hides the whole poll panel.
    panel()->setVisible(isItem);
}

void TFVoting::buildPanel()
{
    // This relies on the frame's panel already having a QVBoxLayout; the cast is static and checks
    // nothing.
    auto *layout = static_cast<QVBoxLayout *>(panel()->layout());
    auto *answers = new QGroupBox(u"Варианты ответов"_s, panel());
    m_sortAZ = core::makeGridAction(valueGrid(), u"ASortAZ"_s, u"Отсортировать по группе по возростанию"_s,
                                    QStyle::SP_TitleBarShadeButton);
    m_sortZA = core::makeGridAction(valueGrid(), u"ASortZA"_s, u"Отсортировать по группе по убыванию"_s,
                                    QStyle::SP_TitleBarUnshadeButton);
    // Three button groups: add, edit and delete; up and down; then the two group sorts.
    placeValueList(new QVBoxLayout(answers), {{addValueAction(), editValueAction(), deleteValueAction()},
                                              {upValueAction(), downValueAction()},
                                              {m_sortAZ, m_sortZA}});
    // Stretch 3 here against the description's 2 gives the answers the larger share of the panel's
    // height.
    layout->addWidget(answers, 3);
    // Only add, edit, delete and the two sorts are connected here; the up and down actions are not
    // wired in this file.
    connect(addValueAction(), &QAction::triggered, this, &TFVoting::AAddValueExecute);
    connect(editValueAction(), &QAction::triggered, this, &TFVoting::AEditValueExecute);
    connect(deleteValueAction(), &QAction::triggered, this, &TFVoting::ADelValueExecute);
    connect(m_sortAZ, &QAction::triggered, this, &TFVoting::ASortAZExecute);
    connect(m_sortZA, &QAction::triggered, this, &TFVoting::ASortZAExecute);

    auto *descr = new QGroupBox(u"Описание"_s, panel());
    auto *descrRow = new QHBoxLayout(descr);
    m_descr = new QPlainTextEdit(descr);
    m_descr->setObjectName(u"MDescr"_s);
    // The source lambda calls shop() each time it runs, so it uses the shop current at that
    // moment, not the one present when the button was made.
    QToolButton *html = core::htmleditor::makeHtmlButton(
        kept(), m_descr, descr, [this] { return catalog::htmlEditSource(kept(), shop()); });
    html->setObjectName(u"BBHTML"_s);
    descrRow->addWidget(m_descr, 1);
    descrRow->addWidget(html, 0, Qt::AlignTop);
    layout->addWidget(descr, 2);

    auto *dates = new QGridLayout;
    // The long date without its weekday: a weekday that changes its length as
    // a digit is typed ("четверг" to "среда") throws the typing into the next
    // part of the date, so "25" typed into the day became the 2nd.
    QString longDate = QLocale().dateFormat(QLocale::LongFormat);
    // Removes a weekday token ("dddd") together with the commas and spaces after it. For example,
    // "dddd, d MMMM yyyy" becomes "d MMMM yyyy".
    longDate.remove(QRegularExpression(u"d{4}[,\\s]*"_s));
    m_start = new QDateEdit(panel());
    m_start->setObjectName(u"DTPStart"_s);
    m_start->setCalendarPopup(true);
    m_start->setDisplayFormat(longDate);
    m_end = new QDateEdit(panel());
    m_end->setObjectName(u"DTPEnd"_s);
    m_end->setCalendarPopup(true);
    m_end->setDisplayFormat(longDate);
    dates->addWidget(new QLabel(u"Дата начала"_s, panel()), 0, 0);
    dates->addWidget(m_start, 1, 0);
    dates->addWidget(new QLabel(u"Дата окончания,"_s, panel()), 0, 1);
    dates->addWidget(m_end, 1, 1);
    auto *daysRow = new QHBoxLayout;
    daysRow->addWidget(new QLabel(u"установить через"_s, panel()));
    m_days = new QSpinBox(panel());
    m_days->setObjectName(u"SEDays"_s);
    // BDaysClick adds this count to the start date to get the end date; the count cannot be
    // negative.
    m_days->setRange(0, 1000000);
    daysRow->addWidget(m_days);
    auto *daysButton = new QPushButton(u"дней"_s, panel());
    daysButton->setObjectName(u"BDays"_s);
    daysButton->setAutoDefault(false);
    daysRow->addWidget(daysButton);
    daysRow->addStretch(1);
    dates->addLayout(daysRow, 1, 2);
    dates->addWidget(new QLabel(u"Место размещения на первой странице"_s, panel()), 2, 0, 1, 2);
    m_place = new QComboBox(panel());
    m_place->setObjectName(u"CBPlace"_s);
    dates->addWidget(m_place, 3, 0, 1, 2);
    dates->setColumnStretch(2, 1);
    layout->addLayout(dates);

    // The pair is checked once a date is whole: when its typing ends (Enter,
    // the focus leaving) or a day is picked in the pop-up calendar. A date
    // edit tells every digit typed as a new date, so "25" typed into the end
    // date would be checked, and the start moved, at its "2". The days box
    // follows every change.
    for (const bool start : {true, false}) {
        QDateEdit *edit = start ? m_start : m_end;
        connect(edit, &QDateEdit::dateChanged, this, &TFVoting::showDays);
        // editingFinished, clicked and activated can all fire for one change; once the first has
        // recorded the pair, dateEdited returns early for the others.
        connect(edit, &QDateEdit::editingFinished, this, [this, start] { dateEdited(start); });
        connect(edit->calendarWidget(), &QCalendarWidget::clicked, this,
                [this, start] { dateEdited(start); });
        connect(edit->calendarWidget(), &QCalendarWidget::activated, this,
                [this, start] { dateEdited(start); });
    }
    connect(daysButton, &QPushButton::clicked, this, &TFVoting::BDaysClick);
}

void TFVoting::setPlaces(const content::PlaceList &places)
{
    // The list is kept because loadPanel and panelValues translate place codes through it after
    // the combo is filled.
    m_places = places;
    content::fillPlaces(m_place, m_places);
}

QVariantMap TFVoting::newNodeValues() const
{
    // A new poll gets its defaults from today's date.
    return content::newPollDefaults(QDate::currentDate());
}

void TFVoting::setDates(const QDate &start, const QDate &end)
{
    // The signals are blocked so setting the two dates runs neither showDays nor dateEdited once
    // per date. The pair is then recorded as checked, so a later editingFinished finds no change,
    // and showDays runs once.
    const QSignalBlocker blockStart(m_start);
    const QSignalBlocker blockEnd(m_end);
    m_start->setDate(start);
    m_end->setDate(end);
    m_checkedStart = start;
    m_checkedEnd = end;
    showDays();
}

void TFVoting::showDays()
{
    // For example, a start of 1 March and an end of 11 March show 10; an end before the start
    // shows 0 rather than a negative count.
    m_days->setValue(qMax(0, int(m_start->date().daysTo(m_end->date()))));
}

void TFVoting::loadPanel(qint64 id, bool)
{
    const content::PollDetails d = content::pollDetailsOf(table().readFields(id, content::pollColumns()));
    // While this flag is set, dateEdited returns at once, so loading shows no warning.
    m_loading = true;
    m_descr->setPlainText(d.descr);
    content::showPlace(m_place, m_places, d.placeCode);
    // This is passed to codeToStore with the combo's choice, so a code the list cannot show
    // survives a save.
    m_shownPlace = d.placeCode;
    // Loading never warns: only the user's own changes are checked.
    setDates(d.startDate.isValid() ? d.startDate : QDate::currentDate(),
             d.endDate.isValid() ? d.endDate : QDate::currentDate());
    m_loading = false;
}

QVariantMap TFVoting::panelValues()
{
    content::PollDetails d;
    d.descr = m_descr->toPlainText();
    // If neither date has changed, nothing is checked. If both have changed, the start branch
    // runs, and dateEdited then settles the pair as a change to the start.
    d.placeCode = m_places.codeToStore(content::chosenPlace(m_place), m_shownPlace);
    // A date still being typed (the window closed by Esc) is checked before it is stored.
    if (m_start->date() != m_checkedStart)
        dateEdited(true);
    else if (m_end->date() != m_checkedEnd)
        dateEdited(false);
    d.startDate = m_start->date();
    d.endDate = m_end->date();
    return content::pollValues(d);
}

void TFVoting::dateEdited(bool start)
{
    // The focus leaving an untouched date, or a second signal of one pick.
    if (m_loading || (m_start->date() == m_checkedStart && m_end->date() == m_checkedEnd))
        return;
    // changePollDates returns the pair to show and whether the user must be warned; `start` tells
    // it which side was changed.
    const content::PollDates dates = content::changePollDates(m_start->date(), m_end->date(), start);
    // The pair is recorded before the modal warning, so any signal raised while the warning is
    // open finds nothing new to check.
    m_checkedStart = m_start->date();
    m_checkedEnd = m_end->date();
    if (!dates.warn)
        return;
    platform::Messages::warning(this, u"Дата окончания не может быть раньше, чем дата начала опроса!"_s,
                                windowTitle());
    // setDates shows the corrected pair and records it as checked, so it is not checked again.
    setDates(dates.start, dates.end);
}

void TFVoting::BDaysClick()
{
    // For example, a start of 1 March and 30 days give an end of 31 March. Because the count is
    // never negative, no check is needed.
    setDates(m_start->date(), m_start->date().addDays(m_days->value()));
}

void TFVoting::valueButtonsUpdated()
{
    // The sorts follow the delete action's enabled state, so they are only available while the
    // grid has a current answer.
    const bool current = deleteValueAction()->isEnabled();
    m_sortAZ->setEnabled(current);
    m_sortZA->setEnabled(current);
}

void TFVoting::AAddValueExecute()
{
    const qint64 nodeId = currentId();
    // An id of 0 or below means no poll is current, so there is nothing to add to.
    if (nodeId <= 0)
        return;
    m_dialog->prepareNew(shop());
    if (platform::Messages::runModal(m_dialog) != QDialog::Accepted)
        return;
    qint64 id = 0;
    // If the add throws, id stays 0; the list is then still reloaded, but nothing is selected.
    platform::guarded(this, [&] { id = content::addAnswer(shop().database, nodeId, m_dialog->answer()); });
    if (id > 0)
        reloadValuesAndSelect(id, false);
    else
        reloadValues();
}

void TFVoting::AEditValueExecute()
{
    const qint64 id = valueGrid()->currentKey();
    if (currentId() <= 0 || id <= 0)
        return;
    std::optional<content::VoteAnswer> stored;
    // Both a failed read and a missing row end the edit before the dialog opens.
    if (!platform::guarded(this, [&] { stored = content::readAnswer(shop().database, id); }) || !stored)
        return;
    m_dialog->prepareEdit(shop(), *stored);
    if (platform::Messages::runModal(m_dialog) != QDialog::Accepted)
        return;
    // The list is reloaded and the row selected even when the write failed inside guarded.
    platform::guarded(this, [&] { content::writeAnswer(shop().database, id, m_dialog->answer()); });
    reloadValuesAndSelect(id, false);
}

void TFVoting::ADelValueExecute()
{
    // removeValues asks the question and passes the chosen ids to the lambda that deletes them.
    removeValues(u"Дейстивтельно удалить выбранные варианты ответов?"_s,
                 [this](const QList<qint64> &ids) { content::deleteAnswers(shop().database, ids); });
}

void TFVoting::sort(bool descending)
{
    const qint64 nodeId = currentId();
    if (nodeId <= 0)
        return;
    // The current key is kept so the same answer is selected again after the sort.
    const qint64 current = valueGrid()->currentKey();
    {
        // The freeze and the busy cursor end with this block, before the grid is reloaded.
        const core::DataGrid::Freeze freeze(valueGrid());
        const platform::BusyCursor busy;
        platform::guarded(this, [&] { content::sortAnswersByGroup(shop().database, nodeId, descending); });
    }
    reloadValuesAndSelect(current, false);
}

void TFVoting::ASortAZExecute()
{
    sort(false);
}

void TFVoting::ASortZAExecute()
{
    sort(true);
}

} // namespace content
