/*
 * Runs the single-picture maker: the user loads a JPEG photo, picks a rectangle of it, sets the
 * result's size, frame and colours, previews the formed picture and saves it. form() stores the
 * shop and the target and runs the dialog modally. Each non-spontaneous show resets every field in
 * FormActivate, then loads the kind's defaults and the picture's stored row. Field and view
 * signals flow into SelectionChange and redraw, which form a preview through CreateIcon only while
 * auto-preview is on. SaveIcon forms the picture once more, checks that it came from the named
 * photo, and only then writes the JPEG and the row.
 */
#include "core/pictures/ui/UnitIconAuto.h"
#include "core/widgets/ShopCheck.h"

#include "core/pictures/IconGeometry.h"
#include "core/pictures/IconImage.h"
#include "core/pictures/ui/IconFormatFields.h"
#include "core/pictures/ui/IconSourceView.h"
#include "core/pictures/ui/SpinFields.h"
#include "core/widgets/ListWindow.h"
#include "platform/Failure.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ColorBox.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace core::pictures;

namespace core {

namespace {

// Without a picture the rectangle fields take any value (a stored row's
// rectangle is set before its photo is read).
constexpr int k_unlimited = 1000000;

const QString k_sourceFilter = u"Рисунки JPEG (*.jpg *.jpeg)|*.jpg;*.jpeg"_s;

QString notFoundText(const QString &path)
{
    return u"Файл \"%1\" не найден, либо поврежден!"_s.arg(path);
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

// The photo for the view: as JPEG when it is one (then a picture can be formed
// from it), otherwise in any format Qt reads, so the user at least sees it.
QImage readForView(const QString &path, bool *isJpeg)
{
    QImage image = readSourcePicture(path);
    *isJpeg = !image.isNull();
    // isJpeg records which reader succeeded. CreateIcon refuses to form a picture from a photo
    // that only the fallback reader could read.
    if (image.isNull()) {
        QImageReader reader(path);
        // With auto-transform off, the pixels stay as stored, without any orientation from the
        // file's metadata being applied.
        reader.setAutoTransform(false);
        image = reader.read();
        // A failed read stays null, and the caller reports the file as not found.
        if (!image.isNull())
            image = image.convertToFormat(QImage::Format_RGB32);
    }
    return image;
}

QToolButton *toolButton(QWidget *parent, const QString &text, const QString &objectName)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setObjectName(objectName);
    return button;
}

QPushButton *pushButton(QWidget *parent, const QString &text, const QString &objectName)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    // Not auto-default, so focusing one of these buttons does not make it the one Enter presses.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Shared by every TFIconAuto, so the cropping hint is shown once per program run.
bool TFIconAuto::CropHintShown = false;

TFIconAuto::TFIconAuto(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FIconAuto"_s);
    setWindowTitle(u"Формирователь изображений"_s);
    buildControls();
    connectControls();
}

TFIconAuto::~TFIconAuto() = default;

TFIconAuto *TFIconAuto::kept(platform::KeptWindows &windows)
{
    // The factory lambda makes the dialog when KeptWindows needs one. m_remembered lives in the
    // dialog, so rectangles are remembered for as long as that instance lives.
    return windows.get<TFIconAuto>([](QWidget *owner) { return new TFIconAuto(owner); });
}

std::optional<core::pictures::IconSettings> TFIconAuto::form(const core::OpenShop &shop, const Target &target)
{
    m_shop = shop;
    m_target = target;
    // Anything but Accepted, such as Cancel or closing the window, gives nullopt. SaveIcon calls
    // accept() only after the file and the row are written.
    if (platform::Messages::runModal(this) != QDialog::Accepted)
        return std::nullopt;
    return settings();
}

QSqlDatabase TFIconAuto::database() const
{
    return core::openShopDatabase(m_shop);
}

QString TFIconAuto::shopDir() const
{
    return core::openShopFolder(m_shop);
}

QWidget *TFIconAuto::buildSourceGroup()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *sourceGroup = new QGroupBox(u"Исходное изображение (адаптивный масштаб)"_s, column);
    auto *sourceLayout = new QVBoxLayout(sourceGroup);
    // The view keeps its place whatever the photo's proportions.
    auto *viewPlace = new QWidget(sourceGroup);
    viewPlace->setFixedSize(IconSourceView::area());
    // IBase is a child of a fixed-size place rather than of the layout, so its own resizing to the
    // scaled photo does not move the controls around it.
    IBase = new IconSourceView(viewPlace);
    IBase->setObjectName(u"IBase"_s);
    sourceLayout->addWidget(viewPlace);
    layout->addWidget(sourceGroup);

