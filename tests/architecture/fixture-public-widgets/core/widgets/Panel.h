#pragma once

class QLabel;
class QPushButton;
class QWidget;

// The parts a caller hands over: a value, not a window.
struct PanelParts
{
    QWidget *owner = nullptr;
};

class Panel : public QWidget
{
    Q_OBJECT
public:
    explicit Panel(QWidget *parent = nullptr);
    QWidget *content() const;
    static Panel *instance(QWidget *owner);

    QLabel *Title = nullptr;

signals:
    void closed();

private:
    QPushButton *m_close = nullptr;
};
