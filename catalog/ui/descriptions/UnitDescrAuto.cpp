// TFDescrAuto: its controls and their arrangement. Pictures are handled in
// UnitDescrAutoPictures.cpp, loading, preview and saving in UnitDescrAutoSave.cpp.

#include "catalog/ui/descriptions/UnitDescrAuto.h"

#include "catalog/descriptions/DescrSettings.h"
#include "catalog/ui/descriptions/DescrIcons.h"
#include "catalog/ui/descriptions/DescrLayoutBoxes.h"
#include "core/widgets/htmleditor/HtmlEditorPane.h"
#include "platform/Paths.h"
#include "platform/ui/DialogSkeleton.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace descr = catalog::descriptions;

namespace {

QComboBox *fontBox(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->addItems(descr::fontNames());
    box->setMinimumWidth(170);
    return box;
}

QComboBox *sizeBox(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(descr::fontSizes());
    return box;
}

QSpinBox *columnSpin(QWidget *parent, const QString &name)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(1, 10);
    return spin;
}

} // namespace

TFDescrAuto::TFDescrAuto(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FDescrAuto"_s);
    setWindowTitle(u"Автоформирователь расширенного описания товара"_s);
    platform::DialogSkeleton skeleton(this);

    PCMain = new QTabWidget(this);
    PCMain->setObjectName(u"PCMain"_s);
    PCMain->addTab(buildPicturesPage(), u"Изображения товара"_s);
    core::htmleditor::PaneOptions options;
    options.storedForm = core::htmltext::StoredForm::BareName;
    options.descriptionLink = false;
    options.import = false;
    options.contextMenu = true;
    options.sourceTab = true;
    Editor = new core::htmleditor::HtmlEditorPane(options, this);
    Editor->setObjectName(u"DHTMLSDPane"_s);
    PCMain->addTab(Editor, u"Текстовый блок"_s);
    PCMain->addTab(buildLayoutPage(), u"Компоновка страницы"_s);
    skeleton.body()->addWidget(PCMain, 1);

    BPreview = skeleton.addButton(u"Просмотреть / задать размер окна"_s, platform::ButtonRole::Leading, u"BPreview"_s);
    BSave = skeleton.addButton(u"Готово"_s, platform::ButtonRole::Default, u"BSave"_s);
    BClose = skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BClose"_s);
    connect(BPreview, &QPushButton::clicked, this, &TFDescrAuto::ApendixPreviewExecute);
    connect(BSave, &QPushButton::clicked, this, &TFDescrAuto::BSaveClick);
    resize(820, 600);
}

TFDescrAuto::~TFDescrAuto() = default;

QWidget *TFDescrAuto::buildPicturesPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(u"TSFoto"_s);
    auto *layout = new QVBoxLayout(page);

    auto *bar = new QToolBar(page);
    bar->setIconSize(QSize(16, 16));
    const auto action = [&](QAction *&slot, const QString &name, const QString &caption, const QIcon &icon,
                            void (TFDescrAuto::*work)()) {
        slot = bar->addAction(icon, caption);
        slot->setObjectName(name);
        slot->setToolTip(caption);
        connect(slot, &QAction::triggered, this, work);
    };
    action(AddBigImg, u"AddBigImg"_s, u"Добавить большое изображение"_s, descr::pictureTypeIcon(0, true),
           &TFDescrAuto::AddBigImgExecute);
    action(AddSmallImg, u"AddSmallImg"_s, u"Добавить небольшое изображение"_s, descr::pictureTypeIcon(1, true),
           &TFDescrAuto::AddSmallImgExecute);
    action(AddLargeImg, u"AddLargeImg"_s, u"Добавить изображение показываемое при клике на текущем изображении"_s,
           descr::pictureTypeIcon(2, true), &TFDescrAuto::AddLargeImgExecute);
    bar->addSeparator();
    action(EditImg, u"EditImg"_s, u"Редактировать изображение"_s, style()->standardIcon(QStyle::SP_FileDialogDetailedView),
           &TFDescrAuto::EditImgExecute);
    action(DelImg, u"DelImg"_s, u"Удалить изображение"_s, style()->standardIcon(QStyle::SP_TrashIcon),
           &TFDescrAuto::DelImgExecute);
    bar->addSeparator();
    action(UpImg, u"UpImg"_s, u"Переместить изображение вверх"_s, style()->standardIcon(QStyle::SP_ArrowUp),
           &TFDescrAuto::UpImgExecute);
    action(DownImg, u"DownImg"_s, u"Переместить изображение вниз"_s, style()->standardIcon(QStyle::SP_ArrowDown),
           &TFDescrAuto::DownImgExecute);
    layout->addWidget(bar);

    auto *row = new QHBoxLayout;
    auto *listBox = new QGroupBox(u"Набор изображений"_s, page);
    auto *listLayout = new QVBoxLayout(listBox);
    TVImg = new QTreeWidget(listBox);
    TVImg->setObjectName(u"TVImg"_s);
    TVImg->setHeaderHidden(true);
    TVImg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TVImg->setSelectionMode(QAbstractItemView::SingleSelection);
    listLayout->addWidget(TVImg);
    row->addWidget(listBox, 1);

    auto *side = new QVBoxLayout;
    auto *descrBox = new QGroupBox(u"Комментарий к изображению"_s, page);
    auto *descrLayout = new QVBoxLayout(descrBox);
    MImgDescr = new QPlainTextEdit(descrBox);
    MImgDescr->setObjectName(u"MImgDescr"_s);
    MImgDescr->setFixedHeight(80);
    MImgDescr->installEventFilter(this);
    descrLayout->addWidget(MImgDescr);
    side->addWidget(descrBox);
    auto *previewBox = new QGroupBox(u"Просмотр изображения"_s, page);
    auto *previewLayout = new QVBoxLayout(previewBox);
    IIcon = new QLabel(previewBox);
    IIcon->setObjectName(u"IIcon"_s);
    IIcon->setFixedSize(173, 130);
    IIcon->setAlignment(Qt::AlignCenter);
    IIcon->setCursor(Qt::PointingHandCursor);
    IIcon->installEventFilter(this);
    previewLayout->addWidget(IIcon, 0, Qt::AlignCenter);
    side->addWidget(previewBox);
    side->addStretch(1);
    row->addLayout(side);
    layout->addLayout(row, 1);

    connect(TVImg, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_loading)
            ChangeImgExecute();
    });
    connect(TVImg, &QTreeWidget::itemDoubleClicked, this, &TFDescrAuto::EditImgExecute);
    connect(MImgDescr, &QPlainTextEdit::textChanged, this, [this] {
        if (m_loading || !TVImg->currentItem())
            return;
        QString text = MImgDescr->toPlainText();
        if (text.size() > 1000) {
            text.truncate(1000);
            MImgDescr->setPlainText(text);
            return;
        }
        TVImg->currentItem()->setText(0, text);
    });
    return page;
}

