#pragma once

// TFProfileEdit, "Настройки профайла": the editor of one price profile
// (crawl/profiles/PriceProfile.h) over the main window's profile store
// (crawl::ProfileBook), with the test run of the parser
// (crawl/pricelist/PriceList.h) on the fields as they stand, shown in two
// shared grids over the parsed rows (crawl/ui/PriceRowsModel.h).
//
// Made once at start and reused. The caller sets EditMode and the profile
// (setProfile) before each showing; "Сохранить" writes the fields into the
// profile (passwords into the keyring), "Отмена" writes nothing. The store
// file is written by the main window's command that opened the dialog.

#include "crawl/profiles/PriceProfile.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace core {
class DataGrid;
}

namespace crawl {
class CurrencyRowsModel;
class PriceRowsModel;
class ProfileBook;
} // namespace crawl

namespace crawl {

class TFProfileEdit : public QDialog
{
    Q_OBJECT
public:
    explicit TFProfileEdit(QWidget *parent = nullptr);
    ~TFProfileEdit() override;

    // False while adding: the name must then be new.
    bool EditMode = true;
    // The profile edited: the one at `index` of the store.
    void setProfile(crawl::ProfileBook *book, int index);

    // Fills the fields from the profile (run on every showing).
    void FormShow();
    void BSaveClick();
    void BTestingClick();

    // The fields as they stand.
    crawl::ProfileFields fields() const;

    const crawl::PriceRowsModel &priceRows() const { return *m_priceModel; }
    const crawl::CurrencyRowsModel &currencyRows() const { return *m_currencyModel; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Column
    {
        QCheckBox *box;
        QSpinBox *spin;
        int crawl::ProfileFields::*field;
        bool required;
    };
    void buildGeneralPage(QWidget *page);
    void buildPricePage(QWidget *page);
    void buildCurrencyPage(QWidget *page);
    QWidget *columnRow(QWidget *parent, const QString &caption, const char *name, int crawl::ProfileFields::*field,
                       bool required, int maximum);
    QWidget *fileRow(QWidget *parent, QLineEdit *&edit, const char *editName, const char *buttonName);
    void chooseFile(QLineEdit *edit);
    void applyCoupling();
    void setTesting(bool on);

    crawl::ProfileBook *m_book = nullptr;
    int m_index = 0;
    bool m_testing = false;

    QTabWidget *m_pages = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_instrHow = nullptr;
    QLineEdit *m_uptime = nullptr;
    QCheckBox *m_asFileTime = nullptr;
    QLineEdit *m_url = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_proxy = nullptr;
    QLineEdit *m_port = nullptr;
    QLineEdit *m_plogin = nullptr;
    QLineEdit *m_ppass = nullptr;
    QLineEdit *m_updateFile = nullptr;
    QLineEdit *m_updateCurrency = nullptr;
    std::vector<Column> m_columns;
    QCheckBox *m_activeHowNotNull = nullptr;
    QCheckBox *m_noActiveHowNull = nullptr;
    QCheckBox *m_xmlAsHow = nullptr;
    QCheckBox *m_status0HowNotNull = nullptr;
    QCheckBox *m_status1HowNull = nullptr;
    QLineEdit *m_active0 = nullptr;
    QLineEdit *m_active1 = nullptr;
    QLineEdit *m_status0 = nullptr;
    QLineEdit *m_status1 = nullptr;
    QLineEdit *m_status2 = nullptr;
    QLineEdit *m_status3 = nullptr;
    core::DataGrid *m_priceGrid = nullptr;
    core::DataGrid *m_currencyGrid = nullptr;
    crawl::PriceRowsModel *m_priceModel = nullptr;
    crawl::CurrencyRowsModel *m_currencyModel = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_testButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

} // namespace crawl
