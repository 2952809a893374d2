#include "storecomponent/profilewriter.h"
#include "storecomponent/writetimings.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

using kiv::platform::CodePage;
using kiv::store::ProfileDocument;
using kiv::store::ProfileWriter;
using kiv::store::WriteTimings;
using Phase = WriteTimings::Phase;

namespace {

struct Timings : ::testing::Test
{
    TempFolder folder;
    ProfileWriter writer {CodePage()};
    QString path = folder.file("Toys");

    void change(const QString& value)
    {
        ASSERT_TRUE(
            writer.update(path, [&value](ProfileDocument& document) { return document.setValue("S", "A", value); }));
    }

    ~Timings() override
    {
        WriteTimings::setEnabled(false);
        WriteTimings::reset();
    }
};

} // namespace

TEST_F(Timings, OneWrite_CountsEachPhaseOnceAndTheLockHeldAroundThem)
{
    WriteTimings::reset();
    WriteTimings::setEnabled(true);
    change("1");
    const WriteTimings::Totals totals = WriteTimings::totals();
    EXPECT_EQ(totals.writes, 1);
    for (const Phase phase : {Phase::Lock, Phase::Read, Phase::Change, Phase::Write, Phase::Disk, Phase::Held}) {
        EXPECT_EQ(totals.times(phase), 1) << WriteTimings::name(phase).toStdString();
        EXPECT_GT(totals.nanoseconds(phase), 0) << WriteTimings::name(phase).toStdString();
    }
    EXPECT_GE(totals.nanoseconds(Phase::Held),
              totals.nanoseconds(Phase::Read) + totals.nanoseconds(Phase::Change) + totals.nanoseconds(Phase::Write)
                  + totals.nanoseconds(Phase::Disk));
    EXPECT_TRUE(WriteTimings::report(totals).startsWith(u"1 files written\n"));
}

TEST_F(Timings, SwitchedOffOrNothingChanged_CountsNoWrite)
{
    WriteTimings::reset();
    change("1");
    EXPECT_EQ(WriteTimings::totals().times(Phase::Held), 0);
    WriteTimings::setEnabled(true);
    change("1");
    const WriteTimings::Totals totals = WriteTimings::totals();
    EXPECT_EQ(totals.writes, 0);
    EXPECT_EQ(totals.times(Phase::Read), 1);
    EXPECT_EQ(totals.times(Phase::Disk), 0);
}
