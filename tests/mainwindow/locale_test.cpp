// The window speaks the locale's language where a catalogue for it exists, and exactly its own English
// texts everywhere else; each translator's catalogue is complete and keeps the source texts' placeholders,
// accelerators and blanks.
#include "mainwindow/tabstrip.h"
#include "mainwindow/translations.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>

using namespace Qt::Literals::StringLiterals;

namespace {

// A control's text as a person reads it: a button's caption, a frame's title or a tool tip.
struct CaptionRow
{
    const char* name;
    const char* root; // the page's frame that holds the control
    const char* control;
    bool toolTip;
    const char* english;
    const char* german;
};

const CaptionRow kCaptions[] = {
    {"SendTheCommand", "Frame1(1)", "Command1", false, "Send The Command", "Befehl senden"},
    {"NewTax", "Frame1(1)", "Command15", false, "New Tax", "Neue Steuer"},
    {"Print", "Frame1(0)", "Command7", false, "Print", "Drucken"},
    {"PrintToolTip", "Frame1(0)", "Command7", true, "Print the order", "Bestellung drucken"},
    {"DeleteKeepsItsBlank", "Frame1(0)", "Command6", false, "Delete ", "Löschen "},
    {"Generate", "Frame1(2)", "Command2", false, "Generate", "Erstellen"},
    {"ImportDatafiles", "Frame1(5)", "Command20", false, "IMPORT DATAFILES", "DATENDATEIEN IMPORTIEREN"},
};

struct TabRow
{
    int index;
    const char* english;
    const char* englishTip;
    const char* german;
};

const TabRow kTabs[] = {
    {0, "Merchant Viewing", "Used to view and process market baskets", "Händleransicht"},
    {1, "Administration", "Used for adminstration on the server machine", "Verwaltung"},
    {7, "Complete Market Wizard", nullptr, "Assistent: Kompletter Markt"},
};

struct LocaleRow
{
    const char* name;
    QLocale locale;
    bool german;
};

class WindowInLocale : public WindowFixture, public ::testing::WithParamInterface<LocaleRow>
{
protected:
    QLocale previous;

    void SetUp() override
    {
        QLocale::setDefault(GetParam().locale);
        kiv::ui::installTranslations(*QCoreApplication::instance());
        open();
    }
    void TearDown() override
    {
        window.reset();
        // The translators belong to the application; deleting one takes it out of the lookup.
        qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
        QLocale::setDefault(previous);
    }

