#pragma once

// The text blocks window "Текстовые блоки" (TFTextBlock): the tree of
// `text_block` on the shared tree-and-values frame with a block's text, pages,
// placement and design set (content/textblocks/TextBlocks.h).

#include "content/PlaceList.h"
#include "content/ui/ContentTreeWindow.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPlainTextEdit;

namespace content {

class TFTextBlock : public content::ContentTreeWindow
{
    Q_OBJECT
public:
    TFTextBlock(platform::KeptWindows &kept, core::ListWindowHost host, const core::OpenShop &shop,
                QWidget *parent = nullptr);

    // The lists read for this opening ("PlacesTextBlock.txt", "DirTextBlock.txt").
    void setLists(const content::PlaceList &places, const content::PlaceList &designs);

protected:
    QVariantMap newNodeValues() const override;
    void loadPanel(qint64 id, bool isItem) override;
    QVariantMap panelValues() override;
    void showItemParts(bool isItem) override;

private:
    void buildPanel();

    content::PlaceList m_places;
    content::PlaceList m_designs;
    // The codes the shown row held: kept when a list offers no line.
    QString m_shownPlace;
    QString m_shownDir;
    QPlainTextEdit *m_content = nullptr;
    QListWidget *m_place = nullptr;
    QComboBox *m_dir = nullptr;
    QCheckBox *m_firstPage = nullptr;
    QCheckBox *m_catalog = nullptr;
    QCheckBox *m_preview = nullptr;
    QCheckBox *m_techPage = nullptr;
};

} // namespace content
