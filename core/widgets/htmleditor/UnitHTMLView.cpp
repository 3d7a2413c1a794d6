/*
 * Builds the read-only page window around an HtmlEditArea that fills the whole dialog without
 * margins; ShowFile and ShowText hand the page straight to it. m_placed records whether the window
 * already has a position: setViewGeometry sets it, and a showing without one centres the window on
 * its owner first, after which later showings keep wherever it then stands.
 */
#include "core/widgets/htmleditor/UnitHTMLView.h"

#include "core/widgets/ListWindow.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/HtmlEditArea.h"
#include "platform/ui/KeptWindow.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace core {

TFHTMLView::TFHTMLView(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FHTMLView"_s);
    setWindowTitle(u"Просмотр описания"_s);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(696, 480);

    WebBrowser = new platform::HtmlEditArea(this);
    WebBrowser->setObjectName(u"WebBrowser"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(WebBrowser);
    // Esc closes it (QDialog's own), also while the page has the keyboard:
    // every web view hands Escape on to its window.
}

TFHTMLView::~TFHTMLView() = default;

TFHTMLView *TFHTMLView::kept(platform::KeptWindows &windows)
{
    return windows.get<TFHTMLView>([](QWidget *owner) { return new TFHTMLView(owner); });
}

void TFHTMLView::ShowFile(const QString &path)
{
    WebBrowser->showFile(path);
}

void TFHTMLView::ShowText(const QString &html, const QString &baseFolder)
{
    WebBrowser->showText(html, baseFolder);
}

void TFHTMLView::setViewGeometry(const QRect &rect)
{
    // Position and size are set apart: move takes the top-left corner, resize the size, the same
    // pair viewGeometry reads back through pos() and size().
    move(rect.topLeft());
    resize(rect.size());
    m_placed = true;
}

QRect TFHTMLView::viewGeometry() const
{
    return {pos(), size()};
}

void TFHTMLView::showEvent(QShowEvent *event)
{
    if (!m_placed)
        platform::centreOnOwner(this);
    m_placed = true;
    QDialog::showEvent(event);
}

} // namespace core
