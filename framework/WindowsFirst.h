#pragma once
// windows.h for the framework's headers, with winsock2.h ahead of it so that socket users may include
// the framework in any order. A unit that has already included windows.h (which brings the old
// winsock.h) before us gets windows.h alone: winsock2.h after it only warns, and such a unit uses no
// sockets through us; the socket headers themselves still include winsock2.h and so still tell a
// socket user whose order is wrong.
#ifndef _WINSOCKAPI_
#include <winsock2.h>
#endif
#include <windows.h>
