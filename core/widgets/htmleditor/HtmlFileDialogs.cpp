#include "core/widgets/htmleditor/HtmlFileDialogs.h"

#include "platform/ui/MessageService.h"

#include <QFileInfo>

namespace core::htmleditor {

namespace {

QString choose(QWidget *owner, QString &lastFolder, const QString &filter)
{
    const QString path = platform::Messages::openFileName(owner, QString(), lastFolder, filter);
    if (!path.isEmpty())
        lastFolder = QFileInfo(path).absolutePath();
    return path;
}

} // namespace

QString chooseHtmlImage(QWidget *owner)
{
    static QString lastFolder;
    return choose(owner, lastFolder,
                  QStringLiteral("All (*.jpg;*.jpeg;*.gif;*.png)|*.jpg;*.jpeg;*.gif;*.png|"
                                 "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|"
                                 "GIF Image File (*.gif)|*.gif|PNG Image File (*.png)|*.png"));
}

QString chooseHtmlFile(QWidget *owner)
{
    static QString lastFolder;
    return choose(owner, lastFolder,
                  QStringLiteral("HTML or Text Files (*.htm;*.html;*.txt)|*.htm;*.html;*.txt|"
                                 "HTML Files (*.htm;*.html)|*.htm;*.html|Text Files (*.txt)|*.txt"));
}

} // namespace core::htmleditor
