#pragma once

#include <QString>
#include <array>

namespace kiv::platform {
class CodePage;
}

namespace kiv::sitegen {

enum class Placeholder
{
    Market,
    Folder,
    DefaultPage,
    Background,
    Logo,
    Item,
    HomePage,
    BannerPicture,
    MarketUpper,
    ReturnPage,
};

// The values that fill a template's placeholders. Each is written as it is: nothing is escaped,
// quoted or trimmed, and an unset one is written as nothing.
class Placeholders final
{
public:
    void set(Placeholder placeholder, QString value) { m_values[index(placeholder)] = std::move(value); }
    const QString& value(Placeholder placeholder) const { return m_values[index(placeholder)]; }

    // Appends line to out with every known placeholder filled. Braces that do not enclose a known
    // name (the braces of a script) stay as they are, and filled values are never looked into again.
    void appendFilled(QString& out, QStringView line) const;

private:
    static constexpr std::size_t index(Placeholder placeholder) { return std::size_t(placeholder); }

    std::array<QString, std::size_t(Placeholder::ReturnPage) + 1> m_values;
};

// The market name in capitals, as the thank-you line shows it: each character replaced by its
// upper-case form where the code page can write that form.
QString marketInCapitals(const QString& market, const platform::CodePage& codePage);

} // namespace kiv::sitegen
