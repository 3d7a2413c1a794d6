#pragma once

// "HTML-редактор": the one WYSIWYG dialog in which every HTML text kept in a
// table column is edited (the memo buttons "Редактировать в HTML-редакоре").
// It shows an HtmlEditorPane with every part but the context menu and the
// source tab. One instance (TFEditor::kept(kept), FEditor) made on first use
// and kept.
//
// Callers use Edit(): it hands over the text (and whether its links must work
// outside the site), runs the dialog and, when the user pressed "Готово",
// gives back the text to store. Pictures copied into the
// shop's "Files" meanwhile stay there whichever way the dialog closes.

#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QString>

namespace platform {
class KeptWindows;
}

class QPushButton;

namespace core::htmleditor {
class HtmlEditorPane;
}

namespace core {

class TFEditor : public QDialog
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows, which the editor's pane opens its
    // own windows from (picture properties, section picker).
    explicit TFEditor(platform::KeptWindows &kept, QWidget *parent = nullptr);
    ~TFEditor() override;

    // The one instance of the program, kept by its kept windows and made on
    // first use as a child of the main window.
    static TFEditor *kept(platform::KeptWindows &windows);

    // The memo buttons' call: edits `text` in the dialog and replaces it with
    // the edited text when the user pressed "Готово" (true then); otherwise
    // leaves it as it was. `absoluteLinks` holds for this showing only.
    // `kept`: the program's kept windows; the shop is the one the caller works on;
    // `pickGoods` the catalogue's goods picker for goods links (empty: those
    // links stay off).
    static bool Edit(platform::KeptWindows &kept, const core::OpenShop &shop,
                     const core::GoodsPicker &pickGoods, QString &text, bool absoluteLinks = false);

    // The shop and the goods picker the next showing works with (Edit() sets
    // them; without a shop the dialog says so and closes).
    void setShop(const core::OpenShop &shop, const core::GoodsPicker &pickGoods = {});

    void LoadHtml();
    void BOkClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool run(const core::OpenShop &shop, const core::GoodsPicker &pickGoods, QString &text,
             bool absoluteLinks);

    core::htmleditor::HtmlEditorPane *Pane;
    QPushButton *BOk;
    QPushButton *BClose;

    core::OpenShop m_shop;
    // The text to edit, set before the dialog is shown; the text to store once
    // "Готово" was pressed. Unicode throughout: the upload escapes what the
    // storefront's code page cannot hold.
    QString m_text;
    // False from the load until "Готово".
    bool m_accepted = false;
    // Links to sections, goods and descriptions begin with the shop's address;
    // back to false whenever the dialog closes.
    bool m_absoluteLinks = false;
};

} // namespace core
