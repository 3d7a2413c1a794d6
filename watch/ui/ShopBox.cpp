/*
 * Fills the drop-down from the shop registry and keeps a parallel list of registry ids, so item i
 * of the drop-down is the shop whose id is m_shopIds[i]. currentId and choose translate between a
 * drop-down index and that id. Only a choice made by the user in the drop-down emits activated.
 */
#include "watch/ui/ShopBox.h"

#include "core/shopdb/ShopRegistry.h"
#include "platform/ui/Guarded.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace watch {

ShopBox::ShopBox(QWidget *parent) : QGroupBox(u"Выбрать интернет-магазин"_s, parent)
{
    m_shops = new QComboBox(this);
    m_shops->setObjectName(u"CBShop"_s);
    m_shops->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // QComboBox::activated comes only from the user's choice, so choose(), which sets the index in
    // code, emits nothing.
    connect(m_shops, &QComboBox::activated, this, [this] { emit activated(); });
    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(u"BTimeRefresh"_s);
    auto *shopRow = new QHBoxLayout(this);
    shopRow->addWidget(m_shops, 1);
    shopRow->addWidget(m_refresh);
}

void ShopBox::setRefreshAction(QAction *refresh)
{
    m_refresh->setDefaultAction(refresh);
    m_refresh->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_refresh->setToolTip(refresh->text());
}

void ShopBox::loadShopList(QWidget *owner)
{
    m_shops->clear();
    // Both lists are emptied together so that item indices and ids stay aligned.
    m_shopIds.clear();
    // The registry is Vendbase's: read it when it is there, never create it.
    platform::guarded(owner, [this] {
        const std::unique_ptr<core::ShopRegistry> registry =
            core::ShopRegistry::openReadOnly(core::ShopRegistry::defaultFile());
        // A registry that is not there leaves the list empty without a word.
        if (!registry)
            return;
        for (const core::ShopEntry &entry : registry->entries()) {
            m_shops->addItem(entry.name);
            m_shopIds.append(QString::number(entry.id));
        }
    });
    // Index -1 means no shop is chosen, so currentId gives none until the user or choose() picks
    // one.
    m_shops->setCurrentIndex(-1);
}

std::optional<int> ShopBox::currentId() const
{
    const int index = m_shops->currentIndex();
    if (index < 0 || index >= m_shopIds.size())
        return std::nullopt;
    return m_shopIds.at(index).toInt();
}

bool ShopBox::choose(const QString &id)
{
    // An exact string match: with ids "3", "9", "7", the id "7" selects item 2.
    const qsizetype index = m_shopIds.indexOf(id);
    if (index < 0)
        return false;
    m_shops->setCurrentIndex(int(index));
    return true;
}

} // namespace watch
