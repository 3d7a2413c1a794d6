#pragma once

// "Добавить IP адрес в черный список" (TFBlockListAdd): the address to block
// as four numbers 0..255 (content/reviews/BlockList.h). Made on first use and
// kept by the review window.

#include <QDialog>

#include <array>

class QSpinBox;

namespace content {

class TFBlockListAdd : public QDialog
{
    Q_OBJECT
public:
    explicit TFBlockListAdd(QWidget *parent = nullptr);

    // The fields from an address (empty: four zeros), each brought into 0..255.
    void start(const QString &address);
    // The four numbers joined by ".".
    QString address() const;

private:
    std::array<QSpinBox *, 4> SEIp{};
};

} // namespace content
