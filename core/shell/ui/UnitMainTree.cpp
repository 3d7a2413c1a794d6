// What the frame asks of the catalogue's section area: the option lists and the
// tree at start-up, the open page's save and reload around the windows that
// work on the catalogue, and the section paths.
#include "core/shell/ui/UnitMain.h"

#include "core/shopdb/SectionTree.h"
#include "core/shopdb/UnitDMMain.h"

#include <QApplication>
#include <QScopeGuard>

void TFMain::AInitTreeExecute()
{
    if (SectionArea)
        SectionArea->initTree();
}

void TFMain::ALoadSectionOptionExecute()
{
    if (SectionArea)
        SectionArea->loadSectionOptions(Shop);
}

void TFMain::ATopicNamesImplodeExecute()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    Shop.topicPaths = core::sectionPaths(core::loadSectionRows(DMMain->Database()));
}

void TFMain::TVTopicChange()
{
    if (SectionArea)
        SectionArea->reloadOpenPage();
}

void TFMain::SaveOpenSectionPage()
{
    if (SectionArea)
        SectionArea->saveOpenPage();
}

qint64 TFMain::SelectedTopicId() const
{
    return SectionArea ? SectionArea->selectedTopicId() : 0;
}
