/*
 * Gives the editing panel of the text block window, on top of the shared tree-and-values frame for
 * the `text_block` table. The constructor builds the panel once: a text memo with an HTML button,
 * a list of places, four page check boxes and a design combo. setLists gives the place and design
 * lists that loadPanel and panelValues translate codes through, so it has to come before a row is
 * shown. loadPanel copies one row's fields into the widgets and remembers its codes, and
 * panelValues reads the widgets back into a value map.
 */
#include "content/ui/textblocks/UnitTextBlock.h"

#include "catalog/ui/CatalogWindows.h"
#include "content/ContentRows.h"
#include "content/textblocks/TextBlocks.h"
#include "content/ui/PlaceControls.h"
#include "core/widgets/htmleditor/HtmlButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace content {

TFTextBlock::TFTextBlock(platform::KeptWindows &kept, core::ListWindowHost host, const core::OpenShop &shop,
                         QWidget *parent)
    : content::ContentTreeWindow({.window = u"TFTextBlock"_s,
                                  .caption = u"Текстовые блоки"_s,
                                  .size = {860, 560},
                                  .table = u"text_block"_s,
                                  .tables = {u"text_block"_s},
                                  .newNodeCaption = QString::fromUtf16(content::kNewNodeCaption),
                                  .deleteQuestion = u"Удалить раздел?"_s},
                                 kept, std::move(host), shop, parent)
{
    panel()->setObjectName(u"PValues"_s);
    // Runs after the base constructor, which has already created panel() and its layout that
    // buildPanel extends.
    buildPanel();
}

// A folder shows nothing on the right.
void TFTextBlock::showItemParts(bool isItem)
{
    panel()->setVisible(isItem);
}

void TFTextBlock::buildPanel()
{
    // The static_cast assumes the base gave the panel a QVBoxLayout; any other layout type would
    // make the calls below undefined.
    auto *layout = static_cast<QVBoxLayout *>(panel()->layout());
    layout->addWidget(new QLabel(u"Содержимое"_s, panel()));
    auto *memoPanel = new QWidget(panel());
    auto *memoRow = new QHBoxLayout(memoPanel);
    memoRow->setContentsMargins(0, 0, 0, 0);
    m_content = new QPlainTextEdit(memoPanel);
    m_content->setObjectName(u"MContent"_s);
    // The source is passed as a lambda, so it is computed when makeHtmlButton calls it, not while
    // the panel is built.
    QToolButton *html = core::htmleditor::makeHtmlButton(
        kept(), m_content, memoPanel, [this] { return catalog::htmlEditSource(kept(), shop()); });
    html->setObjectName(u"BBHTML"_s);
    // The memo takes all spare width; the button keeps its size and sits at the top.
    memoRow->addWidget(m_content, 1);
    memoRow->addWidget(html, 0, Qt::AlignTop);
    // Stretch 1 gives the memo row the panel's spare height, and the grid below keeps its natural
    // height.
    layout->addWidget(memoPanel, 1);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(u"Место размещения"_s, panel()), 0, 0);
    m_place = new QListWidget(panel());
    m_place->setObjectName(u"LBPlace"_s);
    m_place->setMaximumHeight(110);
    // The place list fills rows 1 to 3 of column 0, beside the page group that fills rows 0 to 3
    // of column 1. The design label and combo sit below, in rows 4 and 5.
    grid->addWidget(m_place, 1, 0, 3, 1);
    auto *pages = new QGroupBox(u"Выводить на"_s, panel());
    auto *pagesBox = new QVBoxLayout(pages);
    // Makes one named check box inside the page group and stacks it in the group's vertical
    // layout.
    const auto check = [pages, pagesBox](const QString &caption, const QString &name) {
        auto *box = new QCheckBox(caption, pages);
        box->setObjectName(name);
        pagesBox->addWidget(box);
        return box;
    };
    m_firstPage = check(u"Первой странице"_s, u"CBFirstPage"_s);
    m_catalog = check(u"Страницах каталога"_s, u"CBCatalog"_s);
    m_preview = check(u"Странице товара"_s, u"CBPreview"_s);
    m_techPage = check(u"Остальных страницах"_s, u"CBTechPage"_s);
    grid->addWidget(pages, 0, 1, 4, 1);
    grid->addWidget(new QLabel(u"Дизайн-макет блока"_s, panel()), 4, 0);
    m_dir = new QComboBox(panel());
    m_dir->setObjectName(u"CBDir"_s);
    grid->addWidget(m_dir, 5, 0);
    grid->setColumnStretch(0, 1);
    layout->addLayout(grid);
}

// Copies of the lists are kept because loadPanel and panelValues map codes through them later.
void TFTextBlock::setLists(const content::PlaceList &places, const content::PlaceList &designs)
{
    m_places = places;
    m_designs = designs;
    content::fillPlaces(m_place, m_places);
    content::fillPlaces(m_dir, m_designs);
}

QVariantMap TFTextBlock::newNodeValues() const
{
    return content::newTextBlockDefaults(m_designs);
}

// The second argument is ignored: the panel always shows the row's full details.
void TFTextBlock::loadPanel(qint64 id, bool)
{
    const content::TextBlockDetails d =
        content::textBlockDetailsOf(table().readFields(id, content::textBlockColumns()));
    m_content->setPlainText(d.content);
    m_firstPage->setChecked(d.inFirstPage);
    m_catalog->setChecked(d.inCatalog);
    m_preview->setChecked(d.inPreview);
    m_techPage->setChecked(d.inTechPage);
    // The design combo and place list each select the line whose code matches the row.
    content::showPlace(m_dir, m_designs, d.dirName);
    content::showPlace(m_place, m_places, d.placeCode);
    // The codes are stored so that panelValues can write them back unchanged when a list has no
    // line for them.
    m_shownDir = d.dirName;
    m_shownPlace = d.placeCode;
}

QVariantMap TFTextBlock::panelValues()
{
    content::TextBlockDetails d;
    d.content = m_content->toPlainText();
    d.inFirstPage = m_firstPage->isChecked();
    d.inCatalog = m_catalog->isChecked();
    d.inPreview = m_preview->isChecked();
    d.inTechPage = m_techPage->isChecked();
    // codeToStore takes the chosen line and the code the row was loaded with, and falls back to
    // the loaded code when nothing is chosen.
    d.placeCode = m_places.codeToStore(content::chosenPlace(m_place), m_shownPlace);
    d.dirName = m_designs.codeToStore(content::chosenPlace(m_dir), m_shownDir);
    return content::textBlockValues(d);
}

} // namespace content