QWidget *TFDescrAuto::buildLayoutPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(u"TSCommon"_s);
    auto *layout = new QVBoxLayout(page);

    auto *titleRow = new QFormLayout;
    ETitle = new QLineEdit(page);
    ETitle->setObjectName(u"ETitle"_s);
    ETitle->setMaxLength(255);
    titleRow->addRow(u"Заголовок"_s, ETitle);
    layout->addLayout(titleRow);

    layout->addWidget(descr::makePageModelBox(page, this, RB, CBTemplate, 150, m_model));

    auto *fonts = new QGroupBox(page);
    auto *fontsLayout = new QGridLayout(fonts);
    CBFontTitle = fontBox(fonts, u"CBFontTitle"_s);
    CBSizeTitle = sizeBox(fonts, u"CBSizeTitle"_s);
    CBFontImg = fontBox(fonts, u"CBFontImg"_s);
    CBSizeImg = sizeBox(fonts, u"CBSizeImg"_s);
    SEBigCol = columnSpin(fonts, u"SEBigCol"_s);
    SESmallCol = columnSpin(fonts, u"SESmallCol"_s);
    fontsLayout->addWidget(new QLabel(u"Шрифт и его размер для заголовка"_s, fonts), 0, 0);
    fontsLayout->addWidget(CBFontTitle, 0, 1);
    fontsLayout->addWidget(CBSizeTitle, 0, 2);
    fontsLayout->addWidget(new QLabel(u"Шрифт и его размер для комментариев к изображениям"_s, fonts), 1, 0);
    fontsLayout->addWidget(CBFontImg, 1, 1);
    fontsLayout->addWidget(CBSizeImg, 1, 2);
    fontsLayout->addWidget(new QLabel(u"Колонок для больших фото"_s, fonts), 2, 0);
    fontsLayout->addWidget(SEBigCol, 2, 1, Qt::AlignLeft);
    fontsLayout->addWidget(new QLabel(u"Колонок для маленьких фото"_s, fonts), 3, 0);
    fontsLayout->addWidget(SESmallCol, 3, 1, Qt::AlignLeft);
    fontsLayout->setColumnStretch(3, 1);
    layout->addWidget(fonts);

    QButtonGroup *kindGroup = descr::addViewKindRow(layout, page, this, RGApendixType, EXpos, EYPos, EW, EH);
    connect(kindGroup, &QButtonGroup::idClicked, this, &TFDescrAuto::apendixTypeChanged);
    layout->addStretch(1);
    return page;
}

void TFDescrAuto::apendixTypeChanged()
{
    const bool popup = RGApendixType[0]->isChecked();
    for (QLineEdit *edit : {EXpos, EYPos, EW, EH})
        edit->setEnabled(popup);
}

void TFDescrAuto::SwitchModelExecute()
{
    const int model = std::clamp(m_model, 1, 5);
    RB[model - 1]->setChecked(true);
    CBTemplate->setEnabled(model == 5);
}

void TFDescrAuto::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored from the task bar is shown again by the system: its
    // unsaved edits (and the pictures added for them) stay.
    if (!event->spontaneous())
        FormActivate();
}

