/*
 * Declares the web-engine side of the HTML editing area: a QWebEngineView paired with a
 * QWebChannel and an HtmlEditBridge, overriding each editing operation that HtmlEditEngine
 * declares. Requests to the page go through call(), which takes an operation name and a JSON array
 * of arguments and returns a JSON value. Loading, waiting and display changes are tracked in the
 * private flags below. Because HtmlEditBridge is a friend, it can reach those flags and the
 * private helpers directly.
 */
#pragma once

// The HTML editing area's engine: a web view on a blank page whose body is
// editable (see platform/ui/HtmlEditArea.h).

#include "platform/ui/HtmlEditArea.h"

#include <QJsonArray>
#include <QJsonValue>

class QWebChannel;
class QWebEngineView;

namespace platform {

class HtmlEditBridge;

class WebHtmlEditArea : public HtmlEditEngine
{
    Q_OBJECT

public:
    explicit WebHtmlEditArea(QWidget *parent = nullptr);
    ~WebHtmlEditArea() override;

    // The view showing the page (tests run their own scripts in it).
    QWebEngineView *view() const { return m_view; }

    void setCallTimeout(int milliseconds) override;
    void newDocument() override;
    QString bodyHtml() override;
    void setBodyHtml(const QString &html) override;
    QString documentHtml() override;
    void setDocumentHtml(const QString &html) override;
    void attachStyleSheet(const QString &css) override;
    QStringList styleSelectors() override;
    QStringList pictureAddresses() override;
    void setPictureAddresses(const QStringList &addresses) override;
    std::optional<PictureAttributes> selectedPicture() override;
    bool setSelectedPicture(const PictureAttributes &attributes) override;
    QString selectionHtml() override;
    void replaceSelection(const QString &html) override;
    bool removeSpan() override;
    void createLink(const QString &address) override;
    void execute(Command command, const QString &value = {}) override;
    void setForeColor(const QColor &color) override;
    State state() override;
    void setReadOnly(bool readOnly) override;
    bool isReadOnly() const override { return m_readOnly; }
    bool hasPage() const override { return m_pageMade; }
    void showFile(const QString &path) override;
    void showText(const QString &html, const QString &baseFolder) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // HtmlEditBridge may read and change the private flags and helpers below, so any change to
    // their meaning has to hold for the bridge as well.
    friend class HtmlEditBridge;
    void ensurePage();
    void pageDisplayChanged();
    void queueDisplayChanged();
    void loadOwnPage(const QUrl &url, bool blank);
    void waitForLoad();
    // Arguments default to an empty JSON array, for operations the page runs without any.
    QJsonValue call(const char *operation, const QJsonArray &arguments = {});

    QWebEngineView *m_view = nullptr;
    HtmlEditBridge *m_bridge = nullptr;
    QWebChannel *m_channel = nullptr;
    // Starting value of the call limit; the parameter of setCallTimeout names its unit as
    // milliseconds.
    int m_timeout = 10000;
    // hasPage() reports this flag directly, so a new area reports no page.
    bool m_pageMade = false;
    bool m_waiting = false;
    // isReadOnly() returns this flag without asking the page, which lets a const area answer.
    bool m_readOnly = false;
    bool m_loaded = false;
    bool m_loadFailed = false;
    bool m_displayChangedPending = false;
    bool m_displayChangedQueued = false;
};

} // namespace platform
