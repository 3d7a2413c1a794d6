#pragma once

#include <optional>
#include <string>
#include <vector>

namespace standin {

// One part of a multipart/form-data body, exactly as it arrived.
struct Part
{
    std::vector<std::string> headerLines; // without their CRLF, in order
    std::string name;                     // from Content-Disposition
    std::optional<std::string> fileName;  // present only on file parts
    std::string contentType;              // empty when the part has none
    std::string content;                  // the bytes between the headers and the next boundary
};

struct ParsedBody
{
    std::vector<Part> parts;
    std::string error; // empty when the body follows RFC 7578 to the letter
};

// The boundary parameter of a Content-Type value, or nothing.
std::optional<std::string> boundaryOf(const std::string &contentType);

// A strict reader: CRLF line ends, "--boundary" lines, a closing "--boundary--".
// It is strict on purpose, so that a sloppy body from the client shows up in a test.
ParsedBody parseMultipart(const std::string &body, const std::string &boundary);

} // namespace standin
