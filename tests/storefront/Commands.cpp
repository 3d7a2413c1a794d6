#include "Commands.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace standin {

const Handler *Commands::find(const std::string &command) const
{
    const auto it = m_handlers.find(command);
    return it == m_handlers.end() ? nullptr : &it->second;
}

const Handler *Commands::findScript(const std::string &script) const
{
    const auto it = m_scripts.find(script);
    return it == m_scripts.end() ? nullptr : &it->second;
}

void registerAllCommands(Commands &commands)
{
    registerBasicCommands(commands);
    registerServerCommands(commands);
    registerTemplateCommands(commands);
    registerUploadCommands(commands);
    registerBackupCommands(commands);
    registerTerminalCommands(commands);
    registerCatalogCommands(commands);
    registerOrdersCommands(commands);
    registerAgentCommands(commands);
    registerClientsCommands(commands);
    registerPartnerCommands(commands);
    registerClerkCommands(commands);
}

std::string decodeWin1251(const std::string &bytes)
{
    QStringDecoder decoder("windows-1251");
    return QString(decoder.decode(QByteArray::fromStdString(bytes))).toStdString();
}

std::string encodeWin1251Xml(const std::string &utf8)
{
    const QString text = QString::fromStdString(utf8);
    QStringEncoder whole("windows-1251", QStringConverter::Flag::Stateless);
    QByteArray bytes = whole.encode(text);
    if (!whole.hasError())
        return bytes.toStdString();
    // Only then character by character.
    bytes.clear();
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        QStringEncoder single("windows-1251", QStringConverter::Flag::Stateless);
        const QByteArray encoded = single.encode(one);
        if (single.hasError())
            bytes += "&#" + QByteArray::number(uint(c)) + ';';
        else
            bytes += encoded;
    }
    return bytes.toStdString();
}

std::string xmlAttributeEscaped(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
    return out;
}

bool isDigitsText(const std::string &text)
{
    return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace standin
