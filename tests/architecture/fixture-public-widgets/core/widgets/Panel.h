#pragma once

class QLabel;
class QPushButton;
class QWidget;

// The parts a caller hands over: a value, not a window.
struct PanelParts
{
    QWidget *owner = nullptr;
};

namespace core {

class Panel : public QWidget
{
    Q_OBJECT
public:
    explicit Panel(QWidget *parent = nullptr);
    QWidget *content() const;
    static Panel *of(QWidget *owner);

    QLabel *Title = nullptr;

signals:
    void closed();

private:
    QPushButton *m_close = nullptr;
};

} // namespace core
