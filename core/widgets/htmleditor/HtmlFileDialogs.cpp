/*
 * Runs the editors' two open dialogs through platform::Messages::openFileName. Each has its own
 * filter and its own remembered folder, and choose() moves that folder to the chosen file's folder
 * only when a file was picked, so a cancelled dialog leaves the next one starting where the last
 * real choice was.
 */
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
    // Function-local static, so each kind of dialog keeps its own folder, shared by all callers
    // for the program's run.
    static QString lastFolder;
    return choose(owner, lastFolder,
                  QStringLiteral("Все рисунки (*.jpg;*.jpeg;*.gif;*.png)|*.jpg;*.jpeg;*.gif;*.png|"
                                 "Рисунки JPEG (*.jpg)|*.jpg|Рисунки JPEG (*.jpeg)|*.jpeg|"
                                 "Рисунки GIF (*.gif)|*.gif|Рисунки PNG (*.png)|*.png"));
}

QString chooseHtmlFile(QWidget *owner)
{
    static QString lastFolder;
    return choose(owner, lastFolder,
                  QStringLiteral("Страницы HTML и текстовые файлы (*.htm;*.html;*.txt)|*.htm;*.html;*.txt|"
                                 "Страницы HTML (*.htm;*.html)|*.htm;*.html|Текстовые файлы (*.txt)|*.txt"));
}

} // namespace core::htmleditor
