/*
 * Runs the session and property commands directly on a simulated camera and compares the SDK call
 * log, the model's events and the model's fields. Connect chooses the body, with 0 for the legacy
 * tests and 1 for the newer ones, and tests not about opening then call OpenSession before they
 * inject failures. In these tests Execute returns false only when the camera was busy; other
 * failures return true and arrive as an "error" event. RunLikeTheWorker repeats a busy command as
 * the queue's worker would and returns the number of executions.
 */
#include "CameraTestFixture.h"

#include "CloseSessionCommand.h"
#include "GetPropertyCommand.h"
#include "GetPropertyDescCommand.h"
#include "NotifyCommand.h"
#include "OpenSessionCommand.h"
#include "SaveSettingCommand.h"
#include "SetCapacityCommand.h"
#include "SetPropertyCommand.h"

using PropertyCommands = CameraTest;

TEST_F(PropertyCommands, LegacyOpenSessionReadsValuesListsBatteryAndTheCard)
{
    Connect("Canon EOS 400D DIGITAL", 0);
    OpenSessionCommand open(model.get());
    EXPECT_TRUE(open.Execute());
    const auto calls = Calls();
    // The values and the lists of allowed values are read under two separate locks: each status
    // command 0x0 is matched by a 0x1 before the next begins. The battery, card and remaining
    // reads follow outside them.
    EXPECT_TRUE(InOrder(calls, {
        "SetPropertyData cam=1 id=0x1000000 param=0 size=4 value=0x1", "OpenSession cam=1",
        "SetPropertyData cam=1 id=0xB param=0 size=4 value=0x1",
        "SendStatusCommand cam=1 cmd=0x0", "GetPropertyData cam=1 id=0x436", "GetPropertyData cam=1 id=0x405",
        "GetPropertyData cam=1 id=0x403", "GetPropertyData cam=1 id=0x407", "GetPropertyData cam=1 id=0x100",
        "GetPropertyData cam=1 id=0x402", "GetPropertyData cam=1 id=0x406", "SendStatusCommand cam=1 cmd=0x1",
        "SendStatusCommand cam=1 cmd=0x0", "GetPropertyDesc cam=1 id=0x436", "GetPropertyDesc cam=1 id=0x406",
        "GetPropertyDesc cam=1 id=0x405", "GetPropertyDesc cam=1 id=0x402", "GetPropertyDesc cam=1 id=0x100",
        "GetPropertyDesc cam=1 id=0x403", "GetPropertyDesc cam=1 id=0x407", "SendStatusCommand cam=1 cmd=0x1",
        "GetPropertyData cam=1 id=0x8", "GetChildCount", "GetDirectoryItemInfo",
        "GetPropertyData cam=1 id=0x2", "GetPropertyData cam=1 id=0x1000001", "GetPropertyData cam=1 id=0x1000022"}));
    EXPECT_TRUE(Filter(calls, "SetCapacity").empty());
    EXPECT_STREQ(model->m_szProductName, "Canon EOS 400D DIGITAL");
    EXPECT_EQ(model->m_ImageQuality, 0x00240013u);
    EXPECT_EQ(model->m_TvDesc.numElements, 38);
    EXPECT_TRUE(model->m_captureSettings.m_bBatteryValid);
    EXPECT_EQ(model->m_captureSettings.m_nBatteryLevel, 75);
    EXPECT_EQ(model->m_captureSettings.m_nShutterCount, 1000);
    EXPECT_NE(model->m_dcimFolder, nullptr);
    // Zero means that each lock taken while opening was given back, which the call order alone
    // would not prove.
    EXPECT_EQ(sim.State(cam, "lockDepth"), 0);
    const auto names = events.Names();
    // One event for each of the seven GetPropertyDesc calls listed above.
    EXPECT_EQ(std::count(names.begin(), names.end(), "PropertyDescChanged"), 7);
    EXPECT_EQ(std::count(names.begin(), names.end(), "error"), 0);
}

