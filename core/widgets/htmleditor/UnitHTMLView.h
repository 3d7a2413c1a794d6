#pragma once

// "Просмотр описания": a page shown read-only in a window of its own (the
// preview of a goods description). One instance, made on first use
// (TFHTMLView::kept(kept)) and kept. Esc closes it.
//
// Callers open a page (ShowFile, or ShowText with the folder its relative
// addresses mean), may place it with setViewGeometry, run it with
// platform::Messages::runModal and read viewGeometry() back afterwards: the
// rectangle is the window's top-left corner on the screen and its size.

#include <QDialog>
#include <QRect>

namespace platform {
class HtmlEditArea;
class KeptWindows;
} // namespace platform

namespace core {

class TFHTMLView : public QDialog
{
    Q_OBJECT
public:
    explicit TFHTMLView(QWidget *parent = nullptr);
    ~TFHTMLView() override;

    // The one instance of the program, kept by its kept windows and made on
    // first use as a child of the main window.
    static TFHTMLView *kept(platform::KeptWindows &windows);

    void ShowFile(const QString &path);
    void ShowText(const QString &html, const QString &baseFolder);

    // Left, top, width and height as the caller gives and reads them. A
    // placement made before the window is shown is kept, not re-centred.
    void setViewGeometry(const QRect &rect);
    QRect viewGeometry() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    platform::HtmlEditArea *WebBrowser = nullptr;
    bool m_placed = false;
};

} // namespace core
