#pragma once

// "Формирователь изображений" (TFIconAuto): forms one picture of the shop from
// a photo with a live preview at 1:1, drives core/pictures (formIcon,
// writeIconFile, the kind's Shop.ini defaults, the `icons` row).
//
// Callers run it through form(): when the user saved, the picture "Files/" +
// code + ".jpg" and its `icons` row are written, and it gives back the
// settings the picture was formed with (the batch makers take them over). One
// instance, TFIconAuto::kept(kept), kept.
//
// The photo is decoded once per choice; every redraw works from that decoded
// picture.

#include "core/pictures/IconImage.h"
#include "core/pictures/IconSettings.h"

#include "core/shopdb/OpenShop.h"

#include <QDialog>
#include <QImage>
#include <QSqlDatabase>

#include <optional>

namespace platform {
class KeptWindows;
}

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace core::pictures {
class IconFormatFields;
class IconSourceView;
class TopEdgeSpinBox;
} // namespace core::pictures

namespace core {

class TFIconAuto : public QDialog
{
    Q_OBJECT
public:
    explicit TFIconAuto(QWidget *parent = nullptr);
    ~TFIconAuto() override;

    // The one instance of the program, kept by its kept windows and made on
    // first use as a child of the main window.
    static TFIconAuto *kept(platform::KeptWindows &windows);

    // The picture a showing forms.
    struct Target
    {
        QString nameTable; // kind of picture: icons.name_table, and "IconAuto_" + kind in Shop.ini
        qint64 elemId = 0; // icons.elem_id: the owner of the picture
        QString iconCode;  // icons.code, also the file name without ".jpg"
    };

    // Runs the maker modally on one picture of the shop: the settings it was
    // saved with, nothing when the user closed it without saving.
    std::optional<core::pictures::IconSettings> form(const core::OpenShop &shop, const Target &target);

    // The shop and the picture the next showing works on (form() sets both);
    // an empty shop lets go of the last one.
    void setShop(const core::OpenShop &shop) { m_shop = shop; }
    void setTarget(const Target &target) { m_target = target; }
    const Target &target() const { return m_target; }

    // The settings of the last showing, as one value (box, position, centring,
    // frame, colours, margin, quality, automatic redraw).
    core::pictures::IconSettings settings() const;

    // The picture drawn last (null when nothing could be drawn).
    const QImage &picture() const { return m_result; }

    // Handlers, by their names in the program's texts.
    void FormActivate();
    void BBOpenBaseClick();
    void EBaseEnter();
    bool LoadBaseImage();
    void SelectCrop();
    void SelectAll();
    void SelectionChange();
    void CreateIcon();
    void SaveIcon();
    void BBOpenBackClick();
    void BBBackDelClick();
    void BTransNormalClick();
    void CBLowChange(int index);
    void CBBigChange(int index);
    void BToWidthClick();
    void BToHeightClick();

    // Whether the rectangle hint was shown since the program opened its shop:
    // Vendbase's start-up pass clears it at every shop opening.
    static bool CropHintShown;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Controls, by the names the program's texts use.
    core::pictures::IconSourceView *IBase = nullptr;
    core::pictures::TopEdgeSpinBox *SEY = nullptr;
    QLineEdit *EBase = nullptr;
    QToolButton *BBOpenBase = nullptr;
    QWidget *PEdit = nullptr;
    QScrollArea *FIconView = nullptr;
    QLabel *IIcon = nullptr;
    QSpinBox *SEX = nullptr;
    QSpinBox *SEH = nullptr;
    QSpinBox *SEW = nullptr;
    QPushButton *BSelectCrop = nullptr;
    QPushButton *BSelectAll = nullptr;
    QComboBox *CBLow = nullptr;
    QPushButton *BTransNormal = nullptr;
    QComboBox *CBBig = nullptr;
    QPushButton *BToWidth = nullptr;
    QPushButton *BToHeight = nullptr;
    QPushButton *BCreate = nullptr;
    QCheckBox *CBAutoPreview = nullptr;
    QPushButton *BSave = nullptr;
    QPushButton *BExit = nullptr;
    core::pictures::IconFormatFields *m_format = nullptr;

    void buildControls();
    void connectControls();
    QWidget *buildSourceGroup();
    QWidget *buildParameters();
    void redraw();
    void rectangleSizeChanged();
    void clearScaleLists();
    void resultSizeTyped();
    void sourceChosen(const QString &path);
    void applyRectangle(const QRect &rectangle);
    QSqlDatabase database() const;
    QString shopDir() const;
    QRect rectangle() const;

    core::OpenShop m_shop;
    Target m_target;

    QImage m_source;             // the photo as decoded for the view (any readable format)
    bool m_sourceIsJpeg = false; // it was read as JPEG, so a picture can be formed from it
    QString m_sourcePath;        // the path it was loaded from
    QImage m_result;
    QString m_resultSource; // the path the result was drawn from
    core::pictures::IconFailure m_failure = core::pictures::IconFailure::None; // why nothing was drawn
    core::pictures::RememberedRectangles m_remembered; // kept for the program run, as the window is
    bool m_busy = false;
};

} // namespace core
