// A data file that is there and cannot be read fails the command with the system's reason, where it
// used to read as empty and succeed; a missing file still reads as empty. Run as root (as CI runs),
// a file's mode does not stop a read: a folder in the file's place does, and so does running the
// program as an unprivileged user.
#include "program.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

enum class Spoil
{
    Folder, // a folder where the file was
    NoPermission, // mode 000, the program run as nobody
    Missing, // no file at all
};

struct UnreadableRow
{
    const char* name;
    QString file; // in the Windows directory
    Spoil spoil;
    QStringList words;
    int code;
    QString cause; // the system's sentence; empty: nothing on standard error
};

void PrintTo(const UnreadableRow& row, std::ostream* out)
{
    *out << row.name;
}

class UnreadableFile : public ::testing::TestWithParam<UnreadableRow>
{
protected:
    Program program;

    void SetUp() override
    {
        program.environment.insert(u"KIV_ADMIN_PASSWORD"_s, QString());
        for (const QStringList& step : {QStringList {u"admin"_s, u"newmarket:Toys:"_s},
                                        QStringList {u"admin"_s, u"sellitem:Widget:9.99:fine:::Toys"_s},
                                        QStringList {u"call"_s, u"newbasket"_s, u"Bob"_s, u"Toys"_s},
                                        QStringList {u"call"_s, u"addto"_s, u"Bob"_s, u"Widget"_s, u"2"_s, u"Toys"_s}})
            ASSERT_EQ(program.run(step), 0) << program.err().toStdString();
    }

    // Readies a run as nobody: the folders and files the program reads are opened to everyone (the
    // file the row spoils is then closed to all).
    bool runAsNobody()
    {
        const QString setpriv = QStandardPaths::findExecutable(u"setpriv"_s);
        if (::geteuid() != 0 || setpriv.isEmpty() || !::getpwnam("nobody") || !::getgrnam("nogroup"))
            return false;
        for (const QString& folder : {program.windows.path(), program.config.path()}) {
            QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ReadOther | QFile::ExeOther);
            // The shop's files are written for their owner alone.
            for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
                QFile::setPermissions(file.filePath(), file.permissions() | QFile::ReadOther);
        }
        program.environment.remove(u"XDG_RUNTIME_DIR"_s);
        return true;
    }
};

} // namespace

TEST_P(UnreadableFile, FailsWithTheSystemsReason)
{
    const UnreadableRow& row = GetParam();
    const QString path = program.windows.file(row.file);
    ASSERT_TRUE(QFile::exists(path));
    QStringList words = row.words;
    switch (row.spoil) {
    case Spoil::Folder:
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QDir().mkdir(path));
        break;
    case Spoil::NoPermission:
        if (!runAsNobody())
            GTEST_SKIP() << "needs root, setpriv and the user nobody";
        ASSERT_TRUE(QFile::setPermissions(path, {}));
        words.prepend(QStringLiteral(STOREVANE_BINARY));
        words = QStringList {u"--reuid=nobody"_s, u"--regid=nogroup"_s, u"--clear-groups"_s} + words;
        break;
    case Spoil::Missing:
        ASSERT_TRUE(QFile::remove(path));
        break;
    }
    int code = -1;
    if (row.spoil == Spoil::NoPermission) {
        program.process.setProcessEnvironment(program.environment);
        program.process.start(QStandardPaths::findExecutable(u"setpriv"_s), words);
        ASSERT_TRUE(program.process.waitForFinished(60'000));
        code = program.process.exitCode();
    } else {
        code = program.run(words);
    }
    const QString err = program.err();
    EXPECT_EQ(code, row.code) << err.toStdString();
    if (row.cause.isEmpty()) {
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        return;
    }
    EXPECT_EQ(err, u"storevane: “%1” could not be read: %2.\n"_s.arg(QDir::toNativeSeparators(path), row.cause));
    EXPECT_TRUE(program.out().isEmpty()) << "nothing is printed as if the file were empty";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UnreadableFile,
    ::testing::Values(
        UnreadableRow {
            "OrderFileAFolder_OrderFails", u"Toys"_s, Spoil::Folder, {"order", "Toys", "Bob"}, 1, u"Is a directory"_s},
        UnreadableRow {"OrderFileNotPermitted_OrderFails",
                       u"Toys"_s,
                       Spoil::NoPermission,
                       {"order", "Toys", "Bob"},
                       1,
                       u"Permission denied"_s},
        UnreadableRow {
            "RegistryAFolder_MarketsFails", u"kivadmin.ini"_s, Spoil::Folder, {"markets"}, 1, u"Is a directory"_s},
        UnreadableRow {"RegistryNotPermitted_MarketsFails",
                       u"kivadmin.ini"_s,
                       Spoil::NoPermission,
                       {"markets"},
                       1,
                       u"Permission denied"_s},
        UnreadableRow {"RegistryAFolder_CatalogueFails",
                       u"kivadmin.ini"_s,
                       Spoil::Folder,
                       {"catalogue", "Toys"},
                       1,
                       u"Is a directory"_s},
        UnreadableRow {"RegistryNotPermitted_CatalogueFails",
                       u"kivadmin.ini"_s,
                       Spoil::NoPermission,
                       {"catalogue", "Toys", "--format", "json"},
                       1,
                       u"Permission denied"_s},
        UnreadableRow {"RegistryNotPermitted_BasketListFails",
                       u"kivadmin.ini"_s,
                       Spoil::NoPermission,
                       {"order", "Toys"},
                       1,
                       u"Permission denied"_s},
        UnreadableRow {
            "OrderFileMissing_ReadsAsAnEmptyOrder", u"Toys"_s, Spoil::Missing, {"order", "Toys", "Bob"}, 0, {}}),
    [](const ::testing::TestParamInfo<UnreadableRow>& info) { return std::string(info.param.name); });
