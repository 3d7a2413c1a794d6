#pragma once

// The shop's WYSIWYG HTML editor: the two tool-bar rows over the editing area
// (platform::HtmlEditArea), with the shop's own operations: pictures copied
// into the shop's "Files" folder under counter names, links to sections,
// goods and goods description windows, the classes of the shop's
// "HTMLStyle.css", import of an HTML file with its pictures, and picture
// addresses turned between the shop folder (while editing) and the stored form.
//
// Hosts: the HTML editor dialog (TFEditor), the section text page and the text
// block of the goods description editor. Each host says which of the optional
// parts it shows (PaneOptions) and gives the shop (setShop); it knows no main
// window, so the order desk can use it too.
//
// The host loads a stored text with loadText() and takes the text to store
// from storedText(). Actions run guarded: a failure is shown to the user and
// leaves the document as far as it got.

#include "core/htmltext/Pictures.h"
#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"
#include "core/widgets/htmleditor/EditorIcons.h"
#include "platform/ui/HtmlEditArea.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace platform {
class ColorBox;
class KeptWindows;
} // namespace platform

namespace core::htmleditor {

struct PaneOptions
{
    htmltext::StoredForm storedForm = htmltext::StoredForm::FilesFolder;
    bool descriptionLink = true; // SetLinkGoodsDescr: a link to the goods description window
    bool import = true;          // ImportHTML
    bool contextMenu = false;    // PMDHTML on the editing area
    bool sourceTab = false;      // the tabs "Редактор" and "HTML-код"
};

class HtmlEditorPane : public QWidget
{
    Q_OBJECT
public:
    // `kept`: the kept windows of the program the pane's host belongs to, where
    // the picture properties and the section picker are kept.
    HtmlEditorPane(const PaneOptions &options, platform::KeptWindows &kept, QWidget *parent = nullptr);
    ~HtmlEditorPane() override;

    // The shop whose "Files", "HTMLStyle.css", counter `descr_img_num` and
    // `topic`/`store` rows the pane uses.
    void setShop(const core::OpenShop &shop) { m_shop = shop; }
    const QString &shopDir() const { return m_shop.folder; }
    // The goods picker behind "Ссылка на товар" and "Ссылка на описание товара";
    // without one those links stay disabled.
    void setGoodsPicker(core::GoodsPicker picker) { m_pickGoods = std::move(picker); }

    // Links to sections, goods and descriptions begin with the shop's web
    // address (Shop.ini [Connect]) instead of "." while this is set.
    void setAbsoluteLinks(bool absolute) { m_absoluteLinks = absolute; }
    bool absoluteLinks() const { return m_absoluteLinks; }

    // Shows the editor tab and a new document holding the stored text, with
    // the shop's style sheet attached, the shop's pictures shown from "Files"
    // and the style list refilled.
    void loadText(const QString &stored);
    // The text to store: the body's HTML with the shop's pictures in the stored
    // form; a local picture outside "Files" is first copied in (a copy that
    // fails is reported and the picture keeps its address); an empty text gives
    // the empty text. Applies the "HTML-код" tab first when it is open.
    QString storedText();

    // The shop's style sheet, attached first in the document (after every new document).
    void attachStyleSheet();
    // The style list from the class selectors of every sheet of the document.
    void refillStyles();
    // The buttons' states from the area's state (on every display change).
    void refreshState();

    // The actions' work, as the buttons run it (unguarded: failures throw).
    void AClearAllExecute();
    void ImportHTMLExecute();
    void SetImageExecute();
    void PropImgExecute();
    void SetLinkExecute();
    void SetLinkTopicExecute();
    void SetLinkGoodsExecute();
    void SetLinkGoodsDescrExecute();
    void ASetStyleExecute();
    void AUnsetStyleExecute();
    // The tab switch: 1 shows the body's HTML in MHTML, 0 makes MHTML the document.
    void PCDescChange(int index);

    // The host's own command in the first tool-bar row, before the action now
    // at `position` (at the end when there is none).
    void insertToolAction(int position, QAction *action);
    // The editing area's whole document, as it stands.
    QString documentHtml();
    // False until the editing area was first shown: nothing can have been typed.
    bool hasPage() const;
    // An empty document in the editing area.
    void newDocument();
    // Back to the "Редактор" tab: the text typed into "HTML-код" becomes the
    // document (nothing without the source tab or when it is not open).
    void leaveSourceTab();
    // The keyboard goes to the editing area.
    void focusText();

signals:
    // A file was imported (the section page counts it as unchanged).
    void imported();

private:
    void buildActions();
    void buildToolBars();
    void buildContextMenu();
    QAction *makeAction(const QString &name, const QString &caption, EditorIcon icon,
                        void (HtmlEditorPane::*work)());
    QAction *makeCommand(const QString &name, const QString &caption, EditorIcon icon,
                         platform::HtmlEditArea::Command command, bool toggle);
    void runGuarded(const std::function<void()> &work);
    QSqlDatabase database() const;
    void rewriteAddresses(const htmltext::AddressRewrite &rewrite, const QStringList &before);
    bool linkAllowed();
    QString linkPrefix() const;
    QString shopAddress() const;
    void applySource();
    // The tool buttons of the toggles and of the picture menu.
    QToolButton *button(QAction *action) const;

    platform::HtmlEditArea *DHTMLSD = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QToolBar *ToolBar2 = nullptr;
    QTabWidget *PCDesc = nullptr;    // only with PaneOptions::sourceTab
    QPlainTextEdit *MHTML = nullptr; // only with PaneOptions::sourceTab
    QMenu *PMHTMLImage = nullptr;
    QMenu *PMDHTML = nullptr; // only with PaneOptions::contextMenu

    QAction *AClearAll = nullptr;
    QAction *ImportHTML = nullptr; // only with PaneOptions::import
    QAction *SetCopy = nullptr;
    QAction *SetCut = nullptr;
    QAction *SetPaste = nullptr;
    QAction *SetBold = nullptr;
    QAction *SetItalic = nullptr;
    QAction *SetUnder = nullptr;
    QAction *SetNumber = nullptr;
    QAction *SetMarker = nullptr;
    QAction *SetLeft = nullptr;
    QAction *SetCenter = nullptr;
    QAction *SetRight = nullptr;
    QAction *SetImage = nullptr;
    QAction *PropImg = nullptr;
    QAction *SetLinkGoods = nullptr;
    QAction *SetLinkGoodsDescr = nullptr; // only with PaneOptions::descriptionLink
    QAction *SetLinkTopic = nullptr;
    QAction *SetLink = nullptr;
    QAction *SetTabLeft = nullptr;
    QAction *SetTabRight = nullptr;
    QAction *ASetStyle = nullptr;
    QAction *AUnsetStyle = nullptr;

    QComboBox *CBFont = nullptr;
    QComboBox *CBSize = nullptr;
    platform::ColorBox *CBColor = nullptr;
    QComboBox *CBStyle = nullptr;

    PaneOptions m_options;
    QSet<QString> m_notCopied; // addresses of the loaded or imported text that saving never copies in
    core::OpenShop m_shop;
    core::GoodsPicker m_pickGoods;
    platform::KeptWindows &m_kept;
    bool m_absoluteLinks = false;
};

} // namespace core::htmleditor