TEST_F(PropertyCommands, NewerOpenSessionLocksReadsBatteryStorageAndAnnouncesCapacity)
{
    Connect("Canon EOS 60D", 1);
    OpenSessionCommand open(model.get());
    EXPECT_TRUE(open.Execute());
    const auto calls = Calls();
    // Here one lock covers the battery, storage, capacity and folder steps, unlike the legacy
    // sequence. The capacity is announced after the volume has been read and before the lock is
    // given back.
    EXPECT_TRUE(InOrder(calls, {
        "SetPropertyData cam=1 id=0x1000000", "OpenSession cam=1", "SetPropertyData cam=1 id=0xB param=0 size=4 value=0x1",
        "SendStatusCommand cam=1 cmd=0x0", "GetPropertyData cam=1 id=0x8", "GetPropertySize cam=1 id=0xC",
        "GetVolumeInfo", "SetCapacity cam=1 clusters=0x7FFFFFFF bytesPerSector=0x1000 reset=1",
        "GetDirectoryItemInfo", "SendStatusCommand cam=1 cmd=0x1", "GetPropertyData cam=1 id=0x2",
        "GetPropertyData cam=1 id=0x1000001", "GetPropertyData cam=1 id=0x1000022"}));
    EXPECT_TRUE(Filter(calls, "GetPropertyDesc").empty());
    EXPECT_TRUE(model->m_captureSettings.m_bStorageValid);
    // 16 GiB, 17179869184 bytes, does not fit in 32 bits, hence the ull before the shift.
    EXPECT_EQ(model->m_captureSettings.m_nMaxCapacity, 16ull << 30);
    // The same ids as in the call list, here partly in decimal: 8 and 12 are 0x8 and 0xC. The
    // events must follow the order of the reads.
    const std::vector<uint32_t> expectedIds = {8, 12, 2, 0x1000001, 0x1000022};
    std::vector<uint32_t> ids;
    for (const RecordedEvent& e : events.Events())
        if (e.event == "PropertyChanged")
            ids.push_back(e.value);
    EXPECT_EQ(ids, expectedIds);
    EXPECT_EQ(sim.State(cam, "lockDepth"), 0);
}

TEST_F(PropertyCommands, RefusedSessionGivesOneErrorAndNoProductName)
{
    Connect("Canon EOS 60D", 1);
    sim.SetOption(cam, "refuseSession", 1);
    OpenSessionCommand open(model.get());
    // A refusal is final: true keeps the worker from trying again.
    EXPECT_TRUE(open.Execute());
    // The battery and storage reads still run (and fail without a session); the session's own
    // failure is reported once.
    const auto all = events.Events();
    // Counts by source, because the reads that fail without a session add errors of their own.
    const auto own = std::count_if(all.begin(), all.end(), [](const RecordedEvent& e) {
        return e.event == "error" && e.source == "OpenSessionCommand";
    });
    EXPECT_EQ(own, 1);
    // The blank after the number ends it; without it the filter would also catch longer ids that
    // begin with 2.
    EXPECT_TRUE(Filter(Calls(), "id=0x2 ").empty());
}

TEST_F(PropertyCommands, BusyThreeTimesThenSuccessReportsAttemptsThenTheChange)
{
    Connect("Canon EOS 60D", 1);
    OpenSession();
    // The last argument is how many calls fail: three busy answers leave the fourth and last
    // execution to succeed.
    sim.Inject(cam, CamSdkOrd_GetPropertyData, CamProp_ISOSpeed, CamSdkErrBusy, 3);
    GetPropertyCommand get(model.get(), CamProp_ISOSpeed);
    EXPECT_EQ(RunLikeTheWorker(get), 4);
    const auto all = events.Events();
    ASSERT_EQ(all.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(all[i].event, "DeviceBusy");
        EXPECT_EQ(all[i].source, "GetPropertyCommand");
        EXPECT_EQ(all[i].param, 0x402);
        // Attempts count from zero, so the three reports carry 0, 1 and 2.
        EXPECT_EQ(all[i].attempts, i);
        EXPECT_EQ(all[i].value, 0x81u);
    }
    EXPECT_EQ(all[3].event, "PropertyChanged");
    EXPECT_EQ(all[3].value, 0x402u);
    EXPECT_EQ(model->m_ISOSpeed, 0x48u);

    events.Clear();
    // Four busy answers use up all four executions. A read then ends without an "error" event,
    // whereas a set, tested next, adds one.
    sim.Inject(cam, CamSdkOrd_GetPropertyData, CamProp_ISOSpeed, CamSdkErrBusy, 4);
    GetPropertyCommand stubborn(model.get(), CamProp_ISOSpeed);
    EXPECT_EQ(RunLikeTheWorker(stubborn), 4);
    EXPECT_EQ(events.Names(), std::vector<std::string>(4, "DeviceBusy"));
}

