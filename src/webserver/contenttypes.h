#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

namespace kiv::webserver {

// The static files the server sends: only those whose suffix (without case) has a Content-Type here, so a
// page's source under another name ("shop.asp.bak", "shop.asp~"), an include file, a settings file or
// anything else a merchant keeps beside the site is never sent. Text types carry the ANSI code page as
// their charset, since the generated pages are written in it.
class ContentTypes final
{
public:
    // `extra` adds suffixes to the fixed list, or gives one of them another type: "suffix=type" entries
    // separated by commas or blanks ("mp4=video/mp4, epub=application/epub+zip"). An entry that is not of
    // that form is left out.
    explicit ContentTypes(const QString& codePage, const QString& extra = {});

    // Nothing for a file that is not sent.
    std::optional<QByteArray> typeOf(const QString& fileName) const;
    // Whether the file is text that gzip makes smaller (markup, style sheets, scripts, plain text, SVG, JSON,
    // XML), so that it is sent compressed to a client that accepts it. Images and archives are compressed
    // already.
    bool isCompressible(const QString& fileName) const;

private:
    struct Type
    {
        QByteArray contentType;
        bool compressible = false;
    };
    const Type* find(const QString& fileName) const;

    QHash<QString, Type> m_types; // by lower-case suffix
};

} // namespace kiv::webserver
