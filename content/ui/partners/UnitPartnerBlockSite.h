#pragma once

// "Добавить домен" (TFPartnerBlockSite): one referrer domain to block.

#include <QDialog>

class QLineEdit;

namespace content {

class TFPartnerBlockSite : public QDialog
{
    Q_OBJECT
public:
    explicit TFPartnerBlockSite(QWidget *parent = nullptr);
    void clear();
    QString domain() const;

private:
    QLineEdit *EDomen;
};

} // namespace content
