#pragma once

// The main window's box "Выбрать интернет-магазин": the shops of the shop
// registry (Vendbase's, read only, never created) in a drop-down, and the
// button of "Досрочное обновление данных" beside it. The window makes the shop
// chosen the watched one.

#include <QGroupBox>
#include <QStringList>

#include <optional>

class QAction;
class QComboBox;
class QToolButton;

namespace watch {

class ShopBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit ShopBox(QWidget *parent);

    // The registry's shops, none chosen; a registry that cannot be read is
    // said over `owner`, the main window.
    void loadShopList(QWidget *owner);
    // The registry id of the shop chosen; none when nothing is.
    std::optional<int> currentId() const;
    // Chooses the shop of this registry id; false when it is not in the list.
    bool choose(const QString &id);

    // The button runs "Досрочное обновление данных".
    void setRefreshAction(QAction *refresh);

signals:
    // The user chose a shop in the drop-down.
    void activated();

private:
    QComboBox *m_shops;
    QToolButton *m_refresh;
    QStringList m_shopIds; // the registry ids, item by item of the drop-down
};

} // namespace watch
