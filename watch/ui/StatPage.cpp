#include "watch/ui/StatPage.h"

#include "watch/WatchSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace watch {
namespace {

struct KindRow
{
    const char16_t *caption;
};

// The report captions, in the order of statKindKeys().
constexpr KindRow kKindRows[] = {
    {u"Общая посещаемость"},         {u"Переходы с доменов"},      {u"Переходы по поисковым фразам"},
    {u"Посещаемость разделов"},      {u"Посещаемость товаров"},    {u"Поисковые запросы в магазине"},
    {u"Заказы с доменов"},           {u"Заказы по поисковым фразам"},
};
constexpr int kVisitKinds = 6;

} // namespace

StatPage::StatPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"TSStat"_s);
    auto *visits = new QGroupBox(u"Отчеты по посещаемости"_s, this);
    auto *orders = new QGroupBox(u"Экономические отчеты"_s, this);
    m_allVisitor = new QCheckBox(u"Загружать все отчеты группы"_s, visits);
    m_allVisitor->setObjectName(u"CBAllVisitor"_s);
    m_allOrder = new QCheckBox(u"Загружать все отчеты группы"_s, orders);
    m_allOrder->setObjectName(u"CBAllOrder"_s);
    auto *visitGrid = new QGridLayout(visits);
    auto *orderGrid = new QGridLayout(orders);
    visitGrid->addWidget(m_allVisitor, 0, 0, 1, 3);
    orderGrid->addWidget(m_allOrder, 0, 0, 1, 3);

    const QStringList &keys = statKindKeys();
    for (int i = 0; i < int(std::size(kKindRows)); ++i) {
        QGroupBox *group = i < kVisitKinds ? visits : orders;
        QGridLayout *grid = i < kVisitKinds ? visitGrid : orderGrid;
        const int row = (i < kVisitKinds ? i : i - kVisitKinds) + 1;
        const QString kind = keys.at(i);

        auto *box = new QCheckBox(group);
        box->setObjectName(u"CB"_s + kind);
        box->setToolTip(u"Выбрать отчет для загрузки"_s);
        auto *report = new QAction(QString::fromUtf16(kKindRows[i].caption), this);
        report->setObjectName(u"A"_s + kind);
        auto *reportButton = new QToolButton(group);
        reportButton->setObjectName(u"B"_s + kind);
        reportButton->setDefaultAction(report);
        reportButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *design = new QToolButton(group);
        design->setObjectName(u"BDesign"_s + kind);
        design->setText(u"…"_s);
        design->setToolTip(u"Редактировать макет отчета"_s);
        grid->addWidget(box, row, 0);
        grid->addWidget(reportButton, row, 1);
        grid->addWidget(design, row, 2);
        grid->setColumnStretch(1, 1);
        m_kinds.append(box);
        m_reports.append(report);
    }

    auto *reloadAction = new QAction(u"Загрузить/обновить отчеты с сервера"_s, this);
    reloadAction->setObjectName(u"AStatReload"_s);
    auto *reload = new QToolButton(this);
    reload->setObjectName(u"BStatReload"_s);
    reload->setDefaultAction(reloadAction);
    reload->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    reload->setMinimumHeight(36);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(visits);
    layout->addWidget(orders);
    layout->addStretch(1);
    layout->addWidget(reload);
}

void StatPage::setKinds(const QList<bool> &ticked)
{
    for (qsizetype i = 0; i < m_kinds.size() && i < ticked.size(); ++i)
        m_kinds[i]->setChecked(ticked.at(i));
    bool allVisits = true;
    bool allOrders = true;
    for (qsizetype i = 0; i < m_kinds.size(); ++i)
        (i < kVisitKinds ? allVisits : allOrders) &= m_kinds[i]->isChecked();
    m_allVisitor->setChecked(allVisits);
    m_allOrder->setChecked(allOrders);
}

QList<bool> StatPage::kinds() const
{
    QList<bool> ticked;
    for (const QCheckBox *box : m_kinds)
        ticked.append(box->isChecked());
    return ticked;
}

void StatPage::disableReports()
{
    for (QAction *report : m_reports)
        report->setEnabled(false);
}

} // namespace watch
