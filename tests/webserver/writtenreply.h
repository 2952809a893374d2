#pragma once

#include "textstream.h"
#include "webserver/responses.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <gtest/gtest.h>
#include <string>

// The wire text of a message read back as a browser would, and the text itself for what a parser would
// hide.
struct Written
{
    std::string text;
    boost::beast::http::response<boost::beast::http::string_body> reply {};
};

// A message_generator's or a FileReply's bytes, parsed; head: of an answer to HEAD, with no body.
template<class Generator> Written written(Generator message, bool head = false)
{
    namespace http = boost::beast::http;
    Written out {.text = kiv::webserver::wireText(std::move(message))};
    TextStream stream(out.text);
    boost::beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.skip(head);
    parser.header_limit(1024 * 1024); // beyond any header a page can have sent
    parser.body_limit(boost::none);
    boost::beast::error_code error;
    http::read(stream, buffer, parser, error);
    EXPECT_FALSE(error) << error.message() << "\n" << out.text.substr(0, 400);
    EXPECT_EQ(buffer.size(), 0U) << "bytes after the answer";
    out.reply = parser.release();
    return out;
}
