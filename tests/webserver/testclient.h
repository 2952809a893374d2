#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

using Reply = boost::beast::http::response<boost::beast::http::string_body>;

// A blocking HTTP client for one connection to the server under test. Every read gives up after a few
// seconds, so a server that never answers fails the test instead of hanging it.
class TestClient
{
public:
    // From `from` when given (another loopback address, as another client would be).
    explicit TestClient(unsigned short port, const std::string& host = "127.0.0.1",
                        std::chrono::milliseconds readTimeout = std::chrono::seconds(5), const std::string& from = {});

    bool isConnected() const { return m_connected; }
    // The port of this end of the connection.
    unsigned short localPort() const;
    // False when the server closed the connection meanwhile.
    bool send(std::string_view bytes);
    // The next response; nullopt when the connection closed or timed out before one came.
    std::optional<Reply> read(bool head = false);
    // Sends a request (keep-alive unless a Connection header says otherwise) and reads its response.
    std::optional<Reply> request(std::string_view method, std::string_view target, std::string_view headers = {},
                                 std::string_view body = {});
    // True when the server closes the connection within the time, reading and dropping what it sends.
    bool closedWithin(std::chrono::milliseconds time);
    void close();

private:
    boost::asio::io_context m_io;
    boost::asio::ip::tcp::socket m_socket;
    boost::beast::flat_buffer m_buffer;
    bool m_connected = false;
};

// One GET on a connection of its own.
std::optional<Reply> fetchOnce(unsigned short port, std::string_view target, std::string_view headers = {});
