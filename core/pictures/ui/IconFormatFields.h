#pragma once

// The fields both picture makers show for the settings a picture is formed
// with (core::pictures::IconSettings): the picture's size, its position or
// centring, the frame picture with its transparent colour, the background
// colour, the margin and the JPEG quality, under the names the makers' designs
// give them ("SEWidth", "CBCenter", "EBack", ...). Each maker lays the fields
// out its own way; centring turns the position fields off.

#include "core/pictures/IconSettings.h"

#include <QObject>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QToolButton;
class QWidget;

namespace platform {
class ColorBox;
}

namespace core::pictures {

class TopEdgeSpinBox;

// Sets the keyboard's order through `widgets`, each after the one before: the
// makers make the shared fields in one order and show them in their own.
void setTabChain(const QList<QWidget *> &widgets);

class IconFormatFields : public QObject
{
    Q_OBJECT
public:
    struct Limits
    {
        int size;      // the largest width and height
        int position;  // the position runs from -position to position
        int marginLow; // the smallest margin
        int marginHigh;
    };

    // The fields are made as children of `owner`; `centerCaption` is the
    // centring box's caption.
    IconFormatFields(QWidget *owner, const QString &centerCaption, Limits limits);

    // The settings as the fields hold them (autoPreview as IconSettings has it).
    IconSettings settings() const;
    // Shows `settings` (all but autoPreview).
    void apply(const IconSettings &settings);
    // Asks for a frame picture, starting in the folder of the frame shown or
    // else in the shop's last frame folder; a chosen frame is shown and fixes
    // the picture's size (without the size fields' signals). The path chosen,
    // empty when none was.
    QString chooseFrame(const QString &shopDir);

    QSpinBox *width() const { return m_width; }
    QSpinBox *height() const { return m_height; }
    QSpinBox *x() const { return m_x; }
    QSpinBox *y() const;
    QCheckBox *center() const { return m_center; }
    QLineEdit *frame() const { return m_frame; }
    QToolButton *openFrame() const { return m_openFrame; }
    QToolButton *clearFrame() const { return m_clearFrame; }
    platform::ColorBox *transparent() const { return m_trans; }
    platform::ColorBox *background() const { return m_back; }
    QSpinBox *margin() const { return m_margin; }
    QSpinBox *quality() const { return m_quality; }

private:
    QWidget *m_owner;
    QSpinBox *m_width = nullptr;
    QSpinBox *m_height = nullptr;
    QSpinBox *m_x = nullptr;
    TopEdgeSpinBox *m_y = nullptr;
    QCheckBox *m_center = nullptr;
    QLineEdit *m_frame = nullptr;
    QToolButton *m_openFrame = nullptr;
    QToolButton *m_clearFrame = nullptr;
    platform::ColorBox *m_trans = nullptr;
    platform::ColorBox *m_back = nullptr;
    QSpinBox *m_margin = nullptr;
    QSpinBox *m_quality = nullptr;
};

} // namespace core::pictures
