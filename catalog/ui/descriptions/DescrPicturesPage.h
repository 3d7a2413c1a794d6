#pragma once

// The description editor's page "Изображения товара": the goods' pictures
// with their comments (a big or small picture, an enlarged one under it),
// added and edited through the picture maker, deleted (their files go only
// with a successful save: deletedCodes), moved and previewed. Loads the
// pictures of a catalog::descriptions::DescrDocument and writes them back.

#include "catalog/descriptions/DescrDocument.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace catalog {

class DescrPicturesPage : public QWidget
{
    Q_OBJECT
public:
    // Forms a picture: kind (icons.name_table), owner, the offered code; true
    // with the code used when the user saved one.
    using PictureMaker = std::function<bool(const QString &kind, qint64 elemId, QString &code)>;

    explicit DescrPicturesPage(QWidget *parent);

    // The goods whose pictures these are, in the shop's database and folder.
    void setGoods(const QSqlDatabase &db, const QString &shopDir, qint64 goodsId);
    void setPictureMaker(PictureMaker maker) { m_pictureMaker = std::move(maker); }
    bool hasPictureMaker() const { return bool(m_pictureMaker); }

    void load(const descriptions::DescrDocument &document);
    void save(descriptions::DescrDocument &document) const;
    // The codes of the pictures deleted since the last load or forget.
    const QStringList &deletedCodes() const { return m_deletedCodes; }
    void forgetDeleted() { m_deletedCodes.clear(); }

    // Handlers, by their names in the program's texts.
    void ChangeImgExecute();
    void LoadImgPreviewExecute();
    void AddBigImgExecute();
    void AddSmallImgExecute();
    void AddLargeImgExecute();
    void EditImgExecute();
    void DelImgExecute();
    void UpImgExecute();
    void DownImgExecute();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addPicture(int type);
    QTreeWidgetItem *newNode(int type, const QString &code, const QString &text);

    QTreeWidget *TVImg = nullptr;
    QPlainTextEdit *MImgDescr = nullptr;
    QLabel *IIcon = nullptr;
    QAction *AddBigImg = nullptr;
    QAction *AddSmallImg = nullptr;
    QAction *AddLargeImg = nullptr;
    QAction *EditImg = nullptr;
    QAction *DelImg = nullptr;
    QAction *UpImg = nullptr;
    QAction *DownImg = nullptr;

    QSqlDatabase m_db;
    QString m_filesFolder;
    qint64 m_goodsId = 0;
    bool m_loading = false;
    QStringList m_deletedCodes;
    PictureMaker m_pictureMaker;
};

} // namespace catalog
