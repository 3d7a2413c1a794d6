#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QIODevice;

// A multipart/form-data request body (RFC 7578), byte for byte as the
// storefront's scripts receive it:
//
//   --<boundary>CRLF
//   Content-Disposition: form-data; name="code"CRLF
//   CRLF
//   <value bytes>CRLF
//   --<boundary>CRLF
//   Content-Disposition: form-data; name="data_file"; filename="<path>"CRLF
//   Content-Type: application/msword CRLF
//   CRLF
//   <file bytes>CRLF
//   --<boundary>--CRLF
//
// Text parts carry only their Content-Disposition line; their bytes go as
// given, with no conversion. In a file name, '"', CR and LF are written as
// %22, %0D and %0A (what browsers do), so a name cannot break the header.
namespace core::channel {

class MultipartBody
{
public:
    // A fresh random boundary; tests may give a fixed one.
    explicit MultipartBody(QByteArray boundary = randomBoundary());

    void addField(const QByteArray &name, const QByteArray &value);
    void addFile(const QByteArray &name, const QByteArray &fileName, const QByteArray &contentType,
                 const QByteArray &data);
    // A file part whose bytes are read from `path` when the body is built,
    // straight into their place: a large file is neither held twice nor
    // copied once more. toBytes() and toMaskedBytes() throw platform::Failure
    // when the file cannot be opened or read.
    void addFileFromDisk(const QByteArray &name, const QByteArray &fileName, const QByteArray &contentType,
                         const QString &path);

    const QByteArray &boundary() const { return m_boundary; }
    // The request's Content-Type header value.
    QByteArray contentType() const;
    // Names of the parts, in order.
    QList<QByteArray> partNames() const;

    QByteArray toBytes() const;
    // The same body with the content of the named parts replaced by asterisks,
    // for showing what was sent without showing a password.
    QByteArray toMaskedBytes(const QList<QByteArray> &maskedParts) const;

    // The same bytes as toBytes(), as an open random-access device that reads
    // files added with addFileFromDisk() while it is read, so a large upload
    // is never held in memory. Its size is fixed here: a file that changes
    // size meanwhile makes reading fail rather than send a wrong length.
    // Throws platform::Failure when such a file cannot be opened.
    std::unique_ptr<QIODevice> toDevice() const;
    bool hasDiskParts() const;

    static QByteArray randomBoundary();

private:
    struct Part
    {
        QByteArray name;
        bool isFile = false;
        QByteArray fileName;
        QByteArray contentType;
        QByteArray data;
        QString sourcePath; // when set, the bytes come from this file instead of data
    };
    QByteArray build(const QList<QByteArray> &masked) const;

    QByteArray m_boundary;
    QList<Part> m_parts;
};

} // namespace core::channel
