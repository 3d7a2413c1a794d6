#pragma once

// "Параметры отчета": the picker of the aggregate report's template
// (TFArchivRepOrders), over orders/reports (the templates of the folder, in
// Russian name order).

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace orders {

class TFArchivRepOrders : public QDialog
{
    Q_OBJECT
public:
    explicit TFArchivRepOrders(QWidget *parent);

    // Before each showing: the folder of the report templates (its
    // "OrderList" holds the aggregate templates), and what "Редактировать
    // шаблон" does with the chosen template's path.
    void setTemplatesFolder(const QString &folder);
    void setTemplateEditor(std::function<void(const QString &path)> editor);

    // The chosen template's path; empty when the folder holds none.
    QString selectedTemplate() const;

    void FormShow();
    void SPOpenFolderClick();
    void SpeedButton1Click();
    void BMoreClick();
    void BOkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_folder;
    std::function<void(const QString &)> m_editor;
    int m_lastIndex = -1;
    QLineEdit *EFRFolder = nullptr;
    QComboBox *CBTemplate = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QPushButton *BOk = nullptr;
};

} // namespace orders
