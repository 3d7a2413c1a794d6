/*
 * Reads multipart/form-data bodies strictly. boundaryOf takes the boundary out of a Content-Type
 * value. parseMultipart then walks the body one part at a time: it splits each part's header
 * lines, takes the name, filename and content type from them, and cuts the content at the next
 * CRLF-prefixed boundary. On the first deviation it stops and returns the parts read so far
 * together with an error text.
 */
#include "Multipart.h"

#include <algorithm>
#include <cctype>

namespace standin {

namespace {

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Value of a parameter such as name="code" inside a Content-Disposition line.
std::optional<std::string> parameter(const std::string &line, const std::string &key)
{
    // The needle requires a semicolon and one space before the key and a quoted value. Because of
    // the "; " prefix, "; name=" never matches inside "; filename=", but an unquoted name=code is
    // not found.
    const std::string needle = "; " + key + "=\"";
    const auto at = line.find(needle);
    if (at == std::string::npos)
        return std::nullopt;
    const auto start = at + needle.size();
    const auto end = line.find('"', start);
    if (end == std::string::npos)
        return std::nullopt;
    return line.substr(start, end - start);
}

} // namespace

std::optional<std::string> boundaryOf(const std::string &contentType)
{
    const std::string key = "boundary=";
    // The search runs on a lowercased copy of the same length, so the offset also indexes the
    // original and the value keeps its case: "BOUNDARY=AbC" yields "AbC".
    const auto at = lower(contentType).find(key);
    if (at == std::string::npos)
        return std::nullopt;
    std::string value = contentType.substr(at + key.size());
    const auto semicolon = value.find(';');
    if (semicolon != std::string::npos)
        value.resize(semicolon);
    // Quotes are stripped only when they enclose the whole value.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

ParsedBody parseMultipart(const std::string &body, const std::string &boundary)
{
    ParsedBody result;
    const std::string dash = "--" + boundary;
    const std::string delimiter = "\r\n" + dash;
    // No preamble is accepted: the very first bytes must be "--boundary" and CRLF.
    if (body.compare(0, dash.size() + 2, dash + "\r\n") != 0) {
        result.error = "body does not open with the boundary line";
        return result;
    }
    std::size_t pos = dash.size() + 2;
    for (;;) {
        Part part;
        const auto headersEnd = body.find("\r\n\r\n", pos);
        if (headersEnd == std::string::npos) {
            result.error = "part headers are not closed by an empty line";
            return result;
        }
        std::size_t lineStart = pos;
        while (lineStart < headersEnd) {
            auto lineEnd = body.find("\r\n", lineStart);
            // The last header line ends at the blank line rather than at a later CRLF.
            if (lineEnd == std::string::npos || lineEnd > headersEnd)
                lineEnd = headersEnd;
            part.headerLines.push_back(body.substr(lineStart, lineEnd - lineStart));
            lineStart = lineEnd + 2;
        }
        for (const auto &line : part.headerLines) {
            const auto l = lower(line);
            // Header names match in any case, but "content-type: " must have exactly one space,
            // since substr(14) skips exactly that prefix.
            if (l.rfind("content-disposition: form-data", 0) == 0) {
                part.name = parameter(line, "name").value_or(std::string());
                part.fileName = parameter(line, "filename");
            } else if (l.rfind("content-type: ", 0) == 0) {
                part.contentType = line.substr(14);
            }
        }
        if (part.name.empty()) {
            result.error = "a part has no Content-Disposition name";
            return result;
        }
        const auto contentStart = headersEnd + 4;
        // The delimiter carries the CRLF before the boundary, so that CRLF is not counted as
        // content.
        const auto contentEnd = body.find(delimiter, contentStart);
        if (contentEnd == std::string::npos) {
            result.error = "a part is not closed by a boundary";
            return result;
        }
        part.content = body.substr(contentStart, contentEnd - contentStart);
        result.parts.push_back(std::move(part));
        pos = contentEnd + delimiter.size();
        // A closing "--" without a following CRLF fails this test and the next one, and ends with
        // the "not ended by CRLF" error.
        if (body.compare(pos, 4, "--\r\n") == 0) {
            // The parts stay in the result; only the error marks the trailing bytes.
            if (pos + 4 != body.size())
                result.error = "bytes follow the closing boundary";
            return result;
        }
        if (body.compare(pos, 2, "\r\n") != 0) {
            result.error = "a boundary line is not ended by CRLF";
            return result;
        }
        pos += 2;
    }
}

} // namespace standin