    auto *resultGroup = new QGroupBox(u"Итоговое изображение (масштаб 1:1)"_s, column);
    auto *resultLayout = new QVBoxLayout(resultGroup);
    FIconView = new QScrollArea(resultGroup);
    FIconView->setObjectName(u"FIconView"_s);
    FIconView->setAlignment(Qt::AlignCenter);
    IIcon = new QLabel(FIconView);
    IIcon->setObjectName(u"IIcon"_s);
    FIconView->setWidget(IIcon);
    // Not resizable: the label keeps the result's exact size, and the area scrolls when the result
    // is larger than the area.
    FIconView->setWidgetResizable(false);
    FIconView->setMinimumHeight(170);
    resultLayout->addWidget(FIconView);
    layout->addWidget(resultGroup, 1);
    return column;
}

QWidget *TFIconAuto::buildParameters()
{
    auto *group = new QGroupBox(u"Параметры"_s, this);
    auto *layout = new QVBoxLayout(group);

    layout->addWidget(new QLabel(u"Исходный файл с изображением"_s, group));
    auto *baseRow = new QHBoxLayout;
    EBase = new QLineEdit(group);
    EBase->setObjectName(u"EBase"_s);
    BBOpenBase = toolButton(group, u"..."_s, u"BBOpenBase"_s);
    baseRow->addWidget(EBase, 1);
    baseRow->addWidget(BBOpenBase);
    layout->addLayout(baseRow);

    PEdit = new QWidget(group);
    PEdit->setObjectName(u"PEdit"_s);
    auto *edit = new QVBoxLayout(PEdit);
    edit->setContentsMargins(0, 0, 0, 0);

    auto *area = new QGroupBox(u"Область изображения"_s, PEdit);
    auto *areaGrid = new QGridLayout(area);
    SEX = makeSpin(area, 0, k_unlimited, u"SEX"_s);
    SEY = makeTopEdgeSpin(area, 0, k_unlimited, u"SEY"_s);
    SEH = makeSpin(area, 0, k_unlimited, u"SEH"_s);
    SEW = makeSpin(area, 0, k_unlimited, u"SEW"_s);
    areaGrid->addWidget(new QLabel(u"Слева"_s, area), 0, 0);
    areaGrid->addWidget(SEX, 0, 1);
    areaGrid->addWidget(new QLabel(u"Сверху"_s, area), 0, 2);
    areaGrid->addWidget(SEY, 0, 3);
    areaGrid->addWidget(new QLabel(u"Высота"_s, area), 1, 0);
    areaGrid->addWidget(SEH, 1, 1);
    areaGrid->addWidget(new QLabel(u"Ширина"_s, area), 1, 2);
    areaGrid->addWidget(SEW, 1, 3);
    BSelectCrop = pushButton(area, u"Выделить вручную"_s, u"BSelectCrop"_s);
    BSelectAll = pushButton(area, u"Вся область"_s, u"BSelectAll"_s);
    areaGrid->addWidget(BSelectCrop, 2, 0, 1, 2);
    areaGrid->addWidget(BSelectAll, 2, 2, 1, 2);
    edit->addWidget(area);

    auto *transform = new QGroupBox(u"Выполнить трансформацию"_s, PEdit);
    auto *transformGrid = new QGridLayout(transform);
    CBLow = new QComboBox(transform);
    CBLow->setObjectName(u"CBLow"_s);
    // CBLow lists 90% down to 10%, so index i means 90 - 10*i percent; CBLowChange relies on this
    // order.
    for (int percent = 90; percent >= 10; percent -= 10)
        CBLow->addItem(QString::number(percent) + u'%');
    BTransNormal = pushButton(transform, u"1:1"_s, u"BTransNormal"_s);
    CBBig = new QComboBox(transform);
    CBBig->setObjectName(u"CBBig"_s);
    // CBBig lists 110% up to 200%, so index i means 110 + 10*i percent.
    for (int percent = 110; percent <= 200; percent += 10)
        CBBig->addItem(QString::number(percent) + u'%');
    transformGrid->addWidget(new QLabel(u"Масштабировать:"_s, transform), 0, 0);
    transformGrid->addWidget(CBLow, 0, 1);
    transformGrid->addWidget(BTransNormal, 0, 2);
    transformGrid->addWidget(CBBig, 0, 3);
    BToWidth = pushButton(transform, u"ширину"_s, u"BToWidth"_s);
    BToHeight = pushButton(transform, u"высоту"_s, u"BToHeight"_s);
    transformGrid->addWidget(new QLabel(u"Подогнать под:"_s, transform), 1, 0);
    transformGrid->addWidget(BToWidth, 1, 1);
    transformGrid->addWidget(BToHeight, 1, 2, 1, 2);
    edit->addWidget(transform);

    auto *frame = new QGroupBox(u"Наложить окантовку"_s, PEdit);
    auto *frameGrid = new QGridLayout(frame);
    // The fields belong to the dialog; the frame and result groups below only place them. The
    // margin may go down to -1000.
    m_format =
        new IconFormatFields(this, u"Разместить по центру"_s,
                             {.size = 10000, .position = 10000, .marginLow = -1000, .marginHigh = 10000});
    frameGrid->addWidget(new QLabel(u"Изображение"_s, frame), 0, 0);
    frameGrid->addWidget(m_format->frame(), 0, 1);
    frameGrid->addWidget(m_format->openFrame(), 0, 2);
    frameGrid->addWidget(m_format->clearFrame(), 0, 3);
    frameGrid->addWidget(new QLabel(u"Прозрачный"_s, frame), 1, 0);
    frameGrid->addWidget(m_format->transparent(), 1, 1, 1, 3);
    edit->addWidget(frame);

    auto *result = new QGroupBox(u"Итоговое изображение"_s, PEdit);
    auto *resultGrid = new QGridLayout(result);
    resultGrid->addWidget(new QLabel(u"Слева"_s, result), 0, 0);
    resultGrid->addWidget(m_format->x(), 0, 1);
    resultGrid->addWidget(new QLabel(u"Сверху"_s, result), 0, 2);
    resultGrid->addWidget(m_format->y(), 0, 3);
    resultGrid->addWidget(new QLabel(u"Высота"_s, result), 1, 0);
    resultGrid->addWidget(m_format->height(), 1, 1);
    resultGrid->addWidget(new QLabel(u"Ширина"_s, result), 1, 2);
    resultGrid->addWidget(m_format->width(), 1, 3);
    resultGrid->addWidget(m_format->center(), 2, 0, 1, 4);
    resultGrid->addWidget(new QLabel(u"Качество JPEG"_s, result), 3, 0);
    resultGrid->addWidget(m_format->quality(), 3, 1);
    resultGrid->addWidget(new QLabel(u"Кайма"_s, result), 3, 2);
    resultGrid->addWidget(m_format->margin(), 3, 3);
    resultGrid->addWidget(new QLabel(u"Цвет фона:"_s, result), 4, 0);
    resultGrid->addWidget(m_format->background(), 4, 1, 1, 3);
    // The shared fields were made in IconFormatFields' order. This chain follows their layout here
    // instead: the frame group first, then the result group row by row.
    setTabChain({m_format->frame(), m_format->openFrame(), m_format->clearFrame(), m_format->transparent(),
                 m_format->x(), m_format->y(), m_format->height(), m_format->width(), m_format->center(),
                 m_format->quality(), m_format->margin(), m_format->background()});
    edit->addWidget(result);

    auto *previewRow = new QHBoxLayout;
    BCreate = pushButton(PEdit, u"&Просмотреть"_s, u"BCreate"_s);
    CBAutoPreview = new QCheckBox(u"Автопросмотр"_s, PEdit);
    CBAutoPreview->setObjectName(u"CBAutoPreview"_s);
    previewRow->addWidget(BCreate);
    previewRow->addWidget(CBAutoPreview);
    previewRow->addStretch(1);
    edit->addLayout(previewRow);

    layout->addWidget(PEdit);
    layout->addStretch(1);
    return group;
}

void TFIconAuto::buildControls()
{
    platform::DialogSkeleton skeleton(this);
    auto *columns = new QHBoxLayout;
    columns->addWidget(buildSourceGroup());
    columns->addWidget(buildParameters(), 1);
    skeleton.body()->addLayout(columns);
    BSave = skeleton.addButton(u"&Готово"_s, platform::ButtonRole::Default, u"BSave"_s);
    BExit = skeleton.addButton(u"&Отмена"_s, platform::ButtonRole::Cancel, u"BExit"_s);
    // The filter makes Enter in EBase load the photo instead of reaching the dialog.
    EBase->installEventFilter(this);
    setSizeGripEnabled(false);
}

void TFIconAuto::connectControls()
{
    // The signal's arguments are dropped, so any of these signals simply calls redraw.
    const auto redrawOn = [this](auto *sender, auto signal) {
        connect(sender, signal, this, [this] { redraw(); });
    };

    connect(BBOpenBase, &QToolButton::clicked, this,
            [this] { platform::guarded(this, [this] { BBOpenBaseClick(); }); });
    connect(BSelectCrop, &QPushButton::clicked, this, &TFIconAuto::SelectCrop);
    connect(BSelectAll, &QPushButton::clicked, this, &TFIconAuto::SelectAll);
    // Each rectangle field reclamps and reshows the selection. During picking, SelectionChange
    // returns early and the view keeps drawing its own rectangle.
    connect(SEX, &QSpinBox::valueChanged, this, &TFIconAuto::SelectionChange);
    connect(SEY, &QSpinBox::valueChanged, this, &TFIconAuto::SelectionChange);
    connect(SEW, &QSpinBox::valueChanged, this, &TFIconAuto::SelectionChange);
    connect(SEH, &QSpinBox::valueChanged, this, &TFIconAuto::SelectionChange);

    // While the corner is picked, the view sets X and Y in source pixels. Their valueChanged
    // reaches SelectionChange, which does nothing until the state is Idle again.
    connect(IBase, &IconSourceView::cornerMoved, this, [this](const QPoint &at) {
        SEX->setValue(at.x());
        SEY->setValue(at.y());
    });
    connect(IBase, &IconSourceView::sizeMoved, this, [this](const QSize &size) {
        SEW->setValue(size.width());
        SEH->setValue(size.height());
    });
    connect(IBase, &IconSourceView::clicked, this, [this] {
        // The end of a picking shows the rectangle as the fields hold it.
        SelectionChange();
    });

    connect(BTransNormal, &QPushButton::clicked, this, &TFIconAuto::BTransNormalClick);
    connect(CBLow, &QComboBox::currentIndexChanged, this, &TFIconAuto::CBLowChange);
    connect(CBBig, &QComboBox::currentIndexChanged, this, &TFIconAuto::CBBigChange);
    connect(BToWidth, &QPushButton::clicked, this, &TFIconAuto::BToWidthClick);
    connect(BToHeight, &QPushButton::clicked, this, &TFIconAuto::BToHeightClick);
    // Width and height edits go through resultSizeTyped, which clears the chosen percentage only
    // when the user is typing.
    connect(m_format->width(), &QSpinBox::valueChanged, this, &TFIconAuto::resultSizeTyped);
    connect(m_format->height(), &QSpinBox::valueChanged, this, &TFIconAuto::resultSizeTyped);

    connect(m_format->openFrame(), &QToolButton::clicked, this,
            [this] { platform::guarded(this, [this] { BBOpenBackClick(); }); });
    connect(m_format->clearFrame(), &QToolButton::clicked, this, &TFIconAuto::BBBackDelClick);
    // Every format change re-forms the preview, but only while auto-preview is on.
    redrawOn(m_format->center(), &QCheckBox::toggled);
    redrawOn(m_format->x(), &QSpinBox::valueChanged);
    redrawOn(m_format->y(), &QSpinBox::valueChanged);
    redrawOn(m_format->margin(), &QSpinBox::valueChanged);
    redrawOn(m_format->transparent(), &platform::ColorBox::colorChosen);
    redrawOn(m_format->background(), &platform::ColorBox::colorChosen);
    redrawOn(CBAutoPreview, &QCheckBox::toggled);

    connect(BCreate, &QPushButton::clicked, this, &TFIconAuto::CreateIcon);
    connect(BSave, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { SaveIcon(); }); });
}

