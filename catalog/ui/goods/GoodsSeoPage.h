#pragma once

// The goods card's page "Тэги SEO": the six tags of the goods' storefront page
// (columns of its `store` row, saved by the card's OK), each with its length.

#include "catalog/ui/goods/GoodsCardPage.h"

#include <array>

class QLabel;
class QPlainTextEdit;

namespace catalog {

class GoodsSeoPage : public GoodsCardPage
{
    Q_OBJECT
public:
    GoodsSeoPage(const GoodsCardContext &card, QWidget *parent);

    void load(const GoodsForm &form) override;
    void save(GoodsForm &form) const override;

public Q_SLOTS:
    void SeoCountChange();

private:
    QLineEdit *ESEOTitle = nullptr;
    QPlainTextEdit *MSEODescr = nullptr;
    QPlainTextEdit *MSEOKeywords = nullptr;
    QLineEdit *ESEOLink = nullptr;
    QLineEdit *ESEOAlt = nullptr;
    QLineEdit *ESEOPSU = nullptr;
    std::array<QLabel *, 6> LSEOCount{};
};

} // namespace catalog