// A value the camera stayed too busy to take is reported as a failed setting once the retries are over,
// so that a plan waiting for it to come back hears that it never will.
TEST_F(PropertyCommands, SetThatStaysBusyEndsWithAnError)
{
    Connect("Canon EOS 60D", 1);
    OpenSession();
    sim.Inject(cam, CamSdkOrd_SetPropertyData, CamProp_ISOSpeed, CamSdkErrBusy, 4);
    // The error names who asked for the set, so that a plan ends only for a set of its own.
    const uint32_t asked = 0x58;
    // The address only identifies who asked; the error hands back the same pointer for comparison.
    SetPropertyCommand<uint32_t> set(model.get(), CamProp_ISOSpeed, asked, &asked);
    EXPECT_EQ(RunLikeTheWorker(set), 4);
    const auto all = events.Events();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(events.Names(),
              (std::vector<std::string>{"DeviceBusy", "DeviceBusy", "DeviceBusy", "DeviceBusy", "error"}));
    // Comes fifth, after the busy report of the last execution, and still carries the busy code as
    // its value.
    EXPECT_EQ(all[4].source, "SetPropertyCommand");
    EXPECT_EQ(all[4].param, 0x402);
    EXPECT_EQ(all[4].value, 0x81u);
    EXPECT_EQ(all[4].requester, &asked);

    // Busy three times, then taken: no error.
    events.Clear();
    sim.Inject(cam, CamSdkOrd_SetPropertyData, CamProp_ISOSpeed, CamSdkErrBusy, 3);
    SetPropertyCommand<uint32_t> patient(model.get(), CamProp_ISOSpeed, 0x58);
    EXPECT_EQ(RunLikeTheWorker(patient), 4);
    // A set that succeeds sends no event of its own; the list holds just the three busy reports.
    EXPECT_EQ(events.Names(), std::vector<std::string>(3, "DeviceBusy"));
}

TEST_F(PropertyCommands, BusyWithHighBitsIsBusyForReadsButAnErrorForTheSaveSetting)
{
    Connect("Canon EOS 60D", 1);
    OpenSession();
    // The busy code 0x81 with a higher bit set. The two reads recognise it by its low part and ask
    // for a retry, while the save setting compares the whole value and treats it as an ordinary
    // error.
    const uint32_t busyHigh = 0x10000081;
    sim.Inject(cam, CamSdkOrd_GetPropertyData, CamProp_Tv, busyHigh, 1);
    GetPropertyCommand get(model.get(), CamProp_Tv);
    EXPECT_FALSE(get.Execute());
    sim.Inject(cam, CamSdkOrd_GetPropertyDesc, CamProp_Tv, busyHigh, 1);
    GetPropertyDescCommand desc(model.get(), CamProp_Tv);
    EXPECT_FALSE(desc.Execute());
    sim.Inject(cam, CamSdkOrd_SetPropertyData, CamProp_SaveTo, busyHigh, 1);
    SaveSettingCommand save(model.get(), CamSaveTo_Host);
    EXPECT_TRUE(save.Execute());
    const auto all = events.Events();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].event, "DeviceBusy");
    EXPECT_EQ(all[1].event, "DeviceBusy");
    EXPECT_EQ(all[1].source, "GetPropertyDescCommand");
    EXPECT_EQ(all[2].event, "error");
    EXPECT_EQ(all[2].source, "SaveSettingCommand");
    // The error carries the full code, high bit included.
    EXPECT_EQ(all[2].value, busyHigh);
    // A destination that could not be written ends the command before the capacity is announced.
    EXPECT_TRUE(Filter(Calls(), "SetCapacity").empty());
}

