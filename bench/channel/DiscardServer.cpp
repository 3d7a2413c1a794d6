#include "bench/channel/DiscardServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace bench {

namespace {

// The Content-Length of a request head, -1 when it has none.
long long contentLength(const std::string &head)
{
    size_t at = 0;
    while ((at = head.find("\r\n", at)) != std::string::npos) {
        at += 2;
        // Each header line is compared case-insensitively; the request line before the first CRLF
        // is never matched, and atoll skips the spaces after the colon.
        if (strncasecmp(head.c_str() + at, "Content-Length:", 15) == 0)
            return std::atoll(head.c_str() + at + 15);
    }
    return -1;
}

bool sendAll(int socket, const char *data, size_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL keeps a peer that has closed from raising SIGPIPE; a short send advances
        // the pointer and sends the rest.
        const ssize_t n = ::send(socket, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

DiscardServer::DiscardServer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listener < 0)
        return;
    // Port 0 in the zeroed address lets the system choose one; getsockname reads back the port it
    // picked.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listener, 16) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(m_listener);
        m_listener = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

DiscardServer::~DiscardServer()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    for (std::thread &connection : m_connections)
        connection.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

void DiscardServer::serve()
{
    while (!m_stop) {
        pollfd waiting{m_listener, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        const int socket = ::accept(m_listener, nullptr, nullptr);
        if (socket < 0)
            continue;
        // Each connection on its own: a client keeps its connection open
        // between requests while another one (curl) comes.
        m_connections.emplace_back([this, socket] {
            serveConnection(socket);
            ::close(socket);
        });
    }
}

void DiscardServer::serveConnection(int socket)
{
    static const char kReply[] = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 13\r\n"
                                 "Connection: keep-alive\r\n\r\nQUERY_EXECUTE";
    std::vector<char> buffer(1 << 20);
    std::string head;
    while (!m_stop) {
        // Read the head; what follows it in the same read is body already.
        size_t headEnd;
        while ((headEnd = head.find("\r\n\r\n")) == std::string::npos) {
            pollfd readable{socket, POLLIN, 0};
            if (::poll(&readable, 1, 100) <= 0) {
                if (m_stop)
                    return;
                continue;
            }
            const ssize_t n = ::recv(socket, buffer.data(), buffer.size(), 0);
            if (n <= 0)
                return; // the client closed the connection
            head.append(buffer.data(), size_t(n));
        }
        long long remaining = contentLength(head.substr(0, headEnd + 2));
        if (remaining < 0)
            return; // chunked bodies are not needed here
        // The head kept up to headEnd + 2 so that its last header still ends in CRLF. Bytes read
        // past the blank line count as body: a 200-byte read with headEnd 150 and Content-Length
        // 1000 leaves 1000 - (200 - 150 - 4) = 954 to read.
        remaining -= (long long)(head.size() - headEnd - 4);
        head.clear();
        while (remaining > 0) {
            // It never asks for more than remains, so the next request's head stays in the socket.
            const ssize_t n = ::recv(socket, buffer.data(), size_t(std::min<long long>(remaining, buffer.size())), 0);
            if (n <= 0)
                return;
            remaining -= n;
        }
        if (!sendAll(socket, kReply, sizeof kReply - 1))
            return;
    }
}

} // namespace bench
