#pragma once

// TFTopicText: the section page "Текст", the WYSIWYG editor of a section's free
// text, kept in "topic" + id + ".htm" in the shop's "Files" folder. The editing
// itself (pictures, links, styles, import) is the shared HTML editor pane; this
// page loads and writes the section's file and asks before unsaved edits would
// be lost.

#include "catalog/ui/sections/SectionPageWidget.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

class QAction;

namespace core {
struct OpenShop;
namespace htmleditor {
class HtmlEditorPane;
}
} // namespace core

namespace platform {
class KeptWindows;
}

namespace catalog {

class TFTopicText : public SectionPageWidget
{
    Q_OBJECT
public:
    // The page reads the open shop and its database at every load and save, as
    // the user may open another shop while the page lives.
    // `shop` is the binder's handle of the open shop, which outlives the page.
    // `kept`: the program's kept windows, where the goods links' picker is kept.
    TFTopicText(platform::KeptWindows &kept, const core::OpenShop &shop, QWidget *parent = nullptr);
    ~TFTopicText() override;

    // LoadHtmlExecute for the section (0: an empty document that cannot be saved).
    void loadSection(qint64 topicId) override;
    // VerifySaveHTMLExecute for the section loaded last: when its text changed
    // since it was loaded or saved, asks "Сохранить изменения в тексте?" and
    // writes it on Yes. On return the file holds what the user chose to keep.
    void saveSection(qint64 topicId) override;
    // The editor lets go of the shop it was given with the section.
    void releaseShop() override;

    void LoadHtmlExecute(qint64 topicId);
    void SaveHTMLExecute();
    void VerifySaveHTMLExecute();
    // The start-up's blank state: an empty document that counts as unchanged.
    void clearText();

    // True when the editor's document differs from its own serialisation taken
    // right after the last load, save or import. The engine rewrites markup, so
    // comparing with the file would report a change after every load.
    bool isChanged();
    qint64 loadedTopicId() const { return m_topicId; }

private:
    core::htmleditor::HtmlEditorPane *Pane = nullptr;
    QAction *SaveHTML = nullptr;

    void takeSavedState();

    platform::KeptWindows &m_kept;
    const core::OpenShop &m_shop;
    qint64 m_topicId = 0;
    QString m_savedState; // the document as last loaded, saved or imported
};

} // namespace catalog
