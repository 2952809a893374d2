#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <boost/asio/ip/tcp.hpp>
#include <charconv>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

// For benchmarks that put load on a server on 127.0.0.1: clients side by side on threads of their
// own, and the figures their requests' times give.
namespace loadbench {

using Clock = std::chrono::steady_clock;

// Reads from the socket into buffer until it holds a whole response, its body as long as its
// Content-Length says; the length of that response, or 0 when the connection failed.
inline std::size_t readResponse(boost::asio::ip::tcp::socket& socket, std::string& buffer)
{
    boost::system::error_code error;
    const auto readMore = [&] {
        char chunk[16384];
        const std::size_t n = socket.read_some(boost::asio::buffer(chunk), error);
        if (error)
            return false;
        buffer.append(chunk, n);
        return true;
    };
    std::size_t headerEnd;
    while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        if (!readMore())
            return 0;
    }
    const std::size_t field = buffer.find("Content-Length: ");
    std::size_t length = 0;
    if (field != std::string::npos && field < headerEnd)
        std::from_chars(buffer.data() + field + 16, buffer.data() + headerEnd, length);
    const std::size_t total = headerEnd + 4 + length;
    while (buffer.size() < total) {
        if (!readMore())
            return 0;
    }
    return total;
}

// Runs client(c) for every c below count at once, each on its own thread; the seconds until the
// last one ended.
template<class Client> double runClients(int count, const Client& client)
{
    const auto started = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < count; ++c)
        threads.emplace_back(client, c);
    for (std::thread& thread : threads)
        thread.join();
    return std::chrono::duration<double>(Clock::now() - started).count();
}

// The counters requests_per_s and p99_ms from the times of every client's requests, sent within
// seconds.
inline void reportLatencies(benchmark::State& state, const std::vector<std::vector<Clock::duration>>& latencies,
                            double seconds)
{
    std::vector<Clock::duration> all;
    for (const auto& one : latencies)
        all.insert(all.end(), one.begin(), one.end());
    std::sort(all.begin(), all.end());
    const auto p99 = all.empty() ? Clock::duration() : all[all.size() * 99 / 100];
    state.counters["requests_per_s"] = static_cast<double>(all.size()) / seconds;
    state.counters["p99_ms"] = std::chrono::duration<double, std::milli>(p99).count();
}

} // namespace loadbench
