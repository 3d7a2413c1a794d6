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
//
// The area's engine is made by the web-engine module (see WebWindows.h) when
// the area is first shown or used, so a program whose areas wait on pages not
// yet opened never loads the engine.

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace platform {

// What the web-engine module makes: the area's engine, a widget filling it.
class HtmlEditEngine : public QWidget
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

    // How long an operation waits for the page (10 s unless set).
    virtual void setCallTimeout(int milliseconds) = 0;

    // The document. setDocumentHtml starts a new document: a whole document
    // keeps the styles of its head, a fragment becomes the body's content.
    // Texts of any size (no setHtml, whose size is limited).
    virtual void newDocument() = 0;
    virtual QString bodyHtml() = 0;
    virtual void setBodyHtml(const QString &html) = 0;
    virtual QString documentHtml() = 0;
    virtual void setDocumentHtml(const QString &html) = 0;

    // The style sheet's text, placed first in the head (replacing the one
    // attached before); the selectors of every rule of every sheet, in order.
    virtual void attachStyleSheet(const QString &css) = 0;
    virtual QStringList styleSelectors() = 0;

    // Every picture's address (its src attribute as written), in document order;
    // setting them needs as many addresses as there are pictures.
    virtual QStringList pictureAddresses() = 0;
    virtual void setPictureAddresses(const QStringList &addresses) = 0;
    // The selected picture (an object selection of an image); nothing otherwise.
    virtual std::optional<PictureAttributes> selectedPicture() = 0;
    // Writes them to the selected picture; an empty align removes the attribute.
    // False when no picture is selected.
    virtual bool setSelectedPicture(const PictureAttributes &attributes) = 0;

    // The selection's HTML; replacing it (the caret when nothing is selected)
    // with HTML that is parsed without running anything.
    virtual QString selectionHtml() = 0;
    virtual void replaceSelection(const QString &html) = 0;
    // Removes the span of the selection's element, keeping its content: the
    // element when it is a span, else the spans inside it, else its parent when
    // that is a span. False when there was none.
    virtual bool removeSpan() = 0;
    // Makes the selection a link to the address (no dialog).
    virtual void createLink(const QString &address) = 0;

    // Formatting commands write b/i/u/font elements, as stored texts have them,
    // not inline styles. Cut, copy and paste go through the view's own actions,
    // since a script may not paste. FontName and FontSize take `value`.
    virtual void execute(Command command, const QString &value = {}) = 0;
    virtual void setForeColor(const QColor &color) = 0;

    // Selection type, element, all statuses and the font, in one call.
    virtual State state() = 0;

    // Read-only: the body is not editable. showFile shows a file, showText a
    // text whose relative addresses resolve in `baseFolder`; both read-only.
    virtual void setReadOnly(bool readOnly) = 0;
    virtual bool isReadOnly() const = 0;
    // False until the area is first shown or used: until then it holds a new,
    // empty document and nothing has been typed into it.
    virtual bool hasPage() const = 0; // see HtmlEditArea
    virtual void showFile(const QString &path) = 0;
    virtual void showText(const QString &html, const QString &baseFolder) = 0;

signals:
    // The selection or the content changed (never raised during an operation's
    // wait: it follows once the operation has returned).
    void displayChanged();

protected:
    using QWidget::QWidget;
};

class HtmlEditArea : public QWidget
{
    Q_OBJECT

public:
    using Command = HtmlEditEngine::Command;
    using SelectionType = HtmlEditEngine::SelectionType;
    using State = HtmlEditEngine::State;
    using PictureAttributes = HtmlEditEngine::PictureAttributes;

    explicit HtmlEditArea(QWidget *parent = nullptr);
    ~HtmlEditArea() override;

    // How long an operation waits for the page (10 s unless set).
    void setCallTimeout(int milliseconds);

    // See HtmlEditEngine for each; every one makes the engine first.
    void newDocument() { engine()->newDocument(); }
    QString bodyHtml() { return engine()->bodyHtml(); }
    void setBodyHtml(const QString &html) { engine()->setBodyHtml(html); }
    QString documentHtml() { return engine()->documentHtml(); }
    void setDocumentHtml(const QString &html) { engine()->setDocumentHtml(html); }
    void attachStyleSheet(const QString &css) { engine()->attachStyleSheet(css); }
    QStringList styleSelectors() { return engine()->styleSelectors(); }
    QStringList pictureAddresses() { return engine()->pictureAddresses(); }
    void setPictureAddresses(const QStringList &addresses) { engine()->setPictureAddresses(addresses); }
    std::optional<PictureAttributes> selectedPicture() { return engine()->selectedPicture(); }
    bool setSelectedPicture(const PictureAttributes &attributes) { return engine()->setSelectedPicture(attributes); }
    QString selectionHtml() { return engine()->selectionHtml(); }
    void replaceSelection(const QString &html) { engine()->replaceSelection(html); }
    bool removeSpan() { return engine()->removeSpan(); }
    void createLink(const QString &address) { engine()->createLink(address); }
    void execute(Command command, const QString &value = {}) { engine()->execute(command, value); }
    void setFontName(const QString &name) { execute(Command::FontName, name); }
    void setFontSize(int size) { execute(Command::FontSize, QString::number(size)); }
    void setForeColor(const QColor &color) { engine()->setForeColor(color); }
    State state() { return engine()->state(); }
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_engine ? m_engine->isReadOnly() : m_readOnly; }
    // False until the area is first shown or used: until then it holds a new,
    // empty document and nothing has been typed into it.
    bool hasPage() const { return m_engine && m_engine->hasPage(); }
    void showFile(const QString &path) { engine()->showFile(path); }
    void showText(const QString &html, const QString &baseFolder) { engine()->showText(html, baseFolder); }

signals:
    // The selection or the content changed (never raised during an operation's
    // wait: it follows once the operation has returned).
    void displayChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Loads the web-engine module and makes the engine at the first call;
    // throws Failure when the module cannot be loaded.
    HtmlEditEngine *engine();

    HtmlEditEngine *m_engine = nullptr;
    int m_timeout = 10000;
    bool m_readOnly = false;
};

} // namespace platform