TEST_F(PropertyCommands, SaveSettingWritesTheDestinationThenTheCapacity)
{
    Connect("Canon EOS 60D", 1);
    OpenSession();
    SaveSettingCommand save(model.get(), CamSaveTo_Both);
    EXPECT_TRUE(save.Execute());
    EXPECT_TRUE(InOrder(Calls(), {"SetPropertyData cam=1 id=0xB param=0 size=4 value=0x3", "SetCapacity cam=1"}));
    EXPECT_EQ(sim.Property(cam, CamProp_SaveTo), 3u);
}

TEST_F(PropertyCommands, MirrorLockReadWithoutAFunctionAsksNothing)
{
    Connect("Canon EOS 60D", 1);
    OpenSession();
    // A leftover value, so that the -1 below proves the read overwrote it rather than finding it
    // there.
    model->m_captureSettings.m_nMirrorLockValue = 5;
    GetPropertyCommand get(model.get(), CamProp_CustomFunction);
    EXPECT_TRUE(get.Execute());
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(model->m_captureSettings.m_nMirrorLockValue, -1);
    // Observers are told even though the camera was not asked, so they learn that there is no
    // value.
    EXPECT_EQ(events.Names(), std::vector<std::string>{"PropertyChanged"});

    // A numbered custom function (-12) is read with its absolute number; an unknown number is no value.
    sim.SetU32(cam, CamProp_CustomFunction, 12, CamType_UInt32, 1);
    // The sign only marks the kind of function: -12 is sent to the camera as param=12.
    model->m_captureSettings.m_nMirrorLockFunction = -12;
    GetPropertyCommand numbered(model.get(), CamProp_CustomFunction);
    numbered.Execute();
    EXPECT_EQ(model->m_captureSettings.m_nMirrorLockValue, 1);
    EXPECT_EQ(Filter(Calls(), "GetPropertyData cam=1 id=0x9 param=12").size(), 1u);
    model->m_captureSettings.m_nMirrorLockFunction = 99;
    GetPropertyCommand unknown(model.get(), CamProp_CustomFunction);
    unknown.Execute();
    EXPECT_EQ(model->m_captureSettings.m_nMirrorLockValue, -1);
}

TEST_F(PropertyCommands, FullReadStopsAtTheFirstFailure)
{
    Connect("Canon EOS 60D", 1);
    OpenSession();
    // Set for the property that follows the first three, and on the size query, which comes before
    // its data is read.
    sim.Inject(cam, CamSdkOrd_GetPropertySize, CamProp_ExposureCompensation, 0x7, 1);
    GetPropertyCommand all(model.get(), CamProp_AllMain);
    EXPECT_TRUE(all.Execute());
    std::vector<uint32_t> changed;
    for (const RecordedEvent& e : events.Events())
        if (e.event == "PropertyChanged")
            changed.push_back(e.value);
    EXPECT_EQ(changed, (std::vector<uint32_t>{0x436, 0x405, 0x403}));
    EXPECT_EQ(events.Names().back(), "error");
    // Properties later in the sequence are not asked for at all, so the log has no request for
    // 0x100 or 0x406.
    EXPECT_TRUE(Filter(Calls(), "id=0x100 ").empty());
    EXPECT_TRUE(Filter(Calls(), "id=0x406 ").empty());
}

TEST_F(PropertyCommands, PendingPlanActionFollowsEveryReadThatWasNotBusy)
{
    Connect("Canon EOS 60D", 1);
    OpenSession();
    model->m_captureSettings.m_bPendingPlanAction = 1;
    sim.Inject(cam, CamSdkOrd_GetPropertyData, CamProp_Tv, CamSdkErrBusy, 1);
    GetPropertyCommand get(model.get(), CamProp_Tv);
    RunLikeTheWorker(get);
    // The busy execution triggers no plan action; the retry reports the change first and the
    // action after it, so the plan finds the new value in the model.
    EXPECT_EQ(events.Names(), (std::vector<std::string>{"DeviceBusy", "PropertyChanged", "ExecutePendingPlanAction"}));
    // The read leaves the flag set; clearing it is up to whoever carries out the action.
    EXPECT_EQ(model->m_captureSettings.m_bPendingPlanAction, 1);
}

