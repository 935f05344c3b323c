#pragma once
// Resource ids of the updater, shared by the resource script and the code.

// Labels that the code never addresses.
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_UPDATE 102
#define IDR_MAINFRAME 128
// The four octets of the controller's address, left to right.
#define IDC_ADDRESS_OCTET_1 1000
#define IDC_ADDRESS_OCTET_2 1001
#define IDC_ADDRESS_OCTET_3 1002
#define IDC_ADDRESS_OCTET_4 1003

// Messages; the ids are the values of UpdateResult.
#define IDS_CANNOT_CONNECT 2
#define IDS_UPDATE_FINISHED 3
#define IDS_UPLOAD_FAILED 4
#define IDS_WRONG_MODEL 5

// The upload request carried by the program (raw data).
#define IDR_UPLOAD_REQUEST 200
