#pragma once

// Reads a KX5 file into the model, for the import. The reader takes the bytes
// as Windows-1251 whatever a declaration says, counts element children only
// (so a file indented by another tool reads the same), expands no entity but
// XML's own and numeric references, fetches nothing, and keeps every attribute
// as it stands: the import checks and converts them (Kx5Values.h).
//
// The file is read as a stream (Kx5Markup.h): a block of its text and a piece
// of a list are held at a time, never a tree of the whole file, so reading
// takes about the model's memory, which packs each element's attributes.

#include "exchange/kx5/Kx5Model.h"
#include "platform/Failure.h"

#include <QByteArray>
#include <QString>

namespace exchange::kx5 {

inline constexpr qint64 kMaxFileBytes = qint64(1) << 30; // 1 GiB

// Why a file was refused; the message is the one the import shows.
enum class Refusal {
    Unreadable,   // the file cannot be opened or read
    TooLarge,     // above the size limit, refused before reading
    UnicodeText,  // a UTF-8 or UTF-16 byte-order mark: not the code page of the format
    NulBytes,     // NUL bytes: not a text file
    MalformedXml, // "Общая ошибка оформления XML-документа!"
    WrongVersion, // the root's `version` is not exactly "2.1" (or is missing)
};

class Kx5Refused : public platform::Failure
{
public:
    Kx5Refused(Refusal reason, const QString &message) : platform::Failure(message), m_reason(reason) {}
    Refusal reason() const { return m_reason; }

private:
    Refusal m_reason;
};

// The model of the file's bytes. With a picture folder, every picture name is
// checked against it (exchange/PictureNames.h): a name that is not a plain file name as
// the writer makes it, or whose file lies outside "shop_files" or
// "base_files", is left out of its picture and marked in the picture's
// `refused`.
// Without one, only the form of the names is checked. Throws Kx5Refused.
Kx5File readKx5(const QByteArray &bytes, const QString &pictureFolder = {});

// The file at `path` with its picture folder beside it; a file above
// `maxBytes` is refused before it is read. Throws Kx5Refused.
Kx5File readKx5File(const QString &path, qint64 maxBytes = kMaxFileBytes);

} // namespace exchange::kx5
