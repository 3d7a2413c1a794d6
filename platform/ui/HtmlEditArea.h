#pragma once

// The WYSIWYG HTML editing area: a web view on a blank page whose body is
// editable, driven by the browser's editing commands. It keeps the text's own
// HTML (classes, iframes, scripts) instead of rewriting it, and knows no shop:
// picture addresses, links and styles are the host's business. Read-only, it
// shows a file or a text for preview.
//
// The page's own scripts never run, nothing navigates after the area's own
// page and no window opens. Every operation is one script call in an isolated
// world, awaited in a local event loop (user input waits until it returns);
// texts travel as JSON arguments. An operation throws platform::Failure when
// the page does not answer in time, when its script fails, or when it is
// called while another operation is waiting.

#include <QColor>
#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QWebEngineView>

#include <optional>

class QWebChannel;

namespace platform {

class HtmlEditBridge;

class HtmlEditArea : public QWebEngineView
{
    Q_OBJECT

public:
    // The editing commands, with the statuses reported by state().
    enum class Command {
        Bold,
        Italic,
        Underline,
        OrderedList,
        UnorderedList,
        JustifyLeft,
        JustifyCenter,
        JustifyRight,
        Outdent,
        Indent,
        Cut,
        Copy,
        Paste,
        Hyperlink,
        FontName,
        FontSize,
    };
    enum class SelectionType { None, Text, Control };

    // Statuses: 0 not supported, 1 disabled, 3 enabled, 7 latched (bold text,
    // the caret in a link). Hyperlink: 7 in a link, 3 over selected text, else 1.
    struct State
    {
        SelectionType selectionType = SelectionType::None;
        QString tag; // upper case: the selected object, or the element holding the selection
        QHash<Command, int> statuses;
        QString fontName;
        QString fontSize; // "1" to "7", as the browser reports it
        int status(Command command) const { return statuses.value(command, 0); }
    };

    // A picture's attributes as texts; width and height are its shown size when
    // it has no such attribute.
    struct PictureAttributes
    {
        QString border, width, height, hspace, vspace, alt, align;
    };

    explicit HtmlEditArea(QWidget *parent = nullptr);
    ~HtmlEditArea() override;

    // How long an operation waits for the page (10 s unless set).
    void setCallTimeout(int milliseconds);

    // The document. setDocumentHtml starts a new document: a whole document
    // keeps the styles of its head, a fragment becomes the body's content.
    // Texts of any size (no setHtml, whose size is limited).
    void newDocument();
    QString bodyHtml();
    void setBodyHtml(const QString &html);
    QString documentHtml();
    void setDocumentHtml(const QString &html);

    // The style sheet's text, placed first in the head (replacing the one
    // attached before); the selectors of every rule of every sheet, in order.
    void attachStyleSheet(const QString &css);
    QStringList styleSelectors();

    // Every picture's address (its src attribute as written), in document order;
    // setting them needs as many addresses as there are pictures.
    QStringList pictureAddresses();
    void setPictureAddresses(const QStringList &addresses);
    // The selected picture (an object selection of an image); nothing otherwise.
    std::optional<PictureAttributes> selectedPicture();
    // Writes them to the selected picture; an empty align removes the attribute.
    // False when no picture is selected.
    bool setSelectedPicture(const PictureAttributes &attributes);

    // The selection's HTML; replacing it (the caret when nothing is selected)
    // with HTML that is parsed without running anything.
    QString selectionHtml();
    void replaceSelection(const QString &html);
    // Removes the span of the selection's element, keeping its content: the
    // element when it is a span, else the spans inside it, else its parent when
    // that is a span. False when there was none.
    bool removeSpan();
    // Makes the selection a link to the address (no dialog).
    void createLink(const QString &address);

    // Formatting commands write b/i/u/font elements, as stored texts have them,
    // not inline styles. Cut, copy and paste go through the view's own actions,
    // since a script may not paste. FontName and FontSize take `value`.
    void execute(Command command, const QString &value = {});
    void setFontName(const QString &name) { execute(Command::FontName, name); }
    void setFontSize(int size) { execute(Command::FontSize, QString::number(size)); }
    void setForeColor(const QColor &color);

    // Selection type, element, all statuses and the font, in one call.
    State state();

    // Read-only: the body is not editable. showFile shows a file, showText a
    // text whose relative addresses resolve in `baseFolder`; both read-only.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    // False until the area is first shown or used: until then it holds a new,
    // empty document and nothing has been typed into it.
    bool hasPage() const { return m_pageMade; }
    void showFile(const QString &path);
    void showText(const QString &html, const QString &baseFolder);

signals:
    // The selection or the content changed (never raised during an operation's
    // wait: it follows once the operation has returned).
    void displayChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    friend class HtmlEditBridge;
    void ensurePage();
    void pageDisplayChanged();
    void queueDisplayChanged();
    void loadOwnPage(const QUrl &url, bool blank);
    void waitForLoad();
    QJsonValue call(const char *operation, const QJsonArray &arguments = {});

    HtmlEditBridge *m_bridge = nullptr;
    QWebChannel *m_channel = nullptr;
    int m_timeout = 10000;
    bool m_pageMade = false;
    bool m_waiting = false;
    bool m_readOnly = false;
    bool m_loaded = false;
    bool m_loadFailed = false;
    bool m_displayChangedPending = false;
    bool m_displayChangedQueued = false;
};

} // namespace platform
