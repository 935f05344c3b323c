#pragma once
// The main view's window timers: one numbered block, dispatched by CTimerHub::OnTimer. The view sets
// them on its own window without a timer procedure; setting a running id again restarts it.
#include <windows.h>

constexpr UINT_PTR TIMER_STATUS_REFRESH = 11000;       // 3000 ms, repeating
constexpr UINT_PTR TIMER_CLOCK = 11001;                // 500 ms, repeating
constexpr UINT_PTR TIMER_AV_PAUSE = 11002;             // also set by a camera command (TimerRequest)
constexpr UINT_PTR TIMER_FRAME_PAUSE = 11003;
constexpr UINT_PTR TIMER_EXPOSURE_END = 11004;
constexpr UINT_PTR TIMER_CONNECT_WATCHDOG = 11005;     // 10000 ms after a DSLR connection
constexpr UINT_PTR TIMER_PLAN_START = 11007;
constexpr UINT_PTR TIMER_STATUS_VALUES = 11008;        // 20000 ms; also posted by the sensor thread
constexpr UINT_PTR TIMER_PHD_POLL = 11009;             // 5000 ms while the guiding link is up
constexpr UINT_PTR TIMER_DITHER_REPLY = 11010;
constexpr UINT_PTR TIMER_DITHER_SETTLE = 11011;
constexpr UINT_PTR TIMER_DITHER_TIMEOUT = 11012;
constexpr UINT_PTR TIMER_AUTOFOCUS_WAIT = 11013;
constexpr UINT_PTR TIMER_DARV_STEP = 11014;
constexpr UINT_PTR TIMER_DARV_TRACK = 11015;
constexpr UINT_PTR TIMER_DISCONNECT_RETRY = 11016;     // 1500 ms
constexpr UINT_PTR TIMER_EXIT_DELAY = 11017;           // 1000 ms
constexpr UINT_PTR TIMER_MANUAL_DARV_STEP = 11019;
constexpr UINT_PTR TIMER_MANUAL_DARV_COUNTDOWN = 11020;
constexpr UINT_PTR TIMER_SITE_REMINDER = 11021;        // 500 ms after start-up
constexpr UINT_PTR TIMER_FILTER_WAIT = 11022;          // 2000 ms, repeating
constexpr UINT_PTR TIMER_CCD_EXPOSURE = 11023;
constexpr UINT_PTR TIMER_CCD_IMAGE_POLL = 11024;
constexpr UINT_PTR TIMER_CCD_LIVEVIEW_STOP = 11025;    // 500 ms, repeating
constexpr UINT_PTR TIMER_FILTER_WAIT2 = 11026;         // 2000 ms, repeating
// The plan runner's guard against a camera that never answers while a plan waits for it.
constexpr UINT_PTR TIMER_PLAN_WATCHDOG = 11027;

constexpr UINT kStatusRefreshMs = 3000;
constexpr UINT kClockMs = 500;
constexpr UINT kConnectWatchdogMs = 10000;
constexpr UINT kStatusValuesMs = 20000;
constexpr UINT kPhdPollMs = 5000;
constexpr UINT kDisconnectRetryMs = 1500;
constexpr UINT kExitDelayMs = 1000;
constexpr UINT kSiteReminderMs = 500;
constexpr UINT kFilterWaitMs = 2000;
constexpr UINT kCcdLiveViewStopMs = 500;
