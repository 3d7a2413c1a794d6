/*
 * Maps a section's kind and active flag to a tree picture number and decides which of the five
 * pages each picture shows. SectionPageDispatcher keeps the selected section and the open page,
 * and around every switch it runs the open page's save before leaving it and the load of the page
 * it opens.
 */
#include "catalog/sections/SectionPages.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace catalog {

QString sectionTextPath(const QString &shopFolder, qint64 topicId)
{
    return QDir(shopFolder).filePath(u"Files/topic%1.htm"_s.arg(topicId));
}

int sectionPicture(int kind, bool active)
{
    // Kind 3 active gives 6 and inactive 7; kindOfPicture halves a picture back to its kind.
    return kind * 2 + (active ? 0 : 1);
}

int kindOfPicture(int picture)
{
    return picture / 2;
}

std::array<bool, SectionPageCount> visiblePages(int picture)
{
    switch (kindOfPicture(picture)) {
    case int(SectionKind::Goods):
        return {true, true, true, true, true};
    case int(SectionKind::Text):
        return {false, true, true, true, true};
    case int(SectionKind::Link):
        return {false, false, false, false, true};
    case int(SectionKind::FrontPage):
        return {false, true, true, false, true};
    default:
        // A kind this program does not know shows what every section has.
        return {false, false, false, false, true};
    }
}

bool isPageVisible(int picture, SectionPage page)
{
    return visiblePages(picture)[std::size_t(page)];
}

SectionPage pageFor(int picture, SectionPage open)
{
    const auto shown = visiblePages(picture);
    // The open page is kept when it is shown; otherwise the first shown page in page order is
    // opened.
    if (shown[std::size_t(open)])
        return open;
    for (int i = 0; i < SectionPageCount; ++i) {
        if (shown[std::size_t(i)])
            return SectionPage(i);
    }
    return SectionPage::Settings;
}

void SectionPageDispatcher::setPage(SectionPage page, Operation load, Operation save)
{
    m_pages[std::size_t(page)] = {std::move(load), std::move(save)};
}

void SectionPageDispatcher::run(const Operation &operation) const
{
    // Nothing runs for a page without that operation or while no section is selected (0).
    if (operation && m_selected != 0)
        operation(m_selected);
}

void SectionPageDispatcher::select(qint64 topicId, int picture)
{
    // Saved before m_selected changes, so the page is saved for the section it was showing.
    saveOpenPage();
    m_selected = topicId;
    // With no section selected the open page stays as it was.
    if (topicId != 0)
        m_open = pageFor(picture, m_open);
    loadOpenPage();
}

void SectionPageDispatcher::openTab(SectionPage page)
{
    // Clicking the open tab again neither saves nor reloads it.
    if (page == m_open)
        return;
    saveOpenPage();
    m_open = page;
    loadOpenPage();
}

void SectionPageDispatcher::saveOpenPage()
{
    run(m_pages[std::size_t(m_open)].save);
}

void SectionPageDispatcher::loadOpenPage()
{
    run(m_pages[std::size_t(m_open)].load);
}

void SectionPageDispatcher::reset()
{
    // No save runs here; the open page goes back to Goods.
    m_selected = 0;
    m_open = SectionPage::Goods;
}

} // namespace catalog
