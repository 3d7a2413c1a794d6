/*
 * Builds two control groups shared by the description windows. It hands the created widgets back
 * through reference parameters, so each caller holds its own pointers while both windows use the
 * same object names. Button groups are parented to `owner`, and widgets to `page` or to their
 * group box. The model box writes the model the user picks straight into the caller's int.
 */
#include "catalog/ui/descriptions/DescrLayoutBoxes.h"

#include "platform/Paths.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog::descriptions {

QGroupBox *makePageModelBox(QWidget *page, QObject *owner, QRadioButton *(&models)[5], QComboBox *&templates,
                            int templatesWidth, int &model)
{
    auto *box = new QGroupBox(u"Макет страницы"_s, page);
    auto *grid = new QGridLayout(box);
    auto *group = new QButtonGroup(owner);
    for (int i = 0; i < 5; ++i) {
        // Buttons 0..3 are the pictured models and button 4 is the own model. Their group ids are
        // i + 1, so they run 1..5, the values stored in `model`.
        models[i] = new QRadioButton(i < 4 ? u"Макет №%1"_s.arg(i + 1) : u"Свой макет:"_s, box);
        models[i]->setObjectName(u"RB%1"_s.arg(i + 1));
        group->addButton(models[i], i + 1);
        if (i < 4) {
            auto *picture = new QLabel(box);
            // Each picture loads from the data folder's Templates. A missing file leaves the label
            // empty.
            picture->setPixmap(
                QPixmap(platform::Paths::dataDir() + u"/Templates/Template%1.png"_s.arg(i + 1)));
            picture->setAlignment(Qt::AlignCenter);
            grid->addWidget(picture, 0, i);
            grid->addWidget(models[i], 1, i, Qt::AlignHCenter);
        }
    }
    templates = new QComboBox(box);
    templates->setObjectName(u"CBTemplate"_s);
    templates->setMinimumWidth(templatesWidth);
    auto *own = new QVBoxLayout;
    own->addStretch(1);
    own->addWidget(models[4]);
    own->addWidget(templates);
    // The own-model button and its list take the fifth column across both rows, pushed to the
    // bottom by the stretch.
    grid->addLayout(own, 0, 4, 2, 1);
    QComboBox *list = templates;
    // `model` is captured by reference and must outlive the group's owner. idClicked fires only on
    // user clicks, so a caller that checks a button in code must set `model` and the list's
    // enabled state itself.
    QObject::connect(group, &QButtonGroup::idClicked, owner, [&model, list](int id) {
        model = id;
        list->setEnabled(id == 5);
    });
    return box;
}

QButtonGroup *addViewKindRow(QBoxLayout *into, QWidget *page, QObject *owner, QRadioButton *(&kinds)[2],
                             QLineEdit *&x, QLineEdit *&y, QLineEdit *&width, QLineEdit *&height)
{
    auto *row = new QHBoxLayout;
    auto *kind = new QGroupBox(u"Метод просмотра расширенного описания"_s, page);
    auto *kindLayout = new QVBoxLayout(kind);
    auto *kindGroup = new QButtonGroup(owner);
    const QString captions[2] = {u"в выпадающем окне"_s, u"на странице товара"_s};
    for (int i = 0; i < 2; ++i) {
        kinds[i] = new QRadioButton(captions[i], kind);
        kinds[i]->setObjectName(u"RGApendixType%1"_s.arg(i));
        // Ids 0 and 1 are the values read back as the apendix type.
        kindGroup->addButton(kinds[i], i);
        kindLayout->addWidget(kinds[i]);
    }
    kindLayout->addStretch(1);
    row->addWidget(kind);

    auto *popup = new QGroupBox(u"Параметры выпадающего окна"_s, page);
    auto *popupLayout = new QGridLayout(popup);
    // Each label goes in column 2×column with its edit just after it. That puts X and Y on the
    // left and width and height on the right.
    const auto field = [&](QLineEdit *&edit, const QString &name, const QString &caption, int line,
                           int column) {
        edit = new QLineEdit(popup);
        edit->setObjectName(name);
        edit->setMaximumWidth(70);
        popupLayout->addWidget(new QLabel(caption, popup), line, column * 2);
        popupLayout->addWidget(edit, line, column * 2 + 1);
    };
    field(x, u"EXpos"_s, u"Отступ слева"_s, 0, 0);
    field(y, u"EYPos"_s, u"Отступ сверху"_s, 1, 0);
    field(width, u"EW"_s, u"Ширина окна"_s, 0, 1);
    field(height, u"EH"_s, u"Высота окна"_s, 1, 1);
    row->addWidget(popup, 1);
    into->addLayout(row);
    return kindGroup;
}

} // namespace catalog::descriptions
