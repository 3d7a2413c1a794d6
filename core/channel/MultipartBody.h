#pragma once

#include <QByteArray>
#include <QList>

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

    const QByteArray &boundary() const { return m_boundary; }
    // The request's Content-Type header value.
    QByteArray contentType() const;
    // Names of the parts, in order.
    QList<QByteArray> partNames() const;

    QByteArray toBytes() const;
    // The same body with the content of the named parts replaced by asterisks,
    // for showing what was sent without showing a password.
    QByteArray toMaskedBytes(const QList<QByteArray> &maskedParts) const;

    static QByteArray randomBoundary();

private:
    struct Part
    {
        QByteArray name;
        bool isFile = false;
        QByteArray fileName;
        QByteArray contentType;
        QByteArray data;
    };
    QByteArray build(const QList<QByteArray> &masked) const;

    QByteArray m_boundary;
    QList<Part> m_parts;
};

} // namespace core::channel
