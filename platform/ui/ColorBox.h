#pragma once

// A drop-down of colours: the sixteen standard colours, four extended ones and
// "Другой...", which asks for any colour and keeps it in the list as the
// custom entry. Used where the user picks a text, background or key colour
// (the HTML editor's tool bar, the picture maker).

#include <QColor>
#include <QComboBox>

namespace platform {

class ColorBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ColorBox(QWidget *parent = nullptr);

    QColor color() const;
    // Selects the colour, adding it as the custom entry when it is none of the list's.
    void setColor(const QColor &color);

signals:
    // The user chose a colour (not emitted by setColor).
    void colorChosen(const QColor &color);

private:
    void onActivated(int index);
    int indexOfColor(const QColor &color) const;
    void setCustom(const QColor &color);

    int m_customIndex = -1;
    int m_lastIndex = 0;
};

} // namespace platform
