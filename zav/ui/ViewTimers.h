#pragma once
// The main view's window timers. All run on the view's own window without a timer procedure; the view
// hands each expiry to its timer hub, where the owner of the id has registered its handler.
#include <windows.h>

constexpr UINT_PTR TIMER_STATUS_REFRESH = 11000;
constexpr UINT_PTR TIMER_CLOCK = 11001;
constexpr UINT_PTR TIMER_AV_PAUSE = 11002;
constexpr UINT_PTR TIMER_FRAME_PAUSE = 11003;
constexpr UINT_PTR TIMER_EXPOSURE_END = 11004;
constexpr UINT_PTR TIMER_CONNECT_WATCHDOG = 11005;
constexpr UINT_PTR TIMER_PLAN_START = 11007;
// The plan waits for its after-frame command: the command's process is polled.
constexpr UINT_PTR TIMER_AFTER_COMMAND = 11028;
// Also posted as a WM_TIMER by the sensor thread after each reading, without a running timer.
constexpr UINT_PTR TIMER_STATUS_VALUES = 11008;
constexpr UINT_PTR TIMER_PHD_POLL = 11009;
constexpr UINT_PTR TIMER_DITHER_REPLY = 11010;
constexpr UINT_PTR TIMER_DITHER_SETTLE = 11011;
constexpr UINT_PTR TIMER_DITHER_TIMEOUT = 11012;
constexpr UINT_PTR TIMER_AUTOFOCUS_WAIT = 11013;
constexpr UINT_PTR TIMER_DARV_STEP = 11014;
constexpr UINT_PTR TIMER_DARV_TRACK = 11015;
constexpr UINT_PTR TIMER_DISCONNECT_RETRY = 11016;
constexpr UINT_PTR TIMER_EXIT_DELAY = 11017;
constexpr UINT_PTR TIMER_MANUAL_DARV_STEP = 11019;
constexpr UINT_PTR TIMER_MANUAL_DARV_COUNTDOWN = 11020;
constexpr UINT_PTR TIMER_SITE_REMINDER = 11021;
constexpr UINT_PTR TIMER_FILTER_WAIT = 11022;
constexpr UINT_PTR TIMER_CCD_EXPOSURE = 11023;
constexpr UINT_PTR TIMER_CCD_IMAGE_POLL = 11024;
constexpr UINT_PTR TIMER_CCD_LIVEVIEW_STOP = 11025;
constexpr UINT_PTR TIMER_FILTER_WAIT2 = 11026;

// Window timers of other windows: the planetary window's once-a-second recording step.
constexpr UINT_PTR TIMER_RECORDING = 20301;

// Periods the initial update and the exit use, in milliseconds.
constexpr UINT kStatusValuesPeriodMs = 20000;
constexpr UINT kStatusRefreshPeriodMs = 3000;
constexpr UINT kClockPeriodMs = 500;
constexpr UINT kSiteReminderPeriodMs = 500;
constexpr UINT kExitDelayMs = 1000;
// The DSLR connection's check that the camera sent its ISO and exposure lists.
constexpr UINT kConnectWatchdogMs = 10000;
