#pragma once

// The page preview on the web engine (see platform/ui/PagePreview.h).

#include "platform/ui/PagePreview.h"

class QWebEngineView;

namespace platform {

class HtmlEditPage;

class WebPagePreview : public PagePreview
{
    Q_OBJECT

public:
    explicit WebPagePreview(QWidget *parent = nullptr);
    ~WebPagePreview() override;

    bool navigate(const QUrl &address) override;

    // The view showing the page (tests read the shown page through it).
    QWebEngineView *view() const { return m_view; }

private:
    void ensurePage();

    QWebEngineView *m_view = nullptr;
    HtmlEditPage *m_page = nullptr;
};

} // namespace platform