    QString expected(const char* english, const char* german) const
    {
        return QString::fromUtf8(GetParam().german ? german : english);
    }
};

TEST_P(WindowInLocale, CaptionsAndToolTips_AreTheLocalesOrTheWindowsOwn)
{
    for (const CaptionRow& row : kCaptions) {
        const auto* root = window->findChild<QWidget*>(QString::fromLatin1(row.root));
        ASSERT_NE(root, nullptr) << row.name;
        const auto* button = root->findChild<QAbstractButton*>(QString::fromLatin1(row.control));
        ASSERT_NE(button, nullptr) << row.name;
        EXPECT_EQ(row.toolTip ? button->toolTip() : button->text(), expected(row.english, row.german)) << row.name;
    }
    const auto* tabs = window->findChild<kiv::ui::TabStrip*>();
    ASSERT_NE(tabs, nullptr);
    for (const TabRow& row : kTabs) {
        EXPECT_EQ(tabs->tabText(row.index), expected(row.english, row.german)) << row.index;
        if (row.englishTip && !GetParam().german) {
            EXPECT_EQ(tabs->tabToolTip(row.index), QString::fromUtf8(row.englishTip)) << row.index;
        }
    }
}

TEST_P(WindowInLocale, Prompts_AreTheLocalesOrTheWindowsOwn)
{
    const auto* admin = window->findChild<QWidget*>(u"Frame1(1)"_s);
    ASSERT_NE(admin, nullptr);
    QTest::mouseClick(admin->findChild<QWidget*>(u"Command15"_s), Qt::LeftButton);
    ASSERT_EQ(dialogs.prompts.size(), 3);
    EXPECT_EQ(dialogs.prompts.at(0).text, expected("Enter tax name ", "Name der Steuer eingeben "));
    EXPECT_EQ(dialogs.prompts.at(1).text, expected("Enter tax amount", "Steuersatz eingeben"));
    EXPECT_EQ(dialogs.prompts.at(2).text, expected("Enter market here", "Markt hier eingeben"));
}

INSTANTIATE_TEST_SUITE_P(
    Locales, WindowInLocale,
    ::testing::Values(LocaleRow {"C", QLocale::c(), false},
                      LocaleRow {"EnglishUS", QLocale(QLocale::English, QLocale::UnitedStates), false},
                      LocaleRow {"German", QLocale(QLocale::German, QLocale::Germany), true},
                      LocaleRow {"GermanSwiss", QLocale(QLocale::German, QLocale::Switzerland), true}),
    [](const auto& info) { return std::string(info.param.name); });

struct Entry
{
    QString translation;
    QString type; // "unfinished", "vanished", "obsolete" or empty when finished
};

using Catalogue = QHash<QString, Entry>;

Catalogue readCatalogue(const QString& path)
{
    Catalogue entries;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"source") {
            source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            const QString type = xml.attributes().value(u"type"_s).toString();
            entries.insert(context + u'\x1f' + source, {xml.readElementText(), type});
        }
    }
    EXPECT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
    return entries;
}

QStringList placeholders(const QString& text)
{
    static const QRegularExpression number(u"%\\d+"_s);
    QStringList found;
    for (const auto& match : number.globalMatch(text))
        found << match.captured();
    found.sort();
    return found;
}

qsizetype accelerators(const QString& text)
{
    return text.count(u'&') - 2 * text.count(u"&&"_s);
}

QString edgeBlanks(const QString& text)
{
    const qsizetype start = text.size() - text.trimmed().size();
    return text.endsWith(u' ') ? u"trailing"_s : start > 0 ? u"leading"_s : QString();
}

TEST(Catalogues, EveryTranslatorsCatalogue_IsCompleteAndKeepsPlaceholders)
{
    const Catalogue generated = readCatalogue(QStringLiteral(STOREVANE_TS_FILE));
    ASSERT_GT(generated.size(), 150);
    const QDir folder(QStringLiteral(STOREVANE_TRANSLATION_SOURCES));
    const QStringList files = folder.entryList({u"storevane_*.ts"_s}, QDir::Files);
    ASSERT_TRUE(files.contains(u"storevane_de.ts"_s)) << qPrintable(files.join(u' '));
    for (const QString& name : files) {
        const Catalogue translated = readCatalogue(folder.filePath(name));
        QStringList faults;
        for (auto it = generated.cbegin(); it != generated.cend(); ++it) {
            const QString source = it.key().section(u'\x1f', 1);
            const auto found = translated.constFind(it.key());
            if (found == translated.cend())
                faults << u"missing: "_s + it.key();
            else if (!found->type.isEmpty() || found->translation.isEmpty())
                faults << u"unfinished: "_s + it.key();
            else if (placeholders(found->translation) != placeholders(source))
                faults << u"placeholders differ: "_s + it.key();
            else if (accelerators(found->translation) != accelerators(source))
                faults << u"accelerators differ: "_s + it.key();
            else if (edgeBlanks(found->translation) != edgeBlanks(source))
                faults << u"blanks differ: "_s + it.key();
        }
        for (auto it = translated.cbegin(); it != translated.cend(); ++it) {
            if (!generated.contains(it.key()))
                faults << u"no longer in the sources: "_s + it.key();
        }
        EXPECT_TRUE(faults.isEmpty()) << qPrintable(name) << "\n" << qPrintable(faults.join(u'\n'));
    }
}

} // namespace
