#pragma once

// The filter dialog "Параметры фильтра" (TFFilterParam): the heading,
// placement, appearance, display area, design set, columns and the four
// conditions of one filter (content/filters/Filters.h).

#include "content/PlaceList.h"
#include "content/filters/Filters.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace content {

class TFFilterParam : public QDialog
{
    Q_OBJECT
public:
    explicit TFFilterParam(QWidget *parent = nullptr);

    void setLists(const content::PlaceList &places, const content::PlaceList &designs);
    // A new filter: no placement, the first design set, 1 column, a table of
    // values in the catalogue, no condition, the characteristic's name.
    void prepareNew(const QString &heading);
    // An existing filter, its codes by the list rule.
    void prepareEdit(const content::FilterFields &fields);
    // What the dialog holds (codes after "ОК" took the first lines).
    content::FilterFields fields() const;

public Q_SLOTS:
    void BOkClick();

private:
    void areaChanged(bool byUser);
    void typeChanged();

    content::PlaceList m_places;
    content::PlaceList m_designs;
    // The codes of the filter edited (none for a new one): kept when a list offers no line.
    QString m_shownPlace;
    QString m_shownDir;
    QLineEdit *m_name = nullptr;
    QListWidget *m_place = nullptr;
    QButtonGroup *m_type = nullptr;
    QButtonGroup *m_area = nullptr;
    QComboBox *m_dir = nullptr;
    QLabel *m_colLabel = nullptr;
    QSpinBox *m_col = nullptr;
    QCheckBox *m_allValues = nullptr;
    QCheckBox *m_oneMore = nullptr;
    QCheckBox *m_noTopicFilter = nullptr;
    QCheckBox *m_allGoodsPage = nullptr;
};

} // namespace content
