#pragma once

// The news window "Новостные блоки и рассылка" (TFNews): the tree of `news`
// on the shared tree-and-values frame with a block's settings and its items
// (content/news/News.h); one item is edited in TFNewsContent.

#include "content/PlaceList.h"
#include "content/ui/ContentTreeWindow.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QSpinBox;
namespace content {
class TFNewsContent;

class TFNews : public content::ContentTreeWindow
{
    Q_OBJECT
public:
    TFNews(platform::KeptWindows &kept, core::ListWindowHost host, const core::OpenShop &shop,
           QWidget *parent = nullptr);

    // The list read for this opening ("PlacesNews.txt").
    void setPlaces(const content::PlaceList &places);

public Q_SLOTS:
    void AAddValueExecute();
    void AEditValueExecute();
    void ADelValueExecute();
    void ADelSecExecute();

protected:
    QVariantMap newNodeValues() const override;
    void loadPanel(qint64 id, bool isItem) override;
    QVariantMap panelValues() override;
    void showItemParts(bool isItem) override;

private:
    void buildPanel();
    void kindChanged();
    void hiddenChanged();
    int kind() const;

    content::PlaceList m_places;
    QString m_shownPlace;        // the shown row's code: kept when the list offers no line
    bool m_hiddenLoaded = false; // "Не публиковать на сайте" as last loaded from a row
    bool m_updating = false;
    QPlainTextEdit *m_descr = nullptr;
    QComboBox *m_place = nullptr;
    QSpinBox *m_count = nullptr;
    QCheckBox *m_subscribe = nullptr;
    QCheckBox *m_rss = nullptr;
    QCheckBox *m_hidden = nullptr;
    QCheckBox *m_forBuyer = nullptr;
    QCheckBox *m_html = nullptr;
    QButtonGroup *m_kind = nullptr;
    QButtonGroup *m_period = nullptr;
    QGroupBox *m_periodBox = nullptr;
    TFNewsContent *m_dialog = nullptr;
};

} // namespace content
