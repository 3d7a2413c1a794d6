#pragma once

// The section kinds, the tree picture of a section and which section pages
// each kind shows, and the rule that saves the open page of the section still
// selected before the selection or the page changes.

#include <QString>

#include <array>
#include <functional>

namespace catalog {

// `topic.istype`.
enum class SectionKind : int { Goods = 0, Text = 1, Link = 2, FrontPage = 3 };

// The tree picture: kind * 2, plus 1 for an inactive section (0..7). The pages
// and the advert page read a section's kind from this index.
int sectionPicture(int kind, bool active);
int kindOfPicture(int picture);

// The section pages in their fixed order; hiding a tab keeps these indexes.
enum class SectionPage : int { Goods = 0, Text = 1, Adverts = 2, Filter = 3, Settings = 4 };
constexpr int SectionPageCount = 5;

// Which tabs a section with this picture shows, by page index.
std::array<bool, SectionPageCount> visiblePages(int picture);
bool isPageVisible(int picture, SectionPage page);
// The page that opens for a section: `open` when that section shows it, else the
// first page it shows (the settings page is shown for every kind).
SectionPage pageFor(int picture, SectionPage open);

// The section's text: "topic" + id + ".htm" in the shop's "Files" folder.
QString sectionTextPath(const QString &shopFolder, qint64 topicId);

// Keeps `SelectedTopicId` and the open page, and runs the pages' load and save
// in the right order. A tree view reports a new current item only after it has
// changed, so the view hands the new section here and the dispatcher saves the
// open page for the section it still holds before it takes the new one.
class SectionPageDispatcher
{
public:
    using Operation = std::function<void(qint64 topicId)>;

    // The load and save operation of a page (either may be empty).
    void setPage(SectionPage page, Operation load, Operation save);

    qint64 selectedTopicId() const { return m_selected; }
    SectionPage openPage() const { return m_open; }

    // The section selected in the tree changes to `topicId` (0: none) whose
    // picture is `picture`: the open page is saved for the section selected
    // until now, then the page for the new section is chosen and loaded. When the
    // save throws, nothing changes and the failure goes to the caller.
    void select(qint64 topicId, int picture);
    // The user opens another tab: the open page is saved, the new one loaded.
    void openTab(SectionPage page);
    // The open page's save for the selected section (closing, upload, imports,
    // group dialogs).
    void saveOpenPage();
    // The open page's load for the selected section (after a dialog changed the
    // data).
    void loadOpenPage();
    // The selected section was deleted: its page must not be saved.
    void forgetSelected() { m_selected = 0; }
    // A rebuild of the tree: page 0 opens without saving or loading, no section.
    void reset();

private:
    struct Operations
    {
        Operation load;
        Operation save;
    };
    void run(const Operation &operation) const;

    std::array<Operations, SectionPageCount> m_pages;
    qint64 m_selected = 0;
    SectionPage m_open = SectionPage::Goods;
};

} // namespace catalog
