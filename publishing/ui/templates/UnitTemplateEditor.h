#pragma once

// "Редактор шаблонов магазина" (TFTemplateEditor): the storefront's page
// templates edited in place through "/admin/templ.php": the template tree,
// one tab page per open file, and the notes about the selected template.
// Drives publishing/templates (TemplateTree.h: the tree reply and its
// placement; TemplateText.h: file bytes as text; TemplateNotes.h: the notes'
// files) over the program's request channel.
//
// A file that is saved unchanged goes back byte for byte as it came. The
// notes are HTML, read-only until Ctrl+Shift+F10 shows their tool bar (the
// same keys hide it); they are read from the per-user "TemplHelp", else from
// the data folder's, and saved to the per-user one. A note whose path would
// leave "TemplHelp" is neither read nor written: the pane shows the path.
// Size, position, the tree's width and the editor's height are kept in the
// program's settings.

#include "core/channel/ui/StorefrontServices.h"
#include "publishing/templates/TemplateText.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTextCharFormat;
class QTextEdit;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace core::channel {
struct Reply;
}

namespace platform {
class ColorBox;
}

namespace publishing {

class TFTemplateEditor : public QDialog
{
    Q_OBJECT
public:
    TFTemplateEditor(QWidget *parent, const core::StorefrontServices &storefront);
    ~TFTemplateEditor() override;

    void FormShow();
    void AGetTreeExecute();
    void AGetFileExecute();
    void ASaveFileExecute();
    void ACloseFileExecute();
    // Enables the actions and shows or hides the editor area.
    void RefreshActions();
    void TVTemplChange();
    void PCTemplChange();
    // Ctrl+Shift+F10: the notes become editable with their tool bar, or go back.
    void ToggleNotesEditing();
    void SaveNote();

    // The paths of the open pages, in page order.
    const QStringList &pagePaths() const { return m_paths; }
    // The note file shown (a name inside "TemplHelp"), nothing when none.
    const std::optional<QString> &noteName() const { return m_noteName; }
    QPlainTextEdit *pageEditor(int index) const;

public slots:
    void done(int result) override; // closes every page (each with its question) first

protected:
    void showEvent(QShowEvent *event) override;

private:
    QAction *AGetTree;
    QAction *AGetFile;
    QAction *ASaveFile;
    QAction *ACloseFile;
    QToolBar *ToolBar;
    QToolButton *TBServer;
    QTreeWidget *TVTempl;
    QSplitter *SplitterTree;   // the tree | the editor and notes
    QSplitter *SplitterEditor; // the editor area above the notes
    QWidget *PEditor;
    QTabWidget *PCTempl;
    QStatusBar *SBTempl;
    QToolBar *TBNotes;
    QTextEdit *RENotes;
    QPushButton *BClose;

    struct Page
    {
        QString path;
        QByteArray bytes; // the file as last read or saved
        publishing::templates::TemplateEncoding encoding;
        bool crlf = false; // the file's lines end in CR LF, written again on saving
    };

    void buildWindow();
    void buildNotes(QWidget *parent);
    // One request to the template script; the actions are off while it waits.
    core::channel::Reply request(const QString &command, const QString &values, const QByteArray &bytes = {});
    bool savePage(int index);
    bool closePage(int index);
    void showNote(const QString &shownPath, const std::optional<QString> &name);
    void showRootNote();
    void askSaveNote();
    void notesFormatChanged(const QTextCharFormat &format);
    void notesCursorMoved();
    void restoreLayout();
    void storeLayout();

    core::StorefrontServices m_storefront;
    QList<Page> m_pages;
    QStringList m_paths;
    std::optional<QString> m_noteName;
    bool m_busy = false;
    bool m_layoutRestored = false;
    // Notes tool bar controls that follow the selection.
    QComboBox *m_fontSize = nullptr;
    platform::ColorBox *m_color = nullptr;
    QAction *m_bold = nullptr;
    QAction *m_italic = nullptr;
    QAction *m_underline = nullptr;
    QAction *m_left = nullptr;
    QAction *m_centre = nullptr;
    QAction *m_right = nullptr;
    QAction *m_bullet = nullptr;
};

} // namespace publishing