void TFIconAuto::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a showing starts afresh; a window brought back from the task bar keeps its state.
    if (event->spontaneous())
        return;
    platform::guarded(this, [this] { FormActivate(); });
}

bool TFIconAuto::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the source field loads the typed path; it never presses "Готово".
    if (watched == EBase && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            platform::guarded(this, [this] { EBaseEnter(); });
            // Returning true swallows the key, so the dialog never treats it as a press of the
            // default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFIconAuto::FormActivate()
{
    m_busy = false;
    m_source = QImage();
    m_sourceIsJpeg = false;
    m_sourcePath.clear();
    m_result = QImage();
    m_resultSource.clear();
    IBase->setPicture(QImage());
    IIcon->clear();
    IIcon->hide();
    PEdit->hide();
    // Saving and previewing stay off until a photo loads; CreateIcon and SaveIcon check these
    // buttons.
    BSave->setEnabled(false);
    BCreate->setEnabled(false);
    {
        // Unchecked quietly; the wanted state is set at the very end, once everything is loaded.
        const QSignalBlocker quiet(CBAutoPreview);
        CBAutoPreview->setChecked(false);
    }
    EBase->clear();

    // The ranges widen back to k_unlimited before the stored row is applied, since the previous
    // photo's limits would otherwise clamp its values.
    for (QSpinBox *field : {static_cast<QSpinBox *>(SEX), static_cast<QSpinBox *>(SEY), SEW, SEH})
        field->setRange(0, k_unlimited);
    SEX->setValue(0);
    SEY->setValue(0);
    // A neutral 1x1 start. The fields' signals reach SelectionChange, which returns because no
    // photo is loaded.
    SEW->setValue(1);
    SEH->setValue(1);
    m_format->x()->setValue(0);
    m_format->y()->setValue(0);
    // The margin range is restored because SelectionChange narrows its maximum to the rectangle of
    // the last photo.
    m_format->margin()->setRange(-1000, 10000);
    m_format->margin()->setValue(0);
    m_format->quality()->setValue(80);
    {
        const QSignalBlocker quietLow(CBLow);
        const QSignalBlocker quietBig(CBBig);
        // Index -1 shows no percentage chosen.
        CBLow->setCurrentIndex(-1);
        CBBig->setCurrentIndex(-1);
    }

    const QString dir = shopDir();
    // Kind defaults come first and the row overrides them. Auto-preview is switched on last, so
    // the many setValue calls in between form no previews.
    const IconSettings defaults = readKindDefaults(dir, m_target.nameTable);
    m_format->apply(defaults);

    // The picture's own row wins over the kind's defaults (but not for the quality).
    if (const auto row = loadIconRow(database(), m_target.iconCode)) {
        EBase->setText(row->baseUrl);
        SEX->setValue(row->baseX);
        SEY->setValue(row->baseY);
        SEW->setValue(row->baseW);
        SEH->setValue(row->baseH);
        // The row's values are laid over the settings now shown, so whatever the row leaves out
        // keeps its kind default.
        m_format->apply(settingsOfRow(*row, m_format->settings()));
        // A row written without a photo (a shop's own sample pictures) has nothing to load.
        if (!row->baseUrl.isEmpty() && LoadBaseImage()) {
            // A row written without a rectangle selects the whole picture.
            if (row->baseW <= 0 || row->baseH <= 0)
                SelectAll();
            else
                SelectionChange();
        }
    }
    // Set without a blocker: turning auto-preview on forms the first preview once the photo and
    // rectangle are in place.
    CBAutoPreview->setChecked(defaults.autoPreview);
}

bool TFIconAuto::LoadBaseImage()
{
    const QString path = EBase->text();
    // Each failure forgets the photo, hides the editing panel, disables both buttons and shows the
    // message. The rectangle fields keep their values.
    const auto fail = [this](const QString &text) {
        m_source = QImage();
        m_sourceIsJpeg = false;
        m_sourcePath.clear();
        IBase->setPicture(QImage());
        PEdit->hide();
        BSave->setEnabled(false);
        BCreate->setEnabled(false);
        platform::Messages::error(this, text);
        return false;
    };
    // A missing path and an unreadable file give the same message.
    if (!QFileInfo(path).isFile())
        return fail(notFoundText(path));
    bool isJpeg = false;
    QImage picture = readForView(path, &isJpeg);
    if (picture.isNull())
        return fail(notFoundText(path));
    // Both sides must be at least 2; for example, a 1x200 picture is refused.
    if (picture.width() <= 1 || picture.height() <= 1)
        return fail(u"Размер исходного изображения должен быть больше, чем 1х1 pix"_s);

    m_source = std::move(picture);
    m_sourceIsJpeg = isJpeg;
    m_sourcePath = path;
    IBase->setPicture(m_source);
    {
        // The limits may cut the fields' values; the rectangle is shown by the caller.
        const QSignalBlocker quietX(SEX), quietY(SEY), quietW(SEW), quietH(SEH);
        // Width can reach the full side, while X stops one short so that at least one pixel stays.
        // For example, a 640x480 photo gives X 0..639 and W 0..640.
        SEW->setRange(0, m_source.width());
        SEH->setRange(0, m_source.height());
        SEX->setRange(0, m_source.width() - 1);
        SEY->setRange(0, m_source.height() - 1);
    }
    PEdit->show();
    BSave->setEnabled(true);
    BCreate->setEnabled(true);
    return true;
}

void TFIconAuto::applyRectangle(const QRect &rectangle)
{
    {
        // Blocked so the four values land together. Otherwise each would run SelectionChange and
        // clamp against the old values of the others.
        const QSignalBlocker quietX(SEX), quietY(SEY), quietW(SEW), quietH(SEH);
        SEX->setValue(rectangle.x());
        SEY->setValue(rectangle.y());
        SEW->setValue(rectangle.width());
        SEH->setValue(rectangle.height());
    }
    SelectionChange();
}

void TFIconAuto::sourceChosen(const QString &path)
{
    EBase->setText(path);
    // Auto-preview is switched off quietly while the photo loads and the rectangle is set, then
    // restored, and a single redraw follows.
    const bool autoPreview = CBAutoPreview->isChecked();
    {
        const QSignalBlocker quiet(CBAutoPreview);
        CBAutoPreview->setChecked(false);
    }
    if (LoadBaseImage()) {
        // A photo saved before in this dialog reuses its rectangle; a new photo selects its whole
        // area.
        if (const auto remembered = m_remembered.find(path))
            applyRectangle(*remembered);
        else
            SelectAll();
    }
    {
        const QSignalBlocker quiet(CBAutoPreview);
        CBAutoPreview->setChecked(autoPreview);
    }
    // Runs even when loading failed; CreateIcon then returns early because BCreate is disabled.
    redraw();
}

void TFIconAuto::BBOpenBaseClick()
{
    const QString dir = shopDir();
    // Starts in the folder of the typed path, or else in the shop's last source folder.
    const QString start = EBase->text().isEmpty() ? readBasePath(dir) : folderOf(EBase->text());
    const QString path = platform::Messages::openFileName(this, QString(), start, k_sourceFilter);
    if (path.isEmpty())
        return;
    // The folder is remembered before loading, so it is kept even if the photo then fails to load.
    writeBasePath(dir, folderOf(path));
    sourceChosen(path);
}

void TFIconAuto::EBaseEnter()
{
    sourceChosen(EBase->text());
}

QRect TFIconAuto::rectangle() const
{
    return QRect(SEX->value(), SEY->value(), SEW->value(), SEH->value());
}

void TFIconAuto::SelectCrop()
{
    // The static flag makes the hint appear only the first time in a run.
    if (!CropHintShown) {
        platform::Messages::information(this,
                                        u"Для вырезки фрагмента, укажите его верхний левый, а затем нижний "
                                        "правый угол.\nВыбор позиции - щелчек левой кнопкой мыши."_s);
        CropHintShown = true;
    }
    // From here the view drives SEX and SEY, then SEW and SEH, through cornerMoved and sizeMoved.
    IBase->startPicking();
}

void TFIconAuto::SelectAll()
{
    if (m_source.isNull())
        return;
    // The rectangle becomes the whole photo, for example 0, 0, 640, 480.
    applyRectangle(QRect(QPoint(0, 0), m_source.size()));
}

void TFIconAuto::SelectionChange()
{
    // Skipped during picking, because the view draws the rectangle itself then, and skipped while
    // no photo is loaded.
    if (IBase->state() != IconSourceView::Idle || m_source.isNull())
        return;
    {
        // The rectangle stays inside the photo: a bottom or right edge beyond it is pulled back.
        const QSignalBlocker quietW(SEW), quietH(SEH);
        // For example, a 480-high photo with Y 400 and H 200 gets H 80.
        if (SEY->value() + SEH->value() > m_source.height())
            SEH->setValue(m_source.height() - SEY->value());
        if (SEX->value() + SEW->value() > m_source.width())
            SEW->setValue(m_source.width() - SEX->value());
    }
    // A margin never takes more than the picture has.
    m_format->margin()->setMaximum(
        std::max(m_format->margin()->minimum(),
                 std::min(roundEven((SEH->value() - 2) / 2.0), roundEven((SEW->value() - 2) / 2.0))));
    // The view's rectangle is the source rectangle divided by the scale: at scale 2, a 100x60
    // rectangle at (40, 20) shows as 50x30 at (20, 10).
    const double s = IBase->scale();
    IBase->showSelection(QRect(roundEven(SEX->value() / s), roundEven(SEY->value() / s),
                               roundEven(SEW->value() / s), roundEven(SEH->value() / s)));
    // Redrawn after clamping, so the preview uses the corrected rectangle.
    redraw();
}

void TFIconAuto::redraw()
{
    if (CBAutoPreview->isChecked())
        CreateIcon();
}

void TFIconAuto::CreateIcon()
{
    // A disabled BCreate means no usable photo. m_busy stops re-entry when the X and Y updates
    // below call redraw.
    if (!BCreate->isEnabled() || m_busy)
        return;
    m_busy = true;
    m_result = QImage();
    m_resultSource.clear();
    // The failure starts as an unreadable source, so an early return makes SaveIcon report the
    // photo as not found.
    m_failure = IconFailure::SourceUnreadable;
    IIcon->hide();
    // The guard clears m_busy on every return, including the early ones.
    const auto release = qScopeGuard([this] { m_busy = false; });
    // A photo read only by Qt's fallback reader is shown but never formed.
    if (!m_sourceIsJpeg || m_source.width() <= 1 || m_source.height() <= 1)
        return;
    const platform::BusyCursor busy;

    // A frame file that has disappeared is dropped from the field. The picture then forms without
    // it, and the saved row names no frame.
    if (!m_format->frame()->text().isEmpty() && !QFileInfo(m_format->frame()->text()).isFile())
        m_format->frame()->clear();
    IconRequest request;
    request.preview = true;
    request.frameFile = m_format->frame()->text();
    request.center = m_format->center()->isChecked();
    request.margin = m_format->margin()->value();
    request.backColor = refFromColor(m_format->background()->color());
    request.transColor = refFromColor(m_format->transparent()->color());
    request.crop = rectangle();
    request.position = QPoint(m_format->x()->value(), m_format->y()->value());
    request.box = QSize(m_format->width()->value(), m_format->height()->value());
    const IconResult result = formIcon(request, m_source);
    m_failure = result.failure;
    if (!result.ok())
        return;
    // With centring on, formIcon's chosen position is written into X and Y, so they show and save
    // where the picture was placed.
    if (request.center) {
        // Their redraw is ignored: this drawing is busy.
        m_format->x()->setValue(result.geometry.position.x());
        m_format->y()->setValue(result.geometry.position.y());
    }
    m_result = result.picture;
    // Records which photo this result came from; SaveIcon compares it with the path named at save
    // time.
    m_resultSource = m_sourcePath;
    IIcon->setPixmap(QPixmap::fromImage(m_result));
    IIcon->resize(m_result.size());
    IIcon->show();
}

void TFIconAuto::SaveIcon()
{
    if (!BSave->isEnabled())
        return;
    // The path is read from the field now. It can differ from the loaded photo when a path was
    // typed without pressing Enter.
    const QString source = EBase->text();
    CreateIcon();
    // Only a picture drawn from the photo named now is saved: never the one
    // drawn before from another photo.
    if (m_result.isNull() || m_resultSource != source) {
        // A frame failure is named only when the loaded photo is the one in the field; any other
        // failure reports the source as not found.
        if (m_failure == IconFailure::FrameUnreadable && m_sourcePath == source)
            throw platform::Failure(u"Файл окантовки не является точечным рисунком: "_s +
                                    m_format->frame()->text());
        throw platform::Failure(notFoundText(source));
    }
    const QString code = m_target.iconCode;
    // The code becomes a file name, so empty codes, codes with path separators and the dot names
    // are refused before anything is written.
    if (code.isEmpty() || code.contains(u'/') || code.contains(u'\\') || code == u"."_s || code == u".."_s)
        throw platform::Failure(u"Недопустимое имя файла изображения: "_s + code);
    const QString dir = shopDir();
    // For example, code 123 is written to Files/123.jpg inside the shop folder.
    const QString dest = QDir(dir).filePath(u"Files/"_s + code + u".jpg"_s);
    // The result of mkpath is not checked; a folder that cannot be made shows up as a
    // writeIconFile error.
    QDir().mkpath(QFileInfo(dest).absolutePath());
    QString error;
    if (!writeIconFile(m_result, dest, m_format->quality()->value(), &error))
        throw platform::Failure(u"Ошибка при записи файла "_s + QDir::toNativeSeparators(dest) + u": "_s +
                                error);

    // Remembered only after a successful write, for sourceChosen to reuse when the same photo is
    // opened again.
    m_remembered.remember(source, rectangle());
    // These settings become the kind's defaults that FormActivate reads next time.
    writeKindDefaults(dir, m_target.nameTable, settings());

    IconRow row;
    row.code = code;
    row.kind = m_target.nameTable;
    row.elemId = m_target.elemId;
    row.baseUrl = source;
    row.baseX = SEX->value();
    row.baseY = SEY->value();
    row.baseW = SEW->value();
    row.baseH = SEH->value();
    row.iconH = m_format->height()->value();
    row.iconW = m_format->width()->value();
    row.iconX = m_format->x()->value();
    row.iconY = m_format->y()->value();
    row.center = m_format->center()->isChecked();
    row.borderUrl = m_format->frame()->text();
    row.colorTrans = refFromColor(m_format->transparent()->color());
    row.colorBack = refFromColor(m_format->background()->color());
    row.borderWidth = m_format->margin()->value();
    // The row is written last. accept() then ends form(), which returns these settings.
    saveIconRow(database(), row);
    accept();
}

IconSettings TFIconAuto::settings() const
{
    IconSettings s = m_format->settings();
    // Only the dialog holds auto-preview, so it is added to the shared fields' settings.
    s.autoPreview = CBAutoPreview->isChecked();
    return s;
}

void TFIconAuto::BBOpenBackClick()
{
    // Frames can be chosen only while a photo is loaded.
    if (m_source.isNull())
        return;
    const QString dir = shopDir();
    const QString path = m_format->chooseFrame(dir);
    if (path.isEmpty())
        return;
    // The frame's folder is kept for the shop, so the next frame dialog starts there.
    writeBackPath(dir, folderOf(path));
    redraw();
}

void TFIconAuto::BBBackDelClick()
{
    // With the field empty, the next picture forms without a frame.
    m_format->frame()->clear();
    redraw();
}

void TFIconAuto::clearScaleLists()
{
    // Clears both percentage boxes, so neither shows a scale that no longer matches the size.
    const QSignalBlocker quietLow(CBLow), quietBig(CBBig);
    CBLow->setCurrentIndex(-1);
    CBBig->setCurrentIndex(-1);
}

// Focus tells typing apart from changes made by code, since apply() and the percentage handlers
// set these fields while neither has focus.
void TFIconAuto::resultSizeTyped()
{
    // Typing a size of its own leaves the percentage chosen before.
    if (m_format->width()->hasFocus() || m_format->height()->hasFocus())
        clearScaleLists();
    redraw();
}

void TFIconAuto::BTransNormalClick()
{
    {
        const QSignalBlocker quietW(m_format->width()), quietH(m_format->height());
        // 1:1 copies the source rectangle's size into the result size.
        m_format->width()->setValue(SEW->value());
        m_format->height()->setValue(SEH->value());
    }
    clearScaleLists();
    redraw();
}

void TFIconAuto::CBLowChange(int index)
{
    if (index < 0)
        return;
    // Index 0 means 90% and index 8 means 10%. For example, index 2 asks scaledByPercent for 70%
    // of a 400x300 rectangle.
    const QSize size = scaledByPercent(QSize(SEW->value(), SEH->value()), 90 - 10 * index);
    {
        const QSignalBlocker quietW(m_format->width()), quietH(m_format->height()), quietBig(CBBig);
        m_format->width()->setValue(size.width());
        m_format->height()->setValue(size.height());
        // The other list is cleared, so only one percentage shows at a time.
        CBBig->setCurrentIndex(-1);
    }
    redraw();
}

void TFIconAuto::CBBigChange(int index)
{
    if (index < 0)
        return;
    // Index 0 means 110% and index 9 means 200%, applied to the rectangle's size.
    const QSize size = scaledByPercent(QSize(SEW->value(), SEH->value()), 110 + 10 * index);
    {
        const QSignalBlocker quietW(m_format->width()), quietH(m_format->height()), quietLow(CBLow);
        m_format->width()->setValue(size.width());
        m_format->height()->setValue(size.height());
        CBLow->setCurrentIndex(-1);
    }
    redraw();
}

void TFIconAuto::BToWidthClick()
{
    // A zero width would divide by zero, so the height is left unchanged then.
    if (SEW->value() != 0) {
        const QSignalBlocker quiet(m_format->height());
        // The height follows the rectangle's proportions at the chosen width: for example, a
        // 400x300 rectangle with width 200 gives height 150.
        m_format->height()->setValue(
            roundEven(double(SEH->value()) / SEW->value() * m_format->width()->value()));
    }
    clearScaleLists();
    redraw();
}

void TFIconAuto::BToHeightClick()
{
    if (SEH->value() != 0) {
        const QSignalBlocker quiet(m_format->width());
        // The width follows the rectangle's proportions at the chosen height: for example, a
        // 400x300 rectangle with height 150 gives width 200.
        m_format->width()->setValue(
            roundEven(double(SEW->value()) / SEH->value() * m_format->height()->value()));
    }
    clearScaleLists();
    redraw();
}

} // namespace core
