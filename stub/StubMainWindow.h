#pragma once
// The stub's hidden main window: its 1000 ms timer starts the setup run once (plain stubs) or gives
// each agent tick; three private messages let other processes steer a running agent.
//   wm_ShutDown (1123): wParam = ticks until the agent quits (StopCountdown).
//   wm_LocalMsg (1124): wParam = peer window, lParam = peer message; the peer is told 50 (this
//                       window) and 51 (1125) at once and later notes through NotifyPeer.
//   wm_AgentMsg (1125): wParam = type, lParam = value; answered by HandleAgentMsg.
// Close protocol: the first WM_CLOSE only raises AbortRequested; the second destroys the window,
// which deletes the work folder and ends the loop.
#include <windows.h>

#include <string>

const UINT wm_ShutDown = WM_USER + 99;
const UINT wm_LocalMsg = WM_USER + 100;
const UINT wm_AgentMsg = WM_USER + 101;

LRESULT HandleAgentMsg(WPARAM type, LPARAM value);
// Creates the main window, runs its message loop and cleans up.
void StubWinMain();
