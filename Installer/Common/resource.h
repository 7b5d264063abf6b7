// Resource ids of every dialog, control and picture, named once for code and resource scripts.
#pragma once

// Launcher main window
#define IDD_LAUNCHER 101
#define IDB_LAUNCHER_SIDE 104
#define IDB_LAUNCHER_TITLE 118
#define IDC_INSTALL_PLAY 1000
#define IDC_UNINSTALL 1001
#define IDC_DIRECTX_SETUP 1003
#define IDC_SELECT_VIDEO 1005
#define IDC_PICTURE 1009
#define IDC_CALIBRATE_JOYSTICK 1011
#define IDC_VIEW_README 1013
#define IDC_OPENGL_SETUP 1014
#define IDC_READ_MANUAL 3

// Notice window (DirectX too old)
#define IDD_NOTICE 119
#define IDC_NOTICE_TEXT 1045

// Insert-CD window
#define IDD_INSERT_CD 109
#define IDB_INSERT_CD_PICTURE 110
#define IDB_INSERT_CD_CANCEL 111
#define IDB_INSERT_CD_OK 112
#define IDC_INSERT_CD_PICTURE 1030

#define IDI_LAUNCHER 1

// Video Card Selection window
#define IDD_VIDEO 106
#define IDC_VIDEO_CARD 1023
#define IDC_VIDEO_LABEL 1028

// Install Game dialog
#define IDD_INSTALL_GAME 105
#define IDC_INSTALL_PATH 1015
#define IDC_REQUIRED_BYTES 1019
#define IDC_INSTALL 1020
#define IDC_CHANGE_DIRECTORY 1021
#define IDC_AVAILABLE_BYTES 1022
#define IDC_DESKTOP_ICON 1024
#define IDC_INSTALL_TO_LABEL 1025
#define IDC_REQUIRED_LABEL 1026
#define IDC_AVAILABLE_LABEL 1027

// Change the Install Directory dialog
#define IDD_CHANGE_DIRECTORY 115
#define IDC_PATH_EDIT 1002
#define IDC_FOLDER_LIST 1004

// Progress dialog
#define IDD_PROGRESS 108
#define IDC_PROGRESS_BAR 1006
#define IDC_PROGRESS_FILE 1007
#define IDC_PROGRESS_HEADING 1036
