#pragma once

// The section settings page as a value: what it loads from a section's `topic`
// row, its outside code and the front-page keys, how it is saved, the rules
// that enable its controls by kind, its link group, and the settings that are
// written at once (the state and flag cascades, "Для всех разделов").

#include <QSize>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>

namespace catalog {

struct SectionOptions; // SectionOptionLists.h

class SectionStructure;

// The display settings of the goods of a section ("Настройки отображения
// товаров"), which "Для всех разделов" copies to every section of a kind.
struct SectionDisplay
{
    int mainGoodsCol = 0; // main_goods_col
    int stepGoods = 0;    // step_goods
    int newGoodsCol = 0;  // new_goods_col
    int newGoodsHow = 0;  // new_goods_how
    int hitGoodsCol = 0;  // hit_goods_col
    int hitGoodsHow = 0;  // hit_goods_how
    bool orderByVoice = false;

    friend bool operator==(const SectionDisplay &, const SectionDisplay &) = default;
};

// The front-page settings kept in `shop_values`, in the order of FrontPageKeys.
using FrontPageSettings = std::array<int, 7>;
// "index_disc_col", "index_disc_how", "index_hit_col", "index_hit_how",
// "index_gift_col", "index_new_col", "index_new_how".
QStringList frontPageKeys();

struct SectionSettings
{
    bool active = true;
    int kind = 0; // istype
    int subSecType = 0;
    bool divBefore = false;
    QString title, descr, keywords, link, linkTitle, seoPsu, fullDescr;
    int templateIndex = -1;       // entry of TemplSection.txt, -1 none
    int templatesGoodsIndex = -1; // entry of DirGoods.txt, -1 none
    bool inCatLeft = false, inCatCenter = false, inCatMenu = false, inCatDown = false, inXml = false;
    SectionDisplay display;
    QString topicCode;             // topic_code.code
    FrontPageSettings frontPage{}; // read whatever the kind; written for the front page only
};

struct LoadedSettings
{
    SectionSettings settings;
    // The row is a front page while another section is one too: the kind shown
    // (and stored at the next save) is a goods section, and the page warns.
    bool frontPageRefused = false;
    bool found = false; // the section has a row
};

// The warning of a second front page.
QString secondFrontPageWarning();

// One statement for the row, one for its code, one for the front-page keys.
// A key that holds no number reads 0.
LoadedSettings loadSectionSettings(const QSqlDatabase &db, qint64 topicId, const SectionOptions &options);

// True when a section other than `topicId` has the front-page kind.
bool otherFrontPage(const QSqlDatabase &db, qint64 topicId);

struct SaveResult
{
    // The pseudo-static code that another section holds already: the section was
    // saved with an empty code; the page shows seoClashMessage() and empties its box.
    QString refusedSeoPsu;
};
QString seoClashMessage(const QString &code);

// Writes the page back in one transaction: the row (template keys as the codes
// of the chosen entries, the first entry's when there is no choice), the outside
// code when it is not empty (an empty one keeps the stored code), the front-page
// keys for the front-page kind only. A `seo_psu` that any other section holds,
// compared ignoring case for any alphabet, is stored empty. A section without a
// row writes nothing. Throws platform::Failure on a database error.
SaveResult saveSectionSettings(const QSqlDatabase &db, qint64 topicId, const SectionSettings &settings,
                               const SectionOptions &options);

// The five flags that may be set for a whole branch.
enum class SectionFlag { CatLeft, CatCenter, CatMenu, CatDown, InXml };

// The state cascade: every section below `topicId` gets `active` (its own row is
// written by the page's save), one transaction; the structure's pictures follow,
// each keeping its own kind. Returns the ids changed.
QList<qint64> cascadeActive(const QSqlDatabase &db, SectionStructure &structure, qint64 topicId, bool active);
// The flag cascade (after the question was answered Yes), one transaction.
QList<qint64> cascadeFlag(const QSqlDatabase &db, const SectionStructure &structure, qint64 topicId,
                          SectionFlag flag, bool value);
// "Для всех разделов": the display settings of every section of the kind,
// the open one included, one statement. Returns the number of rows written.
int setDisplayForKind(const QSqlDatabase &db, int kind, const SectionDisplay &display);

// Which controls of the page are usable for a kind and tree depth.
struct SettingsControls
{
    bool stateEnabled = true;          // RGActive
    bool subSecTypeEnabled = true;     // RGSubSecType
    bool divBeforeEnabled = true;      // CBDivBefore
    bool linkEnabled = false;          // the link group's radio buttons, list and edit
    bool frontPageTab = false;         // TSFirstPage shown
    bool displayTab = true;            // TSTopic shown
    bool seoTab = true;                // "Теги SEO" shown
    bool goodsLayoutEnabled = true;    // SEStepGoods, SEMainGoodsCol, SENewGoodsCol, SENewGoodsHow
    bool templateEnabled = true;       // CBTemplateName
    bool templatesGoodsEnabled = true; // CBTemplatesGoods
    bool catalogueFlagsEnabled = true; // CBCatLeft, CBCatCenter, CBCatDown, CBInXML
    bool menuFlagEnabled = true;       // CBCatMenu: depth 0 and 1 only

    friend bool operator==(const SettingsControls &, const SettingsControls &) = default;
};
SettingsControls settingsControls(int kind, int depth);

// The standard pages a link section may point to ("Первая страница" "./", ...).
struct StandardLink
{
    QString caption;
    QString address;
};
const QList<StandardLink> &standardLinks();
// The entry whose address equals the text exactly (letter case included), or -1.
int standardLinkIndex(const QString &link);
// The entry of the Excel price list, whose choice is followed by an information.
inline constexpr int PriceListLinkIndex = 7;
QString priceListLinkInformation();
// The link the picker buttons write for a goods or a section chosen: its
// storefront page by id, relative to the site ("./goods.php?id=12",
// "./dir.php?id=7"). By id, not by the pseudo-name, so the link still holds
// after the pseudo-name is changed.
QString pickedGoodsLink(qint64 goodsId);
QString pickedSectionLink(qint64 topicId);

// The section picture: "topic" + id, the code of its `icons` row and, with
// ".jpg", its file in the shop's "Files" folder.
QString sectionIconCode(qint64 topicId);
QString sectionIconPath(const QString &shopFolder, qint64 topicId);
// The preview of a picture: its own size up to 93 x 93, larger ones scaled into
// that box with their proportions kept.
QSize iconPreviewSize(const QSize &picture);
// "Удалить" on the picture (after the question): the file (a failure to delete
// it is ignored, as the picture is then shown again) and its `icons` row.
void deleteSectionIcon(const QSqlDatabase &db, const QString &shopFolder, qint64 topicId);

} // namespace catalog