TEST_F(PropertyCommands, ValueSetChangesTheModelOnlyWhenTheCameraReportsIt)
{
    Connect("Canon EOS 60D", 1);
    OpenSession();
    SetPropertyCommand<uint32_t> set(model.get(), CamProp_ISOSpeed, 0x68);
    EXPECT_TRUE(set.Execute());
    EXPECT_EQ(Calls(), std::vector<std::string>{"10 SetPropertyData cam=1 id=0x402 param=0 size=4 value=0x68"});
    // The set reached the camera, but the model still holds its initial 0 and takes 0x68 only from
    // the read below.
    EXPECT_EQ(model->m_ISOSpeed, 0u);
    GetPropertyCommand(model.get(), CamProp_ISOSpeed).Execute();
    EXPECT_EQ(model->m_ISOSpeed, 0x68u);

    CamSdkTime time{2014, 2, 3, 4, 5, 6, 0};
    SetPropertyCommand<CamSdkTime> clock(model.get(), CamProp_DateTime, time);
    EXPECT_TRUE(clock.Execute());
    CamSdkPoint point{100, 200};
    SetPropertyCommand<CamSdkPoint> zoomPosition(model.get(), CamProp_EvfZoomPosition, point);
    EXPECT_TRUE(zoomPosition.Execute());
    // The size sent follows the value's type: seven 4-byte fields make 28 bytes for the time, two
    // make 8 for the point.
    EXPECT_EQ(Filter(Calls(), "id=0x6 param=0 size=28").size(), 1u);
    EXPECT_EQ(Filter(Calls(), "id=0x508 param=0 size=8").size(), 1u);
}

TEST_F(PropertyCommands, MovieRecordingStartWaitsThenReportsItsState)
{
    Connect("Canon EOS 60D", 1);
    OpenSession();
    // Value 4 starts a recording and 0 stops it.
    SetPropertyCommand<uint32_t> start(model.get(), CamProp_Record, 4);
    EXPECT_TRUE(start.Execute());
    SetPropertyCommand<uint32_t> stop(model.get(), CamProp_Record, 0);
    EXPECT_TRUE(stop.Execute());
    // One wait for two commands: starting pauses for 500 ms, stopping does not pause.
    EXPECT_EQ(Waits(), std::vector<DWORD>{500});
    const auto all = events.Events();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].event, "RecordingON");
    // The value of these events is the property id, not the 4 or 0 that was written.
    EXPECT_EQ(all[0].value, CamProp_Record);
    EXPECT_EQ(all[1].event, "RecordingOFF");
}

TEST_F(PropertyCommands, MirrorLockWriteUsesThePositiveFunctionNumberOnly)
{
    Connect("Canon EOS 60D", 1);
    OpenSession();
    model->m_captureSettings.m_nMirrorLockFunction = 1551;
    SetPropertyCommand<uint32_t>(model.get(), CamProp_CustomFunction, 1).Execute();
    model->m_captureSettings.m_nMirrorLockFunction = -12;
    SetPropertyCommand<uint32_t>(model.get(), CamProp_CustomFunction, 1).Execute();
    // Only 1551 appears, passed on as the param. With -12 nothing is written, although a read
    // accepts that number through its absolute value.
    EXPECT_EQ(Calls(), std::vector<std::string>{"10 SetPropertyData cam=1 id=0x9 param=1551 size=4 value=0x1"});
    // Neither the write nor the skipped one sends an event, so a caller gets no sign from the
    // model that nothing was written.
    EXPECT_TRUE(events.Names().empty());
}

TEST_F(PropertyCommands, CapacityIsForNewerBodiesOnlyAndNotifyAndCloseDoTheirOneThing)
{
    Connect("Canon EOS 400D DIGITAL", 0);
    OpenSession();
    SetCapacityCommand legacy(model.get(), SetCapacityCommand::kHostCapacity);
    EXPECT_TRUE(legacy.Execute());
    // A legacy body gets no call, and the command still returns true: having nothing to do counts
    // as done and is not retried.
    EXPECT_TRUE(Calls().empty());
    NotifyCommand notify(model.get(), "WillSoonShutDown");
    EXPECT_TRUE(notify.Execute());
    EXPECT_EQ(events.Names(), std::vector<std::string>{"WillSoonShutDown"});
    CloseSessionCommand close(model.get());
    EXPECT_TRUE(close.Execute());
    EXPECT_EQ(sim.State(cam, "session"), 0);
}
