#include "testclient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace net = boost::asio;
namespace http = boost::beast::http;

namespace {

void setReadTimeout(int socket, std::chrono::milliseconds timeout)
{
    timeval value {};
    value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value);
}

} // namespace

TestClient::TestClient(unsigned short port, const std::string& host, std::chrono::milliseconds readTimeout,
                       const std::string& from)
    : m_socket(m_io)
{
    boost::system::error_code error;
    if (!from.empty()) {
        const net::ip::address source = net::ip::make_address(from);
        m_socket.open(source.is_v6() ? net::ip::tcp::v6() : net::ip::tcp::v4(), error);
        if (!error)
            m_socket.bind(net::ip::tcp::endpoint(source, 0), error);
        if (error)
            return;
    }
    m_socket.connect(net::ip::tcp::endpoint(net::ip::make_address(host), port), error);
    m_connected = !error;
    if (m_connected)
        setReadTimeout(m_socket.native_handle(), readTimeout);
}

unsigned short TestClient::localPort() const
{
    boost::system::error_code error;
    return m_socket.local_endpoint(error).port();
}

bool TestClient::send(std::string_view bytes)
{
    boost::system::error_code error;
    net::write(m_socket, net::buffer(bytes.data(), bytes.size()), error);
    return !error;
}

std::optional<Reply> TestClient::read(bool head)
{
    http::response_parser<http::string_body> parser;
    parser.body_limit(64 * 1024 * 1024);
    parser.skip(head);
    boost::system::error_code error;
    http::read(m_socket, m_buffer, parser, error);
    if (error)
        return std::nullopt;
    return parser.release();
}

std::optional<Reply> TestClient::request(std::string_view method, std::string_view target, std::string_view headers,
                                         std::string_view body)
{
    std::string text = std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: localhost\r\n";
    text += headers;
    if (!body.empty() || method == "POST")
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    text += "\r\n";
    text += body;
    if (!send(text))
        return std::nullopt;
    return read(method == "HEAD");
}

// Asio waits on in its own way when a read would block, so both the wait and the read are the system's.
bool TestClient::closedWithin(std::chrono::milliseconds time)
{
    const auto deadline = std::chrono::steady_clock::now() + time;
    char chunk[4096];
    for (;;) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready {.fd = m_socket.native_handle(), .events = POLLIN, .revents = 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            return false; // still open
        const ssize_t read = ::recv(ready.fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (read == 0 || (read < 0 && errno == ECONNRESET))
            return true;
        if (read < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
    }
}

void TestClient::close()
{
    boost::system::error_code ignored;
    m_socket.close(ignored);
}

std::optional<Reply> fetchOnce(unsigned short port, std::string_view target, std::string_view headers)
{
    TestClient client(port);
    return client.request("GET", target, headers);
}
